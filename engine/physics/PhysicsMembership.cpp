// The physics world's membership: which bodies, colliders and joints it has, and which body each
// collider rides on.
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using namespace physics;
using bullet::ToBt;

// Walks from the collider's own object up through its parents and returns the first body
// registered here, so the nearest body wins. Null means the collider stands alone.
BodyRecord* PhysicsWorld::BodyFor(Collider& c) const {
    for (SceneObject* o = &c.Owner(); o; o = o->Parent())
        for (const auto& component : o->Components())
            if (auto* b = dynamic_cast<RigidBody*>(component.get()); b && Has(*b))
                return RecordOf(*b);
    return nullptr;
}

void PhysicsWorld::RebuildShape(ColliderRecord& c) {
    // The sign of a mirrored scale is dropped: (-2, 1, 1) builds the same shape as (2, 1, 1).
    c.builtScale = glm::abs(c.component.GetTransform().LossyScale());
    c.shape = c.component.MakeShape(c.builtScale);
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.record_)
        return;
    auto record = std::make_unique<ColliderRecord>(*this, c);
    ColliderRecord& r = *record;
    colliders_.emplace(&c, std::move(record));
    c.record_ = &r;
    // The shape must exist before Attach, because a collider without a body goes straight to
    // MakeOwnObject, which hands that shape to Bullet.
    RebuildShape(r);
    Attach(r, BodyFor(c));
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    if (!c.record_ || &c.record_->world != this)
        return;
    // Contacts end while the record is still in place, since the exit events read it to find the
    // body whose velocity they report.
    EndPairsOf(c);
    // An exit handler may have disabled it already.
    if (!c.record_)
        return;
    // Detach comes before the erase because the body's lists and Bullet hold raw pointers to the
    // collider, its handle or its shape.
    Detach(*c.record_);
    c.record_ = nullptr;
    colliders_.erase(&c);
}

void PhysicsWorld::ColliderChanged(Collider& c) {
    ColliderRecord* r = c.record_;
    if (!r || &r->world != this)
        return;
    // Whatever changed (size, centre, trigger, material), the collider is taken out and put back; a
    // collider that stops or starts being a trigger ends its contacts first.
    BodyRecord* body = r->body;
    // The handle holds the trigger state from the last Attach, the component the current one. A
    // pair's own trigger flag is set when the pair is created, so a pair kept across the change
    // would later send the wrong kind of exit.
    if (r->handle.trigger != c.IsTrigger())
        EndPairsOf(c);
    // Must precede RebuildShape: Bullet may still be using the old shape, which is replaced there.
    Detach(*r);
    RebuildShape(*r);
    // Detach has cleared the record's body, hence the copy taken above. That body is reused while
    // it is still registered, otherwise the parents are searched again.
    Attach(*r, body && Has(body->component) ? body : BodyFor(c));
}

void PhysicsWorld::Reattach(ColliderRecord& c) {
    BodyRecord* body = BodyFor(c.component);
    // With the same body, only a solid collider on a child object needs work. A trigger, a
    // collider on the body's own object or one that still has no body is left as it is.
    if (body == c.body) {
        if (body && !c.component.IsTrigger() && &c.component.Owner() != &body->component.Owner())
            ColliderChanged(c.component); // moved within its body: a new local pose
        return;
    }
    Detach(c);
    Attach(c, body);
}

void PhysicsWorld::ReattachSubtree(SceneObject& root) {
    root.Walk([&](SceneObject& o) {
        for (const auto& component : o.Components()) {
            if (auto* c = dynamic_cast<Collider*>(component.get());
                c && c->record_ && &c->record_->world == this)
                Reattach(*c->record_);
            else if (auto* b = dynamic_cast<RigidBody*>(component.get()); b && Has(*b)) {
                // Moving an object in the hierarchy changes its depth, so the order of the bodies
                // is marked stale too.
                b->record_->depth = DepthOf(o);
                bodiesUnsorted_ = true;
            }
        }
    });
}

