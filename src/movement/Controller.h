#pragma once

#include "engine/core/Callbacks.h"
#include "engine/core/Component.h"
#include "src/ArcadeNamespace.h"

#include <glm/vec3.hpp>

namespace arcade {

// Callbacks taking a 3-D vector.
using VectorEvent = Callbacks<glm::vec3>;

// The base of every character controller: what presentation components read and listen to.
class Controller : public Component {
public:
    // Raised when a jump starts, with the momentum after the jump impulse.
    VectorEvent OnJump;
    // Raised when the character lands, with the momentum at that moment.
    VectorEvent OnLand;

    virtual glm::vec3 GetVelocity() const = 0;
    virtual glm::vec3 GetMovementVelocity() const = 0;
    virtual bool IsGrounded() const = 0;
};

} // namespace arcade
