#pragma once

namespace engine {

class Fields;

// Surface response of a collider. Bullet multiplies the values of the two colliders in a contact.
struct PhysicsMaterial {
    float friction = 0.6f;
    float bounciness = 0.f;

    void Reflect(Fields& f);
};

} // namespace engine
