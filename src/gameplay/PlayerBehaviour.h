#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "src/Namespace.h"

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace arcade {
class InputManager;
class InputPanel;
} // namespace arcade

namespace volley {

class AIBehaviour;
class ArcherBehaviour;

// Turns touch into the game's one action: a touch loads a volley, a drag moves the aim mark over the
// ground as the camera sees it, a release looses the volley, hands the picture to the shooting camera
// and slows time for a while. It also wins the level once none of the level's enemies is alive.
class PlayerBehaviour : public Component {
public:
    // Game seconds between two looks for a living enemy.
    static constexpr float ENEMY_CHECK_INTERVAL = 1.f;
    // The share of the way to the arrows' centre the shooting camera's target moves each frame.
    static constexpr float CAMERA_TARGET_FOLLOW = 0.3f;

    Ref<Transform> AimTransform;
    // Kept at a fixed distance from the player on the line toward the aim mark, at a fixed height.
    Ref<Transform> BehindCameraTransform;
    // What the shooting camera follows: the centre of the flying arrows.
    Ref<Transform> ShootingCameraTarget;
    // Active only during a shot's slow motion.
    Ref<SceneObject> ShootingCamera;
    // x scales sideways drag, y forward drag, in world units per inch; z is not used.
    glm::vec3 InputSensitivity{0.f};
    float ShootingTimeScale = 0.f;
    // Game seconds from the release to the start of the slow motion.
    float TimeScaleDelay = 0.f;
    // Real seconds the slow motion lasts.
    float TimeScaleInSeconds = 0.f;
    // The time scale manager's blend while slowing down, and while coming back.
    float TimeScaleInLerp = 0.f;
    float TimeScaleOutLerp = 0.f;

    // The level's enemies still counted as alive.
    const std::vector<Ref<AIBehaviour>>& Enemies() const { return enemies; }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;
    void Reflect(Fields& f) override;

private:
    Routine Start();
    Routine UpdateTarget();
    Routine ProcessTimeScale();
    void InputStart(glm::vec2 position);
    void InputMove(glm::vec2 delta);
    void InputEnd(glm::vec2 position);
    void EndSlowMotion();
    void SubscribeToInput();
    void UnsubscribeFromInput();

    std::vector<Ref<AIBehaviour>> enemies;
    Ref<ArcherBehaviour> archer;
    // World offset of BehindCameraTransform from the player at creation.
    glm::vec3 BehindCameraOffset{0.f};
    Ref<InputPanel> subscribedPanel;
    std::array<Subscription, 3> inputSubscriptions; // start, move, end on subscribedPanel
    bool slowMotion = false;
};

} // namespace volley