// Expects a detached record and ends in one of three ways: a solid collider joins its body's list,
// a trigger on a body joins the trigger list, and a collider without a body gets its own Bullet
// object at once. The first two wait for the body to be rebuilt.
void PhysicsWorld::Attach(ColliderRecord& c, BodyRecord* body) {
    Collider& collider = c.component;
    c.body = body;
    c.handle = PhysicsHandle{};
    c.handle.trigger = collider.IsTrigger();
    if (body) {
        const Transform& t = collider.GetTransform();
        const Transform& bodyTransform = body->component.GetTransform();
        if (&collider.Owner() == &body->component.Owner()) {
            // The collider shares the body's transform, so only its centre counts, scaled to world
            // size: centre (0, 1, 0) at scale 2 gives (0, 2, 0).
            c.localPosition = collider.Center() * t.LossyScale();
            c.localRotation = glm::quat(1, 0, 0, 0);
        } else {
            glm::vec3 p;
            glm::quat q;
            collider.WorldPose(p, q);
            const glm::quat inverse = glm::inverse(bodyTransform.Rotation());
            // The world pose is brought into the body's frame without dividing by scale. For an
            // unrotated body at (5, 0, 0), a collider at (5, 2, 0) gets (0, 2, 0).
            c.localPosition = inverse * (p - bodyTransform.Position());
            c.localRotation = inverse * q;
        }
    }
    if (body && !collider.IsTrigger()) {
        body->colliders.push_back(&collider);
        MarkChanged(*body);
        return;
    }
    c.handle.collider = &collider;
    c.handle.body = body ? &body->component : nullptr;
    c.handle.moving = body != nullptr;
    if (body) {
        // A trigger riding on a body gets its Bullet object when the body is built: the body's own,
        // when the trigger is all the body has (RebuildBody), or one of its own.
        body->triggers.push_back(&collider);
        MarkChanged(*body);
        return;
    }
    MakeOwnObject(c);
}

void PhysicsWorld::MakeOwnObject(ColliderRecord& c) {
    Collider& collider = c.component;
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.shape.get());
    c.object->setUserPointer(&c.handle);
    c.object->setFriction(collider.Material().friction);
    c.object->setRestitution(collider.Material().bounciness);
    // An object riding on a body is kinematic, because the body carries it; one without a body is
    // static. A trigger also gets the no-response flag, so Bullet reports its contacts but does
    // not push anything apart.
    int flags = c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (collider.IsTrigger())
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object->setCollisionFlags(flags);
    if (c.body) {
        // Kept awake for good, so that it goes on being tested wherever its body takes it.
        c.object->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Like Bullet's static bodies: asleep, so it is only tested against things that move.
        c.object->forceActivationState(ISLAND_SLEEPING);
    }
    // Placed before it is added, since Bullet computes the object's first bounds from its
    // transform at that moment.
    PlaceStandalone(c);
    // Bullet stores the group and mask when the object is added, so the record keeps the layer
    // they were made from.
    c.filterLayer = collider.Owner().Layer();
    impl_->world.addCollisionObject(c.object.get(), GroupOf(c.filterLayer),
                                    static_cast<int>(collidesWith_[c.filterLayer]));
    c.inBullet = true;
    standalone_.push_back(&c);
}

// Does nothing for a collider without its own object. Otherwise the object leaves Bullet before it
// is freed, as Bullet holds only a raw pointer to it.
void PhysicsWorld::DropOwnObject(ColliderRecord& c) {
    if (!c.object)
        return;
    if (c.inBullet)
        impl_->world.removeCollisionObject(c.object.get());
    c.inBullet = false;
    c.object.reset();
    Erase(standalone_, &c);
}

void PhysicsWorld::Detach(ColliderRecord& c) {
    DropOwnObject(c);
    if (c.body) {
        // The handle, not the component, tells which list the collider was put in: the component's
        // trigger setting may have changed since Attach.
        if (c.handle.trigger)
            Erase(c.body->triggers, &c.component);
        else
            Erase(c.body->colliders, &c.component);
        // The body's Bullet shape may be this collider's shape: out of Bullet until it is rebuilt.
        if (!c.handle.trigger || c.body->ownTrigger == &c) {
            c.body->ownTrigger = nullptr;
            if (c.body->inBullet) {
                impl_->world.removeRigidBody(c.body->body.get());
                c.body->inBullet = false;
            }
        }
        // Needs the body pointer, so it runs before that is cleared below.
        MarkChanged(*c.body);
    }
    c.body = nullptr;
    c.childIndex = -1;
    c.inBullet = false;
}

