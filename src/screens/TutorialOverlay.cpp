#include "src/screens/TutorialOverlay.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "src/core/LevelManager.h"
#include "src/core/TimeScaleManager.h"
#include "src/gameplay/AimMeterVolley.h"
#include "src/gameplay/ArcherBehaviour.h"
#include "src/gameplay/FinishHealthBehaviour.h"
#include "src/gameplay/LevelBehaviour.h"
#include "src/gameplay/LevelController.h"
#include "src/gameplay/PlayerBehaviour.h"
#include "src/input/InputManager.h"
#include "src/panels/PanelManager.h"
#include "src/screens/AimPanel.h"
#include "src/screens/LevelCardDisplay.h"
#include "src/screens/PopUpPanel.h"
#include "src/screens/StartPanel.h"
#include "src/screens/TextPopUp.h"
#include "src/screens/TutorialProgress.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <limits>
#include <utility>

namespace volley {

ENGINE_COMPONENT(TutorialOverlay);

namespace {

// The tags of the two posts' objects: the gate counts goblins through, the wall imps against it.
constexpr const char* kGateTag = "Finish";
constexpr const char* kWallTag = "Player";

FinishHealthBehaviour* Post(const LevelBehaviour* level, const char* tag) {
    if (!level)
        return nullptr;
    for (FinishHealthBehaviour* post : level->Owner().GetComponentsInChildren<FinishHealthBehaviour>())
        if (post->Owner().Tag() == tag && post->HealthText)
            return post;
    return nullptr;
}

void Show(const Ref<SceneObject>& object, bool show) {
    if (object && object->ActiveSelf() != show)
        object->SetActive(show);
}

void Show(const Ref<RectTransform>& rect, bool show) {
    if (rect && rect->Owner().ActiveSelf() != show)
        rect->Owner().SetActive(show);
}

bool Shown(const Ref<SceneObject>& object) {
    return object && object->ActiveInHierarchy();
}

// How far the hand pushes forward when it shows the drag, in its canvas's units.
constexpr float HAND_DRAG_RISE = 160.f;

// The screen rectangle (low and high corners) that an object and its children cover; the hand's is
// read while it is hidden too.
std::pair<glm::vec2, glm::vec2> ScreenBox(const SceneObject& object) {
    glm::vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
    for (const RectTransform* rect : object.GetComponentsInChildren<RectTransform>(true)) {
        const auto corners = rect->GetWorldCorners();
        low = glm::min(low, glm::vec2(corners[0]));
        high = glm::max(high, glm::vec2(corners[2]));
    }
    return {low, high};
}

} // namespace

void TutorialOverlay::Reflect(Fields& f) {
    f("Hand", Hand);
    f("HandGroup", HandGroup);
    f("HandCaption", HandCaption);
    f("HoldText", HoldText);
    f("DragText", DragText);
    f("ReleaseText", ReleaseText);
    f("GateLabel", GateLabel);
    f("WallLabel", WallLabel);
    f("MeterLegend", MeterLegend);
    f("LossHint", LossHint);
    f("Card", Card);
    f("DragInches", DragInches);
    f("LabelSeconds", LabelSeconds);
    f("LegendSeconds", LegendSeconds);
    f("LabelLift", LabelLift);
}

void TutorialOverlay::OnFirstFrame() {
    // The input manager sits after the interface in the scene: it is there once every object is.
    started = true;
    Subscribe();
}

void TutorialOverlay::OnEnable() {
    Show(Hand, false);
    Show(GateLabel, false);
    Show(WallLabel, false);
    Show(MeterLegend, false);
    Show(LossHint, false);
    if (started)
        Subscribe();
}

// The engine ends what was listened to; the next enabling listens again.
void TutorialOverlay::OnDisable() {
    subscribed = false;
}

void TutorialOverlay::Subscribe() {
    if (subscribed)
        return;
    Ref<InputManager> input = InputManager::Instance();
    if (!input || !input->InputPanel())
        return;
    Listen(input->OnInputStart(), [this](glm::vec2) { Press(); });
    Listen(input->OnInputMove(), [this](glm::vec2 delta) { Move(delta); });
    Listen(input->OnInputEnd(), [this](glm::vec2) { Lift(); });
    subscribed = true;
}

ArcherBehaviour* TutorialOverlay::Archer() const {
    return archer.Get();
}

// A gesture teaches only when it works the bow: a touch during a shot neither loads nor aims.
bool TutorialOverlay::CanAim() const {
    const ArcherBehaviour* archer = Archer();
    return archer && !archer->IsShooting();
}

void TutorialOverlay::Press() {
    if (teaching && CanAim())
        lesson.Press();
}

void TutorialOverlay::Move(glm::vec2 delta) {
    if (teaching && CanAim())
        lesson.Move(delta);
}

void TutorialOverlay::Lift() {
    if (!teaching)
        return;
    lesson.Lift();
    if (lesson.IsDone())
        TutorialProgress::MarkSeen(TutorialProgress::Gestures);
}

void TutorialOverlay::NewLevel(int level) {
    // Looked up once per level: the level's tree is large and its player and posts stay put.
    const PlayerBehaviour* player =
        builtLevel ? builtLevel->Owner().GetComponentInChildren<PlayerBehaviour>() : nullptr;
    archer = Ref<ArcherBehaviour>(player ? player->GetComponent<ArcherBehaviour>() : nullptr);
    gatePost = Ref<FinishHealthBehaviour>(Post(builtLevel, kGateTag));
    wallPost = Ref<FinishHealthBehaviour>(Post(builtLevel, kWallTag));
    const bool first = level == 1;
    teaching = first && !TutorialProgress::Seen(TutorialProgress::Gestures);
    lesson = GestureLesson(DragInches);
    gate = {};
    wall = {};
    gate.pending = first && !TutorialProgress::Seen(TutorialProgress::GateLabel) && gatePost;
    wall.pending = !TutorialProgress::Seen(TutorialProgress::WallLabel) && wallPost;
    legendPending = first && !TutorialProgress::Seen(TutorialProgress::MeterBands);
    legendUsed = false;
    legendLeft = LegendSeconds;
    hintShown = false;
    wonLevelOne = false;
    playingFor = 0.f;
}

void TutorialOverlay::OnUpdate() {
    const Ref<LevelManager> level = LevelManager::Instance();
    const Ref<LevelController> controller = LevelController::Instance();
    if (!level || !controller)
        return;
    const LevelBehaviour* built = controller->CurrentLevel().Get();
    // Each level built is a new one, a retry of the same number included.
    if (built != builtLevel || (built && built->InstanceId() != builtLevelId)) {
        builtLevel = built;
        builtLevelId = built ? built->InstanceId() : 0;
        NewLevel(level->Level());
    }
    clock += TimeScaleManager::PlayUnscaledDeltaTime();
    if (level->IsPlaying())
        playingFor += TimeScaleManager::PlayUnscaledDeltaTime();
    if (level->Level() == 1 && level->IsWon() && !wonLevelOne) {
        wonLevelOne = true;
        TutorialProgress::MarkSeen(TutorialProgress::LEVEL_ONE);
    }
    // Nothing is shown over the start screen while it fades out after the start tap.
    const StartPanel* start = PanelManager::GetPanel<StartPanel>();
    const bool playing = level->IsPlaying() && (!start || start->GetPanelState() == PanelState::Closed);
    UpdateHand(playing);
    UpdateLabel(gate, GateLabel, false, playing, TutorialProgress::GateLabel);
    UpdateLabel(wall, WallLabel, true, playing, TutorialProgress::WallLabel);
    UpdateLegend(playing);
    UpdateHint();
}

bool TutorialOverlay::Place(RectTransform& rect, const glm::vec3& world, glm::vec2 offset,
                            bool keepOnScreen) const {
    const Camera* camera = Camera::main();
    const RectTransform* area = GetComponent<RectTransform>();
    if (!camera || !area)
        return false;
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    glm::vec2 local;
    if (screen.z <= 0.f || !area->ScreenPointToLocalPoint({screen.x, screen.y}, nullptr, local))
        return false;
    glm::vec2 at = local + offset;
    const Rect bounds = area->GetRect();
    if (keepOnScreen) {
        // The label's whole width stays on the screen, however close to an edge its post stands.
        const float half = rect.SizeDelta().x * 0.5f;
        at.x = std::clamp(at.x, bounds.x + half, std::max(bounds.x + half, bounds.x + bounds.width - half));
    } else if (at.x < bounds.x || at.x > bounds.x + bounds.width || at.y < bounds.y ||
               at.y > bounds.y + bounds.height) {
        return false;
    }
    rect.SetAnchoredPosition(at);
    return true;
}

bool TutorialOverlay::IsHandShown() const {
    return Hand && Hand->Owner().ActiveInHierarchy();
}

void TutorialOverlay::UpdateHand(bool playing) {
    if (!Hand)
        return;
    const ArcherBehaviour* archer = Archer();
    const bool cardUp = Card && Card->IsShowing();
    bool show = teaching && !lesson.IsDone() && playing && archer && !archer->IsShooting() && !cardUp &&
                archer->AimTransform;
    if (show)
        show = Place(*Hand, archer->AimTransform->Position(), {0.f, 0.f}, false);
    // A pop-up over the ring ("Perfect!", a streak's callout) is read first; the hand comes back
    // when it has gone, so the two never cover each other.
    if (show && PopUpOverHand())
        show = false;
    Show(Hand, show);
    if (!show)
        return;
    // The hand plays the gesture of its step over and over: a press, a push forward, a lift.
    constexpr float pi = 3.14159265f;
    float scale = 1.f, alpha = 1.f, rise = 0.f;
    std::string caption;
    switch (lesson.Current()) {
    case GestureLesson::Step::Hold: {
        const float t = std::fmod(clock, 1.f);
        scale = 1.f - 0.12f * std::sin(pi * t);
        caption = HoldText;
        break;
    }
    case GestureLesson::Step::Drag: {
        const float t = std::fmod(clock, 1.4f) / 1.4f;
        rise = HAND_DRAG_RISE * std::sin(pi * std::min(1.f, t * 1.25f) * 0.5f);
        alpha = t > 0.85f ? 1.f - (t - 0.85f) / 0.15f : 1.f;
        caption = DragText;
        break;
    }
    case GestureLesson::Step::Release: {
        const float t = std::fmod(clock, 1.f);
        scale = 1.f + 0.25f * t;
        alpha = 1.f - 0.7f * t;
        caption = ReleaseText;
        break;
    }
    case GestureLesson::Step::Done:
        break;
    }
    Hand->SetAnchoredPosition(Hand->AnchoredPosition() + glm::vec2(0.f, rise));
    Hand->GetTransform().SetLocalScale({scale, scale, 1.f});
    if (HandGroup)
        HandGroup->SetAlpha(alpha);
    if (HandCaption)
        HandCaption->SetText(caption);
}

bool TutorialOverlay::PopUpOverHand() const {
    const PopUpPanel* panel = PanelManager::GetPanel<PopUpPanel>();
    if (!panel || !panel->Content)
        return false;
    // The hand where it rests, with its caption and the way its drag pushes it forward.
    auto [low, high] = ScreenBox(Hand->Owner());
    high.y += std::max(0.f, Hand->GetTransform().TransformVector({0.f, HAND_DRAG_RISE, 0.f}).y);
    for (const TextPopUp* popUp : panel->Content->Owner().GetComponentsInChildren<TextPopUp>()) {
        const auto [popUpLow, popUpHigh] = ScreenBox(popUp->Owner());
        if (popUpLow.x < high.x && low.x < popUpHigh.x && popUpLow.y < high.y && low.y < popUpHigh.y)
            return true;
    }
    return false;
}

bool TutorialOverlay::IsLabelShown(bool onWall) const {
    const Ref<RectTransform>& rect = onWall ? WallLabel : GateLabel;
    return rect && rect->Owner().ActiveInHierarchy();
}

void TutorialOverlay::UpdateLabel(PostLabel& label, const Ref<RectTransform>& rect, bool onWall, bool playing,
                                  int32_t piece) {
    if (!rect)
        return;
    bool show = false;
    if (label.pending) {
        const ArcherBehaviour* archer = Archer();
        const FinishHealthBehaviour* post = (onWall ? wallPost : gatePost).Get();
        // One thing at a time: the counters are explained once the hand has nothing left to show.
        // A player who never drags still gets them, a little later.
        const bool handBusy = teaching && !lesson.IsDone() && playingFor < LESSON_FIRST_SECONDS;
        if (playing && !handBusy && post && archer && !archer->IsShooting())
            show = Place(*rect, post->HealthText->GetTransform().Position(), {0.f, LabelLift}, true);
        if (show) {
            label.shown = true;
            label.shownFor += TimeScaleManager::PlayUnscaledDeltaTime();
        }
        // Seen once it has had its time, or once the level it was shown on is over.
        const Ref<LevelManager> level = LevelManager::Instance();
        const bool over = label.shown && level && (level->IsWon() || level->IsLost());
        if (label.shownFor >= LabelSeconds || over) {
            label.pending = false;
            show = false;
            TutorialProgress::MarkSeen(piece);
        }
    }
    Show(rect, show);
}

bool TutorialOverlay::IsLegendShown() const {
    return Shown(MeterLegend);
}

void TutorialOverlay::UpdateLegend(bool playing) {
    if (!MeterLegend)
        return;
    bool show = false;
    if (legendPending) {
        const AimPanel* meter = PanelManager::GetPanel<AimPanel>();
        const ArcherBehaviour* archer = Archer();
        const AimMeterVolley* volley = archer ? archer->GetComponent<AimMeterVolley>() : nullptr;
        show = playing && meter && meter->IsOpened();
        // The first volley the meter picked shows what its band gave; a little later the legend goes.
        if (volley && volley->LastCount() > 0)
            legendUsed = true;
        if (legendUsed)
            legendLeft -= TimeScaleManager::PlayUnscaledDeltaTime();
        // A pause hides the legend but does not end it: it comes back with the game.
        const Ref<LevelManager> level = LevelManager::Instance();
        const bool paused = level && level->IsPaused();
        if (legendUsed && (legendLeft <= 0.f || (!playing && !paused))) {
            legendPending = false;
            show = false;
            TutorialProgress::MarkSeen(TutorialProgress::MeterBands);
        }
    }
    Show(MeterLegend, show);
}

bool TutorialOverlay::IsHintShown() const {
    return Shown(LossHint);
}

void TutorialOverlay::UpdateHint() {
    if (!LossHint)
        return;
    const Ref<LevelManager> level = LevelManager::Instance();
    if (level->IsLost() && !hintShown && !TutorialProgress::Seen(TutorialProgress::LossHint)) {
        hintShown = true;
        TutorialProgress::MarkSeen(TutorialProgress::LossHint);
    }
    Show(LossHint, hintShown && level->IsLost());
}

} // namespace volley
