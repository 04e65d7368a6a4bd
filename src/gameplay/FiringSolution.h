#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/Namespace.h"
#include "src/gameplay/ShootingType.h"

#include <glm/vec3.hpp>
#include <optional>
#include <vector>

namespace engine {
class LineRenderer;
class RigidBody;
} // namespace engine

namespace volley {

// Keeps its forward direction on a ballistic launch toward Target under the physics gravity and draws
// the predicted flight on the line renderer beside it. Archers and throwers launch along Forward().
class FiringSolution : public Component {
public:
    volley::ShootingType ShootingType = volley::ShootingType::Angle;
    Ref<Transform> Target;
    float Angle = 0.f;
    float Time = 0.f;
    float Force = 0.f;
    bool AlwaysUpdateSolution = true;

    static constexpr int kPathPointCount = 100;
    static constexpr float kPathTimeStep = 0.02f;
    // The elevation of a Force shot that cannot reach its target.
    static constexpr float kOutOfReachAngle = 60.f;

    void UpdateFiringSolution();
    // The predicted flight of the last solution, launch point first; empty when there is no shot.
    const std::vector<glm::vec3>& PredictedPath() const;
    // Aims like UpdateFiringSolution and gives the body the launch velocity; draws nothing.
    void Shoot(RigidBody& rb);

    void OnCreate() override;
    void OnUpdate() override;
    void Reflect(Fields& f) override;

protected:
    void LookAtAngle(float angle);

private:
    struct Shot {
        float angle;
        // Empty when no speed reaches the target at that angle.
        std::optional<float> speed;
    };
    bool HasTarget() const;
    // The elevation and speed the shooting type asks for; empty for a shot that must not be taken.
    std::optional<Shot> Solve() const;
    void UpdateTrajectory(float angle, float force);
    float Gravity() const;

    LineRenderer* lineRenderer = nullptr;
    Transform* thisTransform = nullptr;
};

} // namespace volley
