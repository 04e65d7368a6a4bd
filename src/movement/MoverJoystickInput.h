#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/ArcadeNamespace.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace arcade {

class MoverController;

// Walks the character toward Aim as the on-screen joystick says: its vertical axis toward the aim
// point, its horizontal axis sideways to the right of that direction.
class MoverJoystickInput : public Component {
public:
    Ref<Transform> Aim;

    // The movement direction for joystick axes (horizontal, vertical), from `position` toward `aim`.
    static glm::vec3 DirectionFor(const glm::vec3& position, const glm::vec3& aim, glm::vec2 axes);

    void OnCreate() override;
    void OnPhysicsStep() override;
    void Reflect(Fields& f) override;

protected:
    // The joystick's horizontal and vertical values, each in [-1, 1].
    virtual glm::vec2 JoystickAxes() const;

private:
    Ref<MoverController> moverController;
};

} // namespace arcade
