#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/Namespace.h"

#include <cstdint>
#include <string>

namespace engine {
class CanvasGroup;
class RichTextLabel;
} // namespace engine

namespace volley {

// The card that opens each level: the level's number, its name and its goal as the level template
// writes them (LevelCard), and the best stars won on it, shown for about a second when the level is
// ready and faded out. It reads real time with the pauses left out: a slow motion does not hold it,
// the pause menu does. It takes no touch: the start tap goes through.
class LevelCardDisplay : public Component {
public:
    Ref<SceneObject> Card;
    Ref<CanvasGroup> Group;
    Ref<RichTextLabel> LevelText;
    Ref<RichTextLabel> GoalText;
    Ref<RichTextLabel> StarsText;
    std::string LevelTextFormat = "Level {0}";
    // Real seconds at full strength, then the fade out.
    float ShowSeconds = 1.1f;
    float FadeSeconds = 0.3f;
    static constexpr float FADE_IN_SECONDS = 0.12f;

    bool IsShowing() const { return showing; }
    // Shows the card of the level built last; nothing when its template has no card.
    void Show();

    void OnEnable() override;
    void OnUpdate() override;
    void Reflect(Fields& f) override;

private:
    void Hide();

    bool showing = false;
    float shownFor = 0.f;
};

} // namespace volley
