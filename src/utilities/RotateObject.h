#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "src/ArcadeNamespace.h"

#include <glm/vec3.hpp>

namespace arcade {

// Spins its object about an axis of its own at a constant rate (degrees per second of game time).
class RotateObject : public Component {
public:
    float rotationSpeed = 20.f;
    glm::vec3 rotationAxis{0.f, 1.f, 0.f};

    void OnFirstFrame() override { tr = &GetTransform(); }
    void OnUpdate() override;
    void Reflect(Fields& fields) override;

private:
    Transform* tr = nullptr;
};

} // namespace arcade
