/*
 * Runs a volley from loading to cooldown. LoadArrows clones the template NumberOfArrows times and
 * keeps the bodies in currentArrows; Shoot starts ShootCoroutine, which waits, calls LaunchArrows
 * and waits again. The isLoaded and isShooting flags keep a second shot from starting in between.
 * The list is not emptied at the launch, so GetCenterOfArrows can follow the arrows in flight
 * until the next load clears it.
 */
#include "src/gameplay/ArcherBehaviour.h"

#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody.h"
#include "src/animation/CharacterAnimationController.h"
#include "src/core/TimeScaleManager.h"
#include "src/gameplay/ArrowBehaviour.h"
#include "src/gameplay/FiringSolution.h"
#include "src/gameplay/TurnToward.h"

namespace volley {

ENGINE_COMPONENT(ArcherBehaviour);

void ArcherBehaviour::Reflect(Fields& f) {
    f("SpawnPoint", SpawnPoint);
    f("ArrowTemplate", ArrowTemplate);
    f("AimTransform", AimTransform);
    f("ShootingForce", ShootingForce);
    f("NumberOfArrows", NumberOfArrows);
    f("RandomAngleX", RandomAngleX);
    f("RandomAngleY", RandomAngleY);
    f("ShotPrepareTime", ShotPrepareTime);
    f("ShotCooldown", ShotCooldown);
}

void ArcherBehaviour::OnCreate() {
    // The force is copied once, at creation: a later change of ShootingForce alters the arrows'
    // impulse but is not passed on from here.
    firingSolution = Ref<FiringSolution>(Owner().GetComponentInChildren<FiringSolution>());
    if (firingSolution)
        firingSolution->Force = ShootingForce;
    animationController = Ref<CharacterAnimationController>(GetComponent<CharacterAnimationController>());
}

// Until a shot asks for slow motion, the time scale stays where it is.
void ArcherBehaviour::OnFirstFrame() {
    if (Ref<TimeScaleManager> time = TimeScaleManager::Instance()) {
        time->TimeScale = 1.f;
        time->LerpTime = 0.f;
    }
}

void ArcherBehaviour::LoadArrows() {
    // During a shot the list must stay intact: clearing it before the preparation time ends would
    // leave LaunchArrows with nothing to launch.
    if (!isShooting) {
        // A volley loaded but never loosed stays where it is; only the list forgets it.
        currentArrows.clear();
        if (animationController)
            animationController->DrawArrow();
        for (int i = 0; i < NumberOfArrows; ++i)
            LoadArrow();
    }
    isLoaded = true;
}

void ArcherBehaviour::LoadArrow() {
    SceneObject& arrow = Instantiate(ArrowTemplate->Owner());
    Transform& t = arrow.GetTransform();
    // Dropping z leaves an offset in the world x and y plane, at most SPAWN_JITTER long.
    const glm::vec3 jitter = Random::OnUnitSphere() * SPAWN_JITTER;
    t.SetPosition(SpawnPoint->Position() + glm::vec3(jitter.x, jitter.y, 0.f));
    t.SetRotation(SpawnPoint->Rotation());
    glm::vec3 euler = t.EulerAngles();
    // With RandomAngleX at 4, a spawn point pitched at 10 degrees gives arrows pitched between 6
    // and 14.
    euler.x += Random::Range(-RandomAngleX, RandomAngleX);
    euler.y += Random::Range(-RandomAngleY, RandomAngleY);
    t.SetEulerAngles(euler);
    currentArrows.push_back(Ref<RigidBody>(arrow.GetComponent<RigidBody>()));
    arrow.SetParent(SpawnPoint->Owner().Parent(), true);
}

void ArcherBehaviour::Shoot() {
    if (isShooting || !isLoaded)
        return;
    StartRoutine(ShootCoroutine());
    isLoaded = false;
}

Routine ArcherBehaviour::ShootCoroutine() {
    // The aim is read once, so the archer turns to where the mark stood at the release. The mark
    // then stays inactive for both waits: 0.5 s of preparation and 1 s of cooldown hide it for 1.5
    // game seconds.
    const glm::vec3 aim = AimTransform->Position();
    AimTransform->Owner().SetActive(false);
    TurnToward(GetTransform(), aim);
    isShooting = true;
    co_await WaitForSeconds{ShotPrepareTime};
    LaunchArrows();
    co_await WaitForSeconds{ShotCooldown};
    AimTransform->Owner().SetActive(true);
    isShooting = false;
}

void ArcherBehaviour::LaunchArrows() {
    SceneObject* parent = Owner().Parent();
    // Loosed arrows move to the archer's grandparent in the hierarchy, or get a null parent when
    // there is none.
    SceneObject* flightParent = parent ? parent->Parent() : nullptr;
    for (const Ref<RigidBody>& arrow : currentArrows) {
        // An arrow destroyed since loading leaves an empty reference in the list.
        if (!arrow)
            continue;
        if (auto* behaviour = arrow->GetComponent<ArrowBehaviour>())
            behaviour->Shoot();
        arrow->Owner().SetParent(flightParent, true);
        // The body must be dynamic before the impulse below, because a kinematic body does not
        // respond to forces.
        arrow->SetIsKinematic(false);
        if (!firingSolution)
            continue;
        const glm::quat local = RotateRandomlyFiringSolution();
        // An impulse changes speed by its size over the mass: a ShootingForce of 20 sends a 1 kg
        // arrow off at 20 m/s, a 2 kg one at 10.
        arrow->AddForce(firingSolution->GetTransform().Forward() * ShootingForce, ForceMode::Impulse);
        // Restoring the rotation after each arrow keeps the deviations from adding up across the
        // volley.
        firingSolution->GetTransform().SetLocalRotation(local);
    }
    if (animationController)
        animationController->PlayIdleRunning();
}

glm::quat ArcherBehaviour::RotateRandomlyFiringSolution() {
    Transform& t = firingSolution->GetTransform();
    const glm::quat local = t.LocalRotation();
    glm::vec3 euler = t.EulerAngles();
    euler.x += Random::Range(-RandomAngleX, RandomAngleX);
    euler.y += Random::Range(-RandomAngleY, RandomAngleY);
    t.SetEulerAngles(euler);
    return local;
}

// Arrows that are gone drop out of the mean: with arrows at x 2 and 4 the centre is 3, and it
// becomes 4 once the first is destroyed.
std::optional<glm::vec3> ArcherBehaviour::GetCenterOfArrows() const {
    glm::vec3 sum{0.f};
    int count = 0;
    for (const Ref<RigidBody>& arrow : currentArrows)
        if (arrow) {
            sum += arrow->GetTransform().Position();
            ++count;
        }
    if (count == 0)
        return std::nullopt;
    return sum / static_cast<float>(count);
}

} // namespace volley
