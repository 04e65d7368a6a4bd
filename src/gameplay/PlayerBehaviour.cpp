#include "src/gameplay/PlayerBehaviour.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "src/core/LevelManager.h"
#include "src/core/PlayRealtimeWait.h"
#include "src/core/TimeScaleManager.h"
#include "src/gameplay/AIBehaviour.h"
#include "src/gameplay/ArcherBehaviour.h"
#include "src/gameplay/TurnToward.h"
#include "src/input/InputManager.h"

#include <glm/geometric.hpp>

namespace volley {

ENGINE_COMPONENT(PlayerBehaviour);

namespace {
constexpr glm::vec3 kUp{0.f, 1.f, 0.f};
}

void PlayerBehaviour::Reflect(Fields& f) {
    f("AimTransform", AimTransform);
    f("BehindCameraTransform", BehindCameraTransform);
    f("ShootingCameraTarget", ShootingCameraTarget);
    f("ShootingCamera", ShootingCamera);
    f("InputSensitivity", InputSensitivity);
    f("ShootingTimeScale", ShootingTimeScale);
    f("TimeScaleDelay", TimeScaleDelay);
    f("TimeScaleInSeconds", TimeScaleInSeconds);
    f("TimeScaleInLerp", TimeScaleInLerp);
    f("TimeScaleOutLerp", TimeScaleOutLerp);
}

void PlayerBehaviour::OnCreate() {
    archer = Ref<ArcherBehaviour>(GetComponent<ArcherBehaviour>());
    // Measured once, from the starting placement. Only y and z are used later: y as height, z as
    // distance along the aim direction, negative for behind.
    BehindCameraOffset = BehindCameraTransform->Position() - GetTransform().Position();
}

void PlayerBehaviour::OnEnable() {
    Ref<InputManager> input = InputManager::Instance();
    // A scene without touch input gives the player nothing to follow.
    if (!input)
        return;
    // The input panel may register after the player is enabled (or be replaced): follow it then.
    Listen(input->OnInputPanelAvailable(), [this] { SubscribeToInput(); });
    SubscribeToInput();
}

void PlayerBehaviour::OnDisable() {
    // A slow motion cut short would otherwise be left on for good: the next archer keeps the time
    // scale where it finds it.
    if (slowMotion)
        EndSlowMotion();
    UnsubscribeFromInput();
}

void PlayerBehaviour::SubscribeToInput() {
    Ref<InputManager> input = InputManager::Instance();
    InputPanel* panel = input ? input->InputPanel() : nullptr;
    if (!panel || subscribedPanel.Get() == panel)
        return;
    UnsubscribeFromInput();
    inputSubscriptions = {
        input->OnInputStart().Subscribe([this](glm::vec2 p) { InputStart(p); }),
        input->OnInputMove().Subscribe([this](glm::vec2 d) { InputMove(d); }),
        input->OnInputEnd().Subscribe([this](glm::vec2 p) { InputEnd(p); }),
    };
    subscribedPanel.Reset(panel);
}

void PlayerBehaviour::UnsubscribeFromInput() {
    // The subscriptions end on the panel they were made on, though the manager may already point at
    // another one.
    inputSubscriptions = {};
    subscribedPanel.Reset();
}

void PlayerBehaviour::OnFirstFrame() {
    StartRoutine(Start());
}

Routine PlayerBehaviour::Start() {
    // The search waits for the end of the frame, so enemies that appear during the first frame are
    // counted too.
    co_await WaitForEndOfFrame{};
    for (AIBehaviour* enemy : World::Current().FindAll<AIBehaviour>())
        enemies.push_back(Ref<AIBehaviour>(enemy));
    // Started only once the list is filled, because UpdateTarget takes an empty list for a win.
    StartRoutine(UpdateTarget());
}

Routine PlayerBehaviour::UpdateTarget() {
    for (;;) {
        // An enemy destroyed with its level, or one through the gate, is no longer one to beat.
        std::erase_if(enemies, [](const Ref<AIBehaviour>& enemy) { return !enemy || enemy->IsOutOfPlay(); });
        if (enemies.empty())
            if (Ref<LevelManager> level = LevelManager::Instance())
                level->WinLevel();
        co_await WaitForSeconds{ENEMY_CHECK_INTERVAL};
    }
}

void PlayerBehaviour::InputStart(glm::vec2) {
    if (archer && !archer->IsShooting())
        archer->LoadArrows();
}

void PlayerBehaviour::InputMove(glm::vec2 delta) {
    if (!archer || archer->IsShooting())
        return;
    const Camera* camera = Camera::main();
    if (!camera)
        return;
    const Transform& view = camera->GetTransform();
    glm::vec3 move =
        InputSensitivity.x * delta.x * view.Right() + InputSensitivity.y * delta.y * view.Forward();
    // Takes out the vertical part, so the aim point keeps its height. The rest is not stretched
    // back: with a camera pitched 60 degrees down, forward keeps half its length and a vertical
    // drag moves the point half as far.
    move -= glm::dot(move, kUp) * kUp;
    AimTransform->SetPosition(AimTransform->Position() + move);
    TurnToward(GetTransform(), AimTransform->Position());
}

void PlayerBehaviour::InputEnd(glm::vec2) {
    if (!archer || !archer->IsLoaded())
        return;
    // Puts the target at the behind-camera point before the shot, so the late update starts
    // following the arrows from there and not from where the last volley ended.
    ShootingCameraTarget->SetPosition(BehindCameraTransform->Position());
    archer->Shoot();
    StartRoutine(ProcessTimeScale());
}

Routine PlayerBehaviour::ProcessTimeScale() {
    if (ShootingCamera)
        ShootingCamera->SetActive(true);
    slowMotion = true;
    co_await WaitForSeconds{TimeScaleDelay};
    if (Ref<TimeScaleManager> time = TimeScaleManager::Instance()) {
        time->TimeScale = ShootingTimeScale;
        time->LerpTime = TimeScaleInLerp;
    }
    // Real seconds, so that the slow motion does not stretch itself, but not those under the pause menu.
    co_await PlayRealtimeWait::For(TimeScaleInSeconds);
    EndSlowMotion();
}

// Shared by the normal end of the routine and by OnDisable, so both put back the time scale and
// the camera in the same way.
void PlayerBehaviour::EndSlowMotion() {
    slowMotion = false;
    if (Ref<TimeScaleManager> time = TimeScaleManager::Instance()) {
        time->TimeScale = 1.f;
        time->LerpTime = TimeScaleOutLerp;
    }
    if (ShootingCamera)
        ShootingCamera->SetActive(false);
}

void PlayerBehaviour::OnLateUpdate() {
    const glm::vec3 position = GetTransform().Position();
    const glm::vec3 toAim = AimTransform->Position() - position;
    // An aim point on top of the player gives no direction, and normalizing a zero vector would
    // put NaN into the camera position. With an offset of y 3 and z -6 and the aim along +x, the
    // point lands 6 behind the player on x and 3 above.
    if (glm::length(toAim) > 1e-4f)
        BehindCameraTransform->SetPosition(position + glm::normalize(toAim) * BehindCameraOffset.z +
                                           kUp * BehindCameraOffset.y);
    // During a volley the target covers the same share of its remaining distance to the arrows'
    // centre on each late update, so its steps depend on the frame rate.
    if (!archer || !archer->IsShooting())
        return;
    // Once every arrow of the volley is gone the target keeps its last place.
    if (const auto centre = archer->GetCenterOfArrows())
        ShootingCameraTarget->SetPosition(ShootingCameraTarget->Position() +
                                          CAMERA_TARGET_FOLLOW *
                                              (*centre - ShootingCameraTarget->Position()));
}

} // namespace volley
