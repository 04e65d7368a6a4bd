#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "src/Namespace.h"

namespace engine {
class RigidBody;
}

namespace arcade {
class CharacterAnimationController;
}

namespace volley {

class FinishHealthBehaviour;
class FiringSolution;

// The enemy's mind: finds the player's body, walks toward it every physics step, throws clones of its
// template along the firing solution at random intervals, and counts once for the score when it dies.
// An enemy that gets into the base takes one point from it and is out of the fight: it walks on to
// the player's body and leaves the level there, so every enemy ends up dead or through the gate.
class AIBehaviour : public Component {
public:
    static constexpr const char* TARGET_TAG = "Player Body";
    static constexpr const char* FINISH_TAG = "Finish";
    // Units per physics step, whatever the step's length: the walk's default.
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
    // How far the enemy walks each physics step (the designers' speed of this enemy); kept above 0.
    float WalkStep = WALK_STEP;

    // Score and haptic on the first call only; the enemy is dead after every call.
    void Die();
    bool IsDead() const { return isDead; }
    // Took its point from the base, by its trigger or, failing that, on reaching the player's body.
    bool HasReachedBase() const { return reachedBase; }
    // Dead or through the gate: no longer one the player has to stop.
    bool IsOutOfPlay() const { return isDead || reachedBase; }
    void Throw();

    void OnFirstFrame() override;
    void OnPhysicsStep() override;
    void OnTriggerEnter(Collider& other) override;
    void Reflect(Fields& f) override;

private:
    Routine StartCoroutine();
    Routine ThrowLoop();
    void TakePoint(FinishHealthBehaviour& base);
    void ReachTarget();

    bool isDead = false;
    bool reachedBase = false;
    Ref<Transform> thisTransform;
};

} // namespace volley
