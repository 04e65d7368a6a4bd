#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

class Controller;

// Turns a model about its parent's up axis toward the direction a controller moves in: at turnSpeed
// while the remaining angle is at least fallOffAngle, slower as it closes in, never past the target.
class MoverRotateTowardVelocity : public Component {
public:
    Ref<Controller> controller;
    float turnSpeed = 500.f;
    float fallOffAngle = 90.f;
    bool ignoreControllerMomentum = false;

    float CurrentYRotation() const { return currentYRotation; }
    // The turn of one frame for a remaining signed angle, in degrees.
    float TurnStep(float angle, float deltaTime) const;
    // Adds a step to an angle, wrapped back into (-360, 360).
    static float WrapRotation(float rotation);

    void OnEnable() override;
    void OnFirstFrame() override;
    void OnLateUpdate() override;
    void Reflect(Fields& f) override;

private:
    Transform* parentTransform = nullptr;
    Transform* tr = nullptr;
    float currentYRotation = 0.f;
};

} // namespace arcade
