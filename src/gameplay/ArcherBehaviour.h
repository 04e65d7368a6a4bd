#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "src/Namespace.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <vector>

namespace engine {
class RigidBody;
}

namespace arcade {
class CharacterAnimationController;
}

namespace volley {

class FiringSolution;

// The volley archer: a touch loads a whole volley of arrows at the spawn point, each placed and turned
// with a little jitter; a release turns the archer toward the aim mark and, after a short preparation,
// looses every arrow along the firing solution with a deviation of its own.
class ArcherBehaviour : public Component {
public:
    // The largest jitter of a loaded arrow from the spawn point, in world x and y.
    static constexpr float SPAWN_JITTER = 0.07f;

    // Where loaded arrows appear; its parent holds them until they are loosed.
    Ref<Transform> SpawnPoint;
    // Cloned once per arrow; carries an ArrowBehaviour.
    Ref<RigidBody> ArrowTemplate;
    Ref<Transform> AimTransform;
    // The impulse each arrow gets, and the firing solution's launch speed.
    float ShootingForce = 0.f;
    int NumberOfArrows = 120;
    // The largest random deviations of an arrow, degrees of pitch and of yaw.
    float RandomAngleX = 4.f;
    float RandomAngleY = 4.f;
    // Game seconds from the release to the launch, and from the launch to the next possible load.
    float ShotPrepareTime = 0.f;
    float ShotCooldown = 0.f;

    // Loads a new volley unless a shot is running; the archer is loaded afterwards in every case.
    void LoadArrows();
    // Looses the loaded volley; without one, or during a shot, does nothing.
    void Shoot();
    bool IsLoaded() const { return isLoaded; }
    bool IsShooting() const { return isShooting; }
    // The mean position of the volley's arrows that still exist; empty once none does.
    std::optional<glm::vec3> GetCenterOfArrows() const;
    const std::vector<Ref<RigidBody>>& CurrentArrows() const { return currentArrows; }

    void OnCreate() override;
    void OnFirstFrame() override;
    void Reflect(Fields& f) override;

private:
    void LoadArrow();
    Routine ShootCoroutine();
    void LaunchArrows();
    // Deviates the firing solution at random and returns the local rotation it had.
    glm::quat RotateRandomlyFiringSolution();

    Ref<CharacterAnimationController> animationController;
    Ref<FiringSolution> firingSolution;
    std::vector<Ref<RigidBody>> currentArrows;
    bool isShooting = false;
    bool isLoaded = false;
};

} // namespace volley
