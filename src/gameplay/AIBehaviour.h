#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "src/Namespace.h"

namespace engine {
class RigidBody;
}

namespace volley {

class CharacterAnimationController;
class FiringSolution;

// The enemy's mind: finds the player's body, walks toward it every physics step, throws clones of its
// template along the firing solution at random intervals, and counts once for the score when it dies.
class AIBehaviour : public Component {
public:
    static constexpr const char* TARGET_TAG = "Player Body";
    static constexpr const char* FINISH_TAG = "Finish";
    // Units per physics step, whatever the step's length.
    static constexpr float WALK_STEP = 0.05f;
    static constexpr float START_DELAY = 0.1f;
    // From the start of the throw animation to the release of the object.
    static constexpr float THROW_WIND_UP = 2.2f;
    static constexpr float IDLE_CHECK_INTERVAL = 1.f;

    Ref<Transform> Target;
    Ref<RigidBody> ThrowObjectTemplate;
    float ThrowForce = 0.f;
    Ref<CharacterAnimationController> animationController;
    float MinTimeBetweenThrows = 0.f;
    // Zero or less: the enemy never throws.
    float MaxTimeBetweenThrows = 0.f;
    Ref<FiringSolution> firingSolution;

    // Score and haptic on the first call only; the enemy is dead after every call.
    void Die();
    bool IsDead() const { return isDead; }
    void Throw();

    void OnFirstFrame() override;
    void OnPhysicsStep() override;
    void OnTriggerEnter(Collider& other) override;
    void Reflect(Fields& f) override;

private:
    Routine StartCoroutine();
    Routine ThrowLoop();

    bool isDead = false;
    Ref<Transform> thisTransform;
};

} // namespace volley