void PhysicsWorld::AddBody(RigidBody& b) {
    if (b.record_)
        return;
    auto record = std::make_unique<BodyRecord>(*this, b);
    BodyRecord& r = *record;
    // Set before the walk below, where BodyFor has to find this body.
    b.record_ = &r;
    glm::vec3 p;
    glm::quat q;
    ReadWorldPose(b.GetTransform(), p, q);
    r.writtenPosition = r.previousPosition = p;
    r.writtenRotation = r.previousRotation = q;
    // Starts with no mass and a shared empty shape, and is not yet in Bullet's world; MarkChanged
    // queues it to be built.
    btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, &impl_->emptyShape);
    r.body = std::make_unique<btRigidBody>(info);
    r.body->setWorldTransform(ToBt(p, q));
    r.body->setInterpolationWorldTransform(ToBt(p, q));
    r.body->setUserPointer(&r.handle);
    r.depth = DepthOf(b.Owner());
    bodies_.push_back(std::move(record));
    bodiesUnsorted_ = true;
    MarkChanged(r);
    // Colliders below it that were static or on a body further up now move with it.
    b.Owner().Walk([&](SceneObject& o) {
        // Only colliders whose nearest body is now this one move over. If another body sits
        // between this one and a collider, BodyFor returns that one and the collider stays put.
        for (const auto& component : o.Components())
            if (auto* c = dynamic_cast<Collider*>(component.get());
                c && c->record_ && &c->record_->world == this && c->record_->body != &r &&
                BodyFor(*c) == &r) {
                Detach(*c->record_);
                Attach(*c->record_, &r);
            }
    });
    jointsDirty_ = true;
}

void PhysicsWorld::RemoveBody(RigidBody& b) {
    if (!Has(b))
        return;
    BodyRecord& r = *b.record_;
    // Constraints go first, because they refer to the Bullet body freed at the end. The joints
    // themselves stay in the list.
    for (Joint* j : joints_)
        if (j->constraint_ && (j->bodyA_ == &b || j->bodyB_ == &b))
            DropConstraint(*j);
    jointsDirty_ = dirty_ = true;
    b.record_ = nullptr; // BodyFor no longer finds it
    // A copy, because Detach erases from the very lists being walked.
    std::vector<Collider*> riders = r.colliders;
    riders.insert(riders.end(), r.triggers.begin(), r.triggers.end());
    for (Collider* c : riders) {
        Detach(*c->record_);
        // Each rider goes to the next body up, or stands alone if there is none.
        Attach(*c->record_, BodyFor(*c));
    }
    if (r.inBullet)
        impl_->world.removeRigidBody(r.body.get());
    // Detaching the riders can have queued this body again, so it is taken off the queue just
    // before its record is freed.
    Erase(dirtyBodies_, &r);
    std::erase_if(bodies_, [&](const std::unique_ptr<BodyRecord>& x) { return x.get() == &r; });
}

void PhysicsWorld::BodyChanged(RigidBody& b) {
    if (Has(b))
        MarkChanged(*b.record_);
}

// The flag keeps a body in the queue once, however many of its colliders change.
void PhysicsWorld::MarkChanged(BodyRecord& b) {
    if (b.dirty)
        return;
    b.dirty = true;
    dirtyBodies_.push_back(&b);
    dirty_ = true;
}

void PhysicsWorld::AddJoint(Joint& j) {
    if (j.world_)
        return;
    j.world_ = this;
    joints_.push_back(&j);
    // No constraint is made here, only the flags are raised.
    jointsDirty_ = dirty_ = true;
}

void PhysicsWorld::DropConstraint(Joint& j) {
    if (!j.constraint_)
        return;
    impl_->world.removeConstraint(j.constraint_.get());
    j.constraint_.reset();
    // What the joint held may have fallen asleep hanging from it.
    for (RigidBody* b : {j.bodyA_, j.bodyB_})
        if (b && b->record_)
            b->record_->body->activate(true);
    // Cleared only now, as the loop above still needs both bodies to wake them.
    j.bodyA_ = j.bodyB_ = nullptr;
}

void PhysicsWorld::RemoveJoint(Joint& j) {
    if (j.world_ != this)
        return;
    DropConstraint(j);
    j.world_ = nullptr;
    Erase(joints_, &j);
}

void PhysicsWorld::JointChanged(Joint& j) {
    if (j.world_ != this)
        return;
    // The joint stays registered and loses only its constraint, which still has the old settings.
    DropConstraint(j);
    jointsDirty_ = dirty_ = true;
}

} // namespace engine
