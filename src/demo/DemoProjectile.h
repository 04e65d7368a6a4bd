#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/Namespace.h"

#include <memory>

namespace engine {
class ImpulseSource;
class RigidBody;
} // namespace engine

namespace volley {

// Something the demo launches: it flies nose first, sticks where it first touches something, makes
// its sound there and is cleared away a little later. One that never lands is cleared too.
class DemoProjectile : public Component {
public:
    std::shared_ptr<AudioClip> LandSound;
    // Shakes the camera from where it lands; empty: no shake.
    Ref<ImpulseSource> LandShake;
    // Seconds it stays where it landed.
    float Lifetime = 2.f;
    // Seconds in flight before a projectile that hit nothing is cleared.
    float MaxFlightSeconds = 6.f;
    // Arrows point along their flight; a rock just tumbles.
    bool FaceVelocity = true;

    // Called once the launcher has given it its velocity.
    void Launch();
    bool Landed() const { return landed_; }

    void OnCreate() override;
    void OnUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;
    void Reflect(Fields& f) override;

private:
    RigidBody* body_ = nullptr;
    bool landed_ = false;
};

} // namespace volley
