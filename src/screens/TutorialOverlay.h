#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/Namespace.h"
#include "src/screens/GestureLesson.h"

#include <cstdint>
#include <string>

namespace engine {
class CanvasGroup;
class RectTransform;
class RichTextLabel;
} // namespace engine

namespace volley {

class ArcherBehaviour;
class FinishHealthBehaviour;
class LevelBehaviour;
class LevelCardDisplay;

// What the first minute teaches, by doing. On level 1 a hand over the aim ring shows hold, drag and
// release in turn and waits for the player to make each gesture (GestureLesson, fed by the input
// events, so the bot's pointer counts as a finger's would); the gate's counter gets a label, and the
// meter a legend of its bands until the first volley it picks. The wall's counter gets its label on the
// first level that has a wall, and the first lost level a hint of what to try. Each piece is shown
// once (TutorialProgress); once level 1 is won none of its pieces comes back. Nothing here takes a
// touch: every graphic lets the pointer through to the input panel.
class TutorialOverlay : public Component {
public:
    Ref<RectTransform> Hand;
    Ref<CanvasGroup> HandGroup;
    Ref<RichTextLabel> HandCaption;
    std::string HoldText = "Hold to load arrows";
    std::string DragText = "Drag to aim";
    std::string ReleaseText = "Let go to shoot";
    Ref<RectTransform> GateLabel;
    Ref<RectTransform> WallLabel;
    Ref<SceneObject> MeterLegend;
    Ref<SceneObject> LossHint;
    // The level's opening card: the hand waits until it has gone.
    Ref<LevelCardDisplay> Card;
    float DragInches = 0.25f;
    // Real seconds a post's label is shown while its post is on screen.
    float LabelSeconds = 6.f;
    // Real seconds the meter's legend stays after the first volley it picked.
    float LegendSeconds = 2.5f;
    // Canvas units between a post's counter and the bottom of its label.
    float LabelLift = 70.f;
    // Real seconds of play on a teaching level during which the posts' labels wait for the hand.
    static constexpr float LESSON_FIRST_SECONDS = 12.f;

    const GestureLesson& Lesson() const { return lesson; }
    bool IsTeaching() const { return teaching; }
    bool IsHandShown() const;
    bool IsLabelShown(bool wall) const;
    bool IsLegendShown() const;
    bool IsHintShown() const;

    void OnFirstFrame() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void Reflect(Fields& f) override;

private:
    struct PostLabel {
        bool pending = false;
        bool shown = false;
        float shownFor = 0.f;
    };

    void Subscribe();
    void NewLevel(int level);
    void Press();
    void Move(glm::vec2 delta);
    void Lift();
    ArcherBehaviour* Archer() const;
    bool CanAim() const;
    void UpdateHand(bool playing);
    void UpdateLabel(PostLabel& label, const Ref<RectTransform>& rect, bool wall, bool playing,
                     int32_t piece);
    void UpdateLegend(bool playing);
    void UpdateHint();
    bool Place(RectTransform& rect, const glm::vec3& world, glm::vec2 offset, bool keepOnScreen) const;
    // A pop-up on the pop-up panel covers where the hand is shown.
    bool PopUpOverHand() const;

    GestureLesson lesson;
    bool teaching = false;
    const LevelBehaviour* builtLevel = nullptr;
    Ref<ArcherBehaviour> archer;
    Ref<FinishHealthBehaviour> gatePost;
    Ref<FinishHealthBehaviour> wallPost;
    uint64_t builtLevelId = 0;
    float clock = 0.f;
    float playingFor = 0.f;
    PostLabel gate;
    PostLabel wall;
    bool legendPending = false;
    bool legendUsed = false;
    float legendLeft = 0.f;
    bool hintShown = false;
    bool wonLevelOne = false;
    bool subscribed = false;
    bool started = false;
};

} // namespace volley
