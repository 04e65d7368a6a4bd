// The physics world's building of Bullet's side: bodies' shapes, masses and flags, broadphase filters,
// constraints, and the poses of colliders with an object of their own.
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorldImpl.h"

#include <cmath>

namespace engine {

using namespace physics;
using bullet::ToBt;

namespace {

// Continuous bodies are swept every step, with a sphere of this fraction of their bounding radius.
constexpr float kCcdMotionThreshold = 1e-7f;
constexpr float kCcdSweptSphereFraction = 0.2f;

// Bullet scales velocity by (1 - damping) to the power of the time step, so 1 - exp(-drag) makes
// speed fall as exp(-drag * t). Drag 0 gives 0; drag 1 gives about 0.63, leaving 37% of the speed
// after a second. Negative drag counts as 0.
float DampingOf(float drag) {
    return 1.f - std::exp(-std::max(drag, 0.f));
}

} // namespace

// Bodies go before joints: RefreshJoints only links bodies that are in Bullet, and RebuildBody is
// what puts them there.
void PhysicsWorld::Flush() {
    if (!dirty_ && !jointsDirty_)
        return;
    dirty_ = false;
    // Rebuilding may dirty nothing new, but take the list first all the same.
    std::vector<BodyRecord*> bodies;
    bodies.swap(dirtyBodies_);
    for (BodyRecord* b : bodies) {
        // Cleared before the rebuild, so a MarkChanged made during it would queue the body again
        // instead of being lost.
        b->dirty = false;
        RebuildBody(*b);
    }
    // Tested only after the loop, because each RebuildBody sets the flag.
    if (jointsDirty_)
        RefreshJoints();
}

void PhysicsWorld::RefreshFilters() {
    if (filtersDirty_) {
        filtersDirty_ = false;
        for (const auto& b : bodies_)
            b->filterLayer = -1;
        for (ColliderRecord* c : standalone_)
            c->filterLayer = -1;
    }
    auto refresh = [&](btCollisionObject* o, int& filterLayer, int layer, bool collides) {
        if (filterLayer == layer)
            return;
        filterLayer = layer;
        btBroadphaseProxy* proxy = o->getBroadphaseHandle();
        proxy->m_collisionFilterGroup = collides ? GroupOf(layer) : 0;
        proxy->m_collisionFilterMask = collides ? static_cast<int>(collidesWith_[layer]) : 0;
        impl_->world.refreshBroadphaseProxy(o);
    };
    for (const auto& b : bodies_)
        if (b->inBullet)
            refresh(b->body.get(), b->filterLayer, b->component.Owner().Layer(),
                    !b->colliders.empty() || b->ownTrigger);
    for (ColliderRecord* c : standalone_)
        if (c->inBullet)
            refresh(c->object.get(), c->filterLayer, c->component.Owner().Layer(), true);
}

void PhysicsWorld::RebuildBody(BodyRecord& b) {
    const RigidBody& settings = b.component;
    btRigidBody& rb = *b.body;
    if (b.inBullet) {
        impl_->world.removeRigidBody(&rb);
        b.inBullet = false;
    }
    b.compound.reset();
    if (b.ownTrigger)
        b.ownTrigger->inBullet = false;
    b.ownTrigger = nullptr;
    btCollisionShape* shape = &impl_->emptyShape;
    if (b.colliders.empty() && b.triggers.size() == 1) {
        ColliderRecord& trigger = *RecordOf(*b.triggers[0]);
        if (trigger.shape->isConvex() && trigger.localPosition == glm::vec3(0.f) &&
            trigger.localRotation == glm::quat(1.f, 0.f, 0.f, 0.f)) {
            DropOwnObject(trigger);
            b.ownTrigger = &trigger;
            shape = trigger.shape.get();
        }
    }
    for (Collider* t : b.triggers)
        if (ColliderRecord& trigger = *RecordOf(*t); &trigger != b.ownTrigger && !trigger.object)
            MakeOwnObject(trigger);
    if (b.ownTrigger) {
        // Nothing to do: the shape is the trigger's.
    } else if (b.colliders.size() == 1 && &b.colliders[0]->Owner() == &settings.Owner() &&
               b.colliders[0]->Center() == glm::vec3(0.f)) {
        ColliderRecord& only = *RecordOf(*b.colliders[0]);
        shape = only.shape.get();
        only.childIndex = 0;
    } else if (!b.colliders.empty()) {
        auto compound = std::make_unique<btCompoundShape>(b.colliders.size() > 8);
        for (size_t i = 0; i < b.colliders.size(); ++i) {
            ColliderRecord& c = *RecordOf(*b.colliders[i]);
            compound->addChildShape(ToBt(c.localPosition, c.localRotation), c.shape.get());
            c.childIndex = static_cast<int>(i);
        }
        shape = compound.get();
        b.compound = std::move(compound);
    }
    rb.setCollisionShape(shape);
    // A body carrying only a trigger moves as one with no shape: same mass, inertia and motion.
    const bool solid = shape != &impl_->emptyShape && !b.ownTrigger;

    const bool kinematic = settings.IsKinematic();
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (b.ownTrigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (kinematic) {
        rb.setMassProps(0.f, btVector3(0, 0, 0));
        // setMassProps(0) marks the body static, which would keep Bullet from moving it kinematically.
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb.setCollisionFlags(flags);
        const float mass = std::max(settings.Mass(), 1e-7f);
        btVector3 inertia(0, 0, 0);
        if (solid)
            shape->calculateLocalInertia(mass, inertia);
        else
            inertia = btVector3(1, 1, 1) * (0.1f * mass); // a ball of half a metre
        rb.setMassProps(mass, inertia);
        if (rb.getActivationState() == DISABLE_DEACTIVATION)
            rb.forceActivationState(ACTIVE_TAG);
        rb.activate(true);
    }
    rb.updateInertiaTensor();
    if (!b.colliders.empty()) {
        rb.setFriction(b.colliders[0]->Material().friction);
        rb.setRestitution(b.colliders[0]->Material().bounciness);
    }
    rb.setDamping(DampingOf(settings.Drag()), DampingOf(settings.AngularDrag()));
    rb.setSleepingThresholds(linearSleep_, angularSleep_);
    const RigidbodyConstraints k = settings.Constraints();
    rb.setLinearFactor(btVector3(HasConstraint(k, RigidbodyConstraints::FreezePositionX) ? 0.f : 1.f,
                                 HasConstraint(k, RigidbodyConstraints::FreezePositionY) ? 0.f : 1.f,
                                 HasConstraint(k, RigidbodyConstraints::FreezePositionZ) ? 0.f : 1.f));
    rb.setAngularFactor(btVector3(HasConstraint(k, RigidbodyConstraints::FreezeRotationX) ? 0.f : 1.f,
                                  HasConstraint(k, RigidbodyConstraints::FreezeRotationY) ? 0.f : 1.f,
                                  HasConstraint(k, RigidbodyConstraints::FreezeRotationZ) ? 0.f : 1.f));
    // Bullet's own sweep would stop the body at what it meets; a trigger's sweep is the world's.
    if (settings.CollisionDetection() != CollisionDetectionMode::Discrete && solid) {
        btVector3 center;
        btScalar radius;
        shape->getBoundingSphere(center, radius);
        rb.setCcdMotionThreshold(kCcdMotionThreshold);
        rb.setCcdSweptSphereRadius(kCcdSweptSphereFraction * radius);
    } else {
        rb.setCcdMotionThreshold(0.f);
        rb.setCcdSweptSphereRadius(0.f);
    }
    if (settings.UseGravity())
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);

    b.handle.body = &b.component;
    b.handle.collider = b.ownTrigger ? &b.ownTrigger->component : nullptr;
    b.handle.moving = true;
    b.handle.dynamic = !kinematic;
    b.handle.trigger = b.ownTrigger != nullptr;
    b.handle.solids = &b.colliders;
    b.filterLayer = settings.Owner().Layer();
    const bool collides = !b.colliders.empty() || b.ownTrigger;
    impl_->world.addRigidBody(&rb, collides ? GroupOf(b.filterLayer) : 0,
                              collides ? static_cast<int>(collidesWith_[b.filterLayer]) : 0);
    if (!settings.UseGravity() || kinematic)
        rb.setGravity(btVector3(0, 0, 0));
    // A trigger senses whatever the body does: like a trigger's own object it never sleeps.
    if (kinematic || b.ownTrigger)
        rb.forceActivationState(DISABLE_DEACTIVATION);
    if (b.ownTrigger)
        b.ownTrigger->inBullet = true;
    b.inBullet = true;
    jointsDirty_ = true;
}

// A trigger riding on a body follows the body's pose in Bullet, not its object's: a body at (10,
// 0, 0) without rotation puts a trigger with local position (0, 1, 0) at (10, 1, 0). Without a
// body the component's world pose is used.
void PhysicsWorld::PlaceStandalone(ColliderRecord& c) {
    btTransform pose;
    if (c.body) {
        pose = c.body->body->getWorldTransform() * ToBt(c.localPosition, c.localRotation);
    } else {
        glm::vec3 p;
        glm::quat q;
        c.component.WorldPose(p, q);
        pose = ToBt(p, q);
    }
    c.object->setWorldTransform(pose);
    c.object->setInterpolationWorldTransform(pose);
    // Attach calls this before the object is added, when there is no bounding box in the
    // broadphase to update yet.
    if (c.inBullet)
        impl_->world.updateSingleAabb(c.object.get());
}

// Makes constraints only for joints that have none. A joint whose bodies are not ready is passed
// over, and the next RebuildBody or AddBody raises the flag to try again.
void PhysicsWorld::RefreshJoints() {
    jointsDirty_ = false;
    for (Joint* j : joints_) {
        if (j->constraint_)
            continue;
        RigidBody* a = nullptr;
        for (RigidBody* candidate : j->Owner().GetComponents<RigidBody>())
            if (Has(*candidate) && candidate->record_->inBullet)
                a = candidate;
        RigidBody* b = j->connectedBody_.Get();
        // No connected body at all is fine and ties the joint to the world; a connected body that
        // is not in Bullet means waiting.
        if (!a || (b && (!Has(*b) || !b->record_->inBullet)) || a == b)
            continue; // waits for its bodies
        btRigidBody& bodyA = *a->record_->body;
        btRigidBody* bodyB = b ? b->record_->body.get() : nullptr;
        // The joint's frame in world space now, seen from each body where it will step from: a body
        // whose object was moved since the last step (a clone placed after it was made) is pushed there
        // before the step, and a frame taken from its old pose would put the pivot that far away.
        const Transform& t = j->GetTransform();
        const btTransform world = ToBt(t.TransformPoint(j->anchor_), t.Rotation() * j->FrameRotation());
        auto poseOf = [](const BodyRecord& body) {
            glm::vec3 p;
            glm::quat q;
            ReadWorldPose(body.component.GetTransform(), p, q);
            // The written pose is the last one exchanged with the object, so a difference means
            // the object was moved since and its pose wins over Bullet's.
            if (p != body.writtenPosition || q != body.writtenRotation)
                return ToBt(p, q);
            return body.body->getWorldTransform();
        };
        // For a body at (2, 0, 0) without rotation and an anchor at (3, 0, 0) in the world, frameA
        // has its origin at (1, 0, 0). Without a second body, frameB is the world frame itself.
        const btTransform frameA = poseOf(*a->record_).inverse() * world;
        const btTransform frameB = b ? poseOf(*b->record_).inverse() * world : world;
        j->constraint_ = j->MakeConstraint(bodyA, bodyB, frameA, frameB);
        // RemoveBody and DropConstraint look these up to find the joints on a body and to wake
        // both ends.
        j->bodyA_ = a;
        j->bodyB_ = b;
        // The second argument disables collisions between the linked bodies, hence the negation.
        impl_->world.addConstraint(j->constraint_.get(), !j->enableCollision_);
    }
}

// Puts bodies of smaller depth first; the stable sort keeps bodies of equal depth in their present
// order. Only the owning pointers move, so BodyRecord pointers held elsewhere stay valid.
void PhysicsWorld::SortBodies() {
    bodiesUnsorted_ = false;
    std::stable_sort(bodies_.begin(), bodies_.end(),
                     [](const std::unique_ptr<BodyRecord>& x, const std::unique_ptr<BodyRecord>& y) {
                         return x->depth < y->depth;
                     });
}

} // namespace engine
