#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>

class btRigidBody;
class btTypedConstraint;
class btTransform;

namespace engine {

class PhysicsWorld;
class RigidBody;

// The base of the joints. A joint sits on an object with a RigidBody and ties it to `connectedBody`, or
// to the world when that is empty. Its frame is taken where the bodies are when the joint comes into
// being, so a joint always starts satisfied. Jointed bodies do not collide unless `enableCollision`.
class Joint : public Component {
public:
    Joint();
    ~Joint() override;

    RigidBody* ConnectedBody() const { return connectedBody_.Get(); }
    void SetConnectedBody(RigidBody* body);
    // In the object's local space.
    glm::vec3 Anchor() const { return anchor_; }
    void SetAnchor(const glm::vec3& anchor);
    glm::vec3 Axis() const { return axis_; }
    void SetAxis(const glm::vec3& axis);
    bool EnableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool enable);

    // True while the constraint is in the physics world (both bodies are there).
    bool IsActive() const { return constraint_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Fields& f) override;

protected:
    // The Bullet constraint between the frames; `b` is null for a joint to the world.
    virtual std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody* b,
                                                              const btTransform& frameA,
                                                              const btTransform& frameB) const = 0;
    // The frame's rotation in the object's local space; the default puts its x axis on `axis`.
    virtual glm::quat FrameRotation() const;
    // A limit changed: the constraint is remade before the next step.
    void Changed();
    btTypedConstraint* Constraint() const { return constraint_.get(); }

    glm::vec3 anchor_{0.f};
    glm::vec3 axis_{1.f, 0.f, 0.f};
    Ref<RigidBody> connectedBody_;
    bool enableCollision_ = false;

private:
    friend class PhysicsWorld;

    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btTypedConstraint> constraint_;
    RigidBody* bodyA_ = nullptr;
    RigidBody* bodyB_ = nullptr;
};

} // namespace engine
