#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/Namespace.h"

#include <cstdint>
#include <string>

namespace engine {
class RichTextLabel;
}

namespace volley {

// Rates a won level with one to three stars by the points its gate and wall have left, keeps the
// best rating of each level ("Stars " + level number) and shows the rating on the win card. The
// points a level starts with are those of its posts when it starts, bought defences included.
class LevelStars : public Component {
public:
    static constexpr const char* STARS_KEY_PREFIX = "Stars ";
    static constexpr int MAX_STARS = 3;

    // The share of the starting points that must be left for three stars, and for two.
    float ThreeStarShare = 0.8f;
    float TwoStarShare = 0.5f;
    Ref<RichTextLabel> StarsText;
    // Rich text for a star earned and one missed.
    std::string EarnedStar = "<color=#FFD23F>★</color>";
    std::string MissedStar = "<color=#4A5068>★</color>";

    static std::string StarsKey(int level) { return STARS_KEY_PREFIX + std::to_string(level); }
    // 1 to 3 for `left` of `start` points; a level without points to lose rates 3.
    static int StarsFor(int left, int start, float threeStarShare, float twoStarShare);
    // The best rating stored for a level; 0 when it was never won.
    static int StoredStars(int level);

    // The rating the level would get if it were won now.
    int CurrentStars() const;
    // The rating of the level won last; 0 before the first win.
    int LastStars() const { return lastStars; }
    std::string StarsRichText(int stars) const;

    void OnEnable() override;
    void Reflect(Fields& f) override;

private:
    void OnLevelStart();
    void OnLevelWin();
    // The points the current level's posts have now.
    static int PostPoints();

    int startPoints = 0;
    int lastStars = 0;
};

} // namespace volley
