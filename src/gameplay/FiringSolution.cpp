#include "src/gameplay/FiringSolution.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/LineRenderer.h"
#include "src/gameplay/Ballistics.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace volley {

ENGINE_COMPONENT(FiringSolution);

namespace {
constexpr glm::vec3 kUp{0.f, 1.f, 0.f};
}

void FiringSolution::Reflect(Fields& f) {
    f("ShootingType", ShootingType);
    f("Target", Target);
    f("Angle", Angle);
    f("Time", Time);
    f("Force", Force);
    f("AlwaysUpdateSolution", AlwaysUpdateSolution);
}

void FiringSolution::OnCreate() {
    thisTransform = &GetTransform();
    lineRenderer = Owner().GetComponent<LineRenderer>();
    // The path needs somewhere to go; an object set up without a renderer gets one.
    if (!lineRenderer)
        lineRenderer = &Owner().AddComponent<LineRenderer>();
}

void FiringSolution::OnUpdate() {
    if (AlwaysUpdateSolution)
        UpdateFiringSolution();
}

float FiringSolution::Gravity() const {
    return PhysicsWorld::Current().Gravity().y;
}

std::optional<FiringSolution::Shot> FiringSolution::Solve() const {
    const glm::vec3 from = thisTransform->Position();
    const glm::vec3 to = Target->Position();
    const float gravity = Gravity();
    switch (ShootingType) {
    case volley::ShootingType::Force: {
        // Only a speed that leaves forward is a shot; a negative one would send the body backwards.
        if (!(Force >= 0.f) || !std::isfinite(Force))
            return std::nullopt;
        const auto angles = Ballistics::SolveAngles(from, to, Force, gravity);
        return Shot{angles ? angles->Flat : kOutOfReachAngle, Force};
    }
    case volley::ShootingType::Time: {
        const auto solution = Ballistics::AngleAndSpeedForTime(from, to, Time, gravity);
        if (!solution)
            return std::nullopt;
        return Shot{solution->Angle, solution->Speed};
    }
    case volley::ShootingType::Angle:
        if (!std::isfinite(Angle))
            return std::nullopt;
        return Shot{Angle, Ballistics::SpeedForAngle(from, to, Angle, gravity)};
    }
    return std::nullopt;
}

bool FiringSolution::HasTarget() const {
    if (!Target || !thisTransform)
        return false;
    // A target gone to NaN or infinity (a body that blew up) has no point to aim at.
    const glm::vec3 p = Target->Position();
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

void FiringSolution::UpdateFiringSolution() {
    if (!HasTarget())
        return;
    const glm::vec3 toTarget = Target->Position() - thisTransform->Position();
    // Straight above or below there is no heading to look along; the current one is kept.
    if (glm::length(glm::vec3(toTarget.x, 0.f, toTarget.z)) >= Ballistics::kVerticalEpsilon)
        thisTransform->LookAt(Target->Position(), kUp);

    const auto shot = Solve();
    if (!shot) {
        // No shot (a flight time that is not positive): the last arc would show a path nothing takes.
        if (lineRenderer)
            lineRenderer->SetPositions({});
        return;
    }
    if (shot->speed)
        UpdateTrajectory(shot->angle, *shot->speed);
    else if (lineRenderer)
        // No speed reaches the target at this angle: a path drawn with a made-up speed would promise a
        // hit that cannot happen, so none is shown.
        lineRenderer->SetPositions({});
    LookAtAngle(shot->angle);
}

const std::vector<glm::vec3>& FiringSolution::PredictedPath() const {
    static const std::vector<glm::vec3> none;
    return lineRenderer ? lineRenderer->Positions : none;
}

void FiringSolution::Shoot(RigidBody& rb) {
    if (!HasTarget())
        return;
    const auto shot = Solve();
    if (!shot)
        return;
    LookAtAngle(shot->angle);
    // An Angle shot the target cannot be reached with still leaves at the given elevation, at rest:
    // there is no speed to give it.
    rb.SetVelocity(thisTransform->Forward() * shot->speed.value_or(0.f));
}

void FiringSolution::UpdateTrajectory(float angle, float force) {
    if (!lineRenderer)
        return;
    Ballistics::DrawPath(*lineRenderer, thisTransform->Position(), thisTransform->Forward(), force, angle,
                         kPathPointCount, kPathTimeStep, Gravity());
}

void FiringSolution::LookAtAngle(float angle) {
    glm::vec3 heading = Target->Position() - thisTransform->Position();
    heading.y = 0.f;
    if (glm::length(heading) < Ballistics::kVerticalEpsilon) {
        heading = thisTransform->Forward();
        heading.y = 0.f;
        if (glm::length(heading) < 1e-6f)
            heading = {0.f, 0.f, 1.f};
    }
    heading = glm::normalize(heading);
    const float theta = glm::radians(angle);
    thisTransform->SetForward(heading * std::cos(theta) + kUp * std::sin(theta));
}

} // namespace volley
