#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "src/Namespace.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
}

namespace volley {

class AIBehaviour;

// Makes a run of kills felt: kills that follow each other within StreakWindow game seconds form a
// streak; from the second one on, each new count names itself in a callout placed off the impact
// ("Double!", "Triple!", then "x4", "x5", ...), plays its sound and stops time for a moment through
// the time scale manager. It watches the level's enemies die rather than being told, like the
// volley's other feedback, so the archery rules stay as they are. The enemies are the ones alive at
// the end of the level's first frame.
class KillStreakBehaviour : public Component {
public:
    // Game seconds a kill may follow the one before it and still add to the streak.
    float StreakWindow = 0.6f;
    // The callouts for 2, 3, ... kills; past the list, StreakFormat with the count.
    std::vector<std::string> StreakNames{"Double!", "Triple!"};
    std::string StreakFormat = "x{0}";
    // The hit-stop: the time scale held at HitStopScale for HitStopSeconds of real time, no sooner than
    // HitStopSpacing real seconds after the last one, so a volley that mows down a crowd stutters
    // once or twice rather than on every kill.
    float HitStopScale = 0.05f;
    float HitStopSeconds = 0.08f;
    float HitStopSpacing = 0.3f;
    // One clip per callout, the last for every count past the list.
    std::vector<std::shared_ptr<AudioClip>> StreakClips;
    std::shared_ptr<AudioClip> HitStopClip;

    // The callout for a streak of `count` kills; empty below 2.
    static std::string CalloutText(int count, const std::vector<std::string>& names,
                                   const std::string& format);

    int Streak() const { return streak; }

    void OnFirstFrame() override;
    void OnEnable() override;
    void OnUpdate() override;
    void Reflect(Fields& f) override;

private:
    Routine GatherEnemies();
    void OnStreakGrew(const glm::vec3& impact);
    // The kill's own sound plays in the same frame; the audio manager's spacing would drop a second
    // clip asked for at once, so these come a moment after it.
    Routine PlayAfter(std::shared_ptr<AudioClip> clip, float realSeconds);

    std::vector<Ref<AIBehaviour>> enemies;
    std::vector<bool> counted;
    int streak = 0;
    double lastKillTime = -1.0;
    float lastHitStop = -1.f;
};

} // namespace volley
