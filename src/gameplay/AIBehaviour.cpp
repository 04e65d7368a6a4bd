#include "src/gameplay/AIBehaviour.h"

#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "src/animation/CharacterAnimationController.h"
#include "src/core/LevelManager.h"
#include "src/core/ScoreManager.h"
#include "src/feedback/HapticManager.h"
#include "src/gameplay/FinishHealthBehaviour.h"
#include "src/gameplay/FiringSolution.h"

#include <glm/geometric.hpp>

namespace volley {

ENGINE_COMPONENT(AIBehaviour);

namespace {
bool LevelIsPlaying() {
    const Ref<LevelManager> level = LevelManager::Instance();
    // Without a level manager the level counts as not playing, so enemies neither walk nor start a
    // throw.
    return level && level->IsPlaying();
}
} // namespace

void AIBehaviour::Reflect(Fields& f) {
    f("Target", Target);
    f("ThrowObjectTemplate", ThrowObjectTemplate);
    f("ThrowForce", ThrowForce);
    f("AnimationController", animationController).Alias("animationController");
    f("MinTimeBetweenThrows", MinTimeBetweenThrows);
    f("MaxTimeBetweenThrows", MaxTimeBetweenThrows);
    f("FiringSolution", firingSolution).Alias("firingSolution");
    f("WalkStep", WalkStep);
    f("IsDead", isDead).Alias("isDead");
    f("ReachedBase", reachedBase).Alias("reachedBase");
}

void AIBehaviour::Die() {
    // The flag is reflected, so an enemy loaded as already dead earns no point here.
    if (!isDead) {
        if (Ref<ScoreManager> score = ScoreManager::Instance())
            score->SetScore(score->Score() + 1);
        if (Ref<HapticManager> haptics = HapticManager::Instance())
            haptics->Vibrate(HapticTypes::RigidImpact);
    }
    isDead = true;
}

void AIBehaviour::OnFirstFrame() {
    StartRoutine(StartCoroutine());
}

Routine AIBehaviour::StartCoroutine() {
    co_await WaitForSeconds{START_DELAY};
    SceneObject* target = World::Current().FindWithTag(TARGET_TAG);
    // Without the player's body there is nothing to walk to or throw at.
    if (!target)
        co_return;
    Target = Ref<Transform>(&target->GetTransform());
    thisTransform = Ref<Transform>(&GetTransform());
    StartRoutine(ThrowLoop());
}

Routine AIBehaviour::ThrowLoop() {
    for (;;) {
        if (!LevelIsPlaying() || IsOutOfPlay() || MaxTimeBetweenThrows <= 0.f) {
            co_await WaitForSeconds{IDLE_CHECK_INTERVAL};
            continue;
        }
        if (animationController)
            animationController->ThrowObject();
        co_await WaitForSeconds{THROW_WIND_UP};
        // The object leaves the hand even if the level ended during the wind-up; only death, or being
        // through the gate, stops it.
        if (!IsOutOfPlay())
            Throw();
        co_await WaitForSeconds{Random::Range(MinTimeBetweenThrows, MaxTimeBetweenThrows)};
    }
}

void AIBehaviour::OnPhysicsStep() {
    if (!Target || !thisTransform || isDead || !LevelIsPlaying())
        return;
    glm::vec3 d = Target->Position() - thisTransform->Position();
    d.y = 0.f;
    // Within a step of the target the enemy is at the player's feet, inside the base: it would
    // otherwise stand there for good, alive, and the level could never be won.
    const float step = WalkStep > 0.f ? WalkStep : WALK_STEP;
    if (glm::dot(d, d) <= step * step) {
        thisTransform->SetPosition(thisTransform->Position() + d);
        ReachTarget();
        return;
    }
    thisTransform->SetPosition(thisTransform->Position() + glm::normalize(d) * step);
}

void AIBehaviour::TakePoint(FinishHealthBehaviour& base) {
    reachedBase = true;
    base.RemoveHealth();
}

void AIBehaviour::ReachTarget() {
    // One that came in past the base's trigger (from the side, or a base without one) still owes
    // its point.
    if (!reachedBase)
        if (SceneObject* base = World::Current().FindWithTag(FINISH_TAG))
            if (auto* health = base->GetComponent<FinishHealthBehaviour>())
                TakePoint(*health);
    reachedBase = true;
    Owner().SetActive(false);
}

void AIBehaviour::Throw() {
    if (!ThrowObjectTemplate || !firingSolution)
        return;
    // Refreshed before the transform is read, since both the launch position and the direction
    // come from it.
    firingSolution->UpdateFiringSolution();
    const Transform& launch = firingSolution->GetTransform();
    RigidBody& thrown = Instantiate(*ThrowObjectTemplate);
    thrown.GetTransform().SetPosition(launch.Position());
    // Under the enemy's parent the object belongs to the level and goes when the level is cleared.
    thrown.Owner().SetParent(Owner().Parent(), true);
    thrown.AddForce(launch.Forward() * ThrowForce, ForceMode::Impulse);
}

void AIBehaviour::OnTriggerEnter(Collider& other) {
    // One enemy takes one point: once through, going in and out of the trigger again takes nothing.
    if (reachedBase || !other.Owner().CompareTag(FINISH_TAG))
        return;
    if (auto* finish = other.Owner().GetComponent<FinishHealthBehaviour>())
        TakePoint(*finish);
}

} // namespace volley
