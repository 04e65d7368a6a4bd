// The physics world's contacts: pairs gathered from Bullet's manifolds after each step, and their
// enter, stay and exit events delivered in the order the contacts began.
#include "engine/core/World.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using namespace physics;
using bullet::ToGlm;

namespace {

// Shapes closer than this count as touching, so a body resting on another does not flicker between
// touching and not as the solver settles it.
constexpr float kContactOffset = 0.01f;

// Every collider a moving trigger's shape passes through in one step, each compound child on its own.
// The pair filter decides what the trigger may meet, as it does for the contacts Bullet finds itself.
struct TriggerSweep : btCollisionWorld::ConvexResultCallback {
    const PairFilter& pairs;
    btBroadphaseProxy* self;
    struct Hit {
        Collider* collider;
        float fraction; // of the step, when the trigger first touches it
    };
    std::vector<Hit> found;

    TriggerSweep(const PairFilter& p, btBroadphaseProxy* s) : pairs(p), self(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy != self && pairs.needBroadphaseCollision(self, proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        // A shape the trigger starts in is already in its contacts, or has just been left.
        if (r.m_hitFraction <= 0.f)
            return m_closestHitFraction;
        Collider* c = HandleOf(r.m_hitCollisionObject)->ColliderAt(ChildIndexOf(r.m_localShapeInfo));
        if (!c || !c->IsActiveAndEnabled())
            return m_closestHitFraction;
        auto same = std::find_if(found.begin(), found.end(), [c](const Hit& h) { return h.collider == c; });
        if (same == found.end())
            found.push_back({c, r.m_hitFraction});
        else
            same->fraction = std::min(same->fraction, r.m_hitFraction);
        // Left at 1, so every shape along the way is reported, not only the nearest.
        return m_closestHitFraction;
    }
};

} // namespace

PhysicsWorld::ContactPair& PhysicsWorld::TouchPair(Collider& c0, Collider& c1, bool trigger,
                                                   std::vector<ContactPair*>& fresh, float began) {
    const bool swap = c1.InstanceId() < c0.InstanceId();
    const PairKey key{swap ? c1.InstanceId() : c0.InstanceId(), swap ? c0.InstanceId() : c1.InstanceId()};
    auto it = pairs_.find(key);
    if (it == pairs_.end()) {
        auto pair = std::make_unique<ContactPair>();
        pair->a = swap ? &c1 : &c0;
        pair->b = swap ? &c0 : &c1;
        pair->trigger = trigger;
        fresh.push_back(pair.get());
        it = pairs_.emplace(key, std::move(pair)).first;
    }
    ContactPair& pair = *it->second;
    pair.touched = true;
    pair.began = std::min(pair.began, began);
    return pair;
}

void PhysicsWorld::RecordSweepStarts() {
    auto& sweeps = impl_->sweeps;
    sweeps.clear();
    auto continuous = [](const BodyRecord& b) {
        return b.component.CollisionDetection() != CollisionDetectionMode::Discrete;
    };
    for (ColliderRecord* c : standalone_)
        if (c->component.IsTrigger() && c->body && continuous(*c->body) && c->inBullet &&
            c->shape->isConvex())
            sweeps.push_back({c, c->object->getWorldTransform()});
    for (const auto& b : bodies_)
        if (b->ownTrigger && b->inBullet && continuous(*b))
            sweeps.push_back({b->ownTrigger, b->body->getWorldTransform()});
}

// What a dynamic body carrying its own trigger can have passed through in the step: Bullet grows a
// dynamic body's bounds by its motion over the step before finding pairs, and such a body's motion
// is exactly that prediction (nothing pushes it), so its pairs hold every candidate a ray through
// the whole tree would find.
std::unordered_map<const btCollisionObject*, std::vector<btCollisionObject*>>
PhysicsWorld::SweepCandidates() const {
    std::unordered_map<const btCollisionObject*, std::vector<btCollisionObject*>> candidates;
    for (const Impl::Sweep& sweep : impl_->sweeps)
        if (const BodyRecord* body = sweep.trigger->body;
            body && body->ownTrigger == sweep.trigger && !body->component.IsKinematic())
            candidates[body->body.get()];
    if (candidates.empty())
        return candidates;
    const btBroadphasePairArray& pairs =
        impl_->broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        auto* o0 = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        if (auto it = candidates.find(o0); it != candidates.end())
            it->second.push_back(o1);
        if (auto it = candidates.find(o1); it != candidates.end())
            it->second.push_back(o0);
    }
    return candidates;
}

// A trigger on a continuous body meets what its shape passed through during the step, not only what
// it overlaps at the end, so a fast one cannot skip a thin collider between two steps.
void PhysicsWorld::GatherSweptTriggers(std::vector<ContactPair*>& fresh) {
    const auto candidates = SweepCandidates();
    constexpr btScalar allowedPenetration = 0.f;
    for (const Impl::Sweep& sweep : impl_->sweeps) {
        ColliderRecord& trigger = *sweep.trigger;
        btCollisionObject& owner = trigger.Owner();
        const btTransform to = trigger.Pose();
        if ((to.getOrigin() - sweep.from.getOrigin()).length2() == 0.f &&
            to.getRotation().dot(sweep.from.getRotation()) > 1.f - 1e-6f)
            continue;
        btBroadphaseProxy* proxy = owner.getBroadphaseHandle();
        TriggerSweep result(impl_->filter, proxy);
        result.m_collisionFilterGroup = proxy->m_collisionFilterGroup;
        result.m_collisionFilterMask = proxy->m_collisionFilterMask;
        const auto* shape = static_cast<const btConvexShape*>(trigger.shape.get());
        if (auto it = candidates.find(&owner); it != candidates.end()) {
            for (btCollisionObject* other : it->second)
                if (result.needsCollision(other->getBroadphaseHandle()))
                    btCollisionWorld::objectQuerySingle(
                        shape, sweep.from, to, other, other->getCollisionShape(), other->getWorldTransform(),
                        result, allowedPenetration);
        } else {
            impl_->world.convexSweepTest(shape, sweep.from, to, result, allowedPenetration);
        }
        for (const TriggerSweep::Hit& hit : result.found)
            if (hit.collider != &trigger.component)
                TouchPair(trigger.component, *hit.collider, true, fresh, hit.fraction);
    }
    impl_->sweeps.clear();
}

std::vector<const Collider*> PhysicsWorld::Colliders() const {
    std::vector<const Collider*> out;
    out.reserve(colliders_.size());
    for (const auto& [collider, record] : colliders_)
        out.push_back(collider);
    std::sort(out.begin(), out.end(),
              [](const Collider* a, const Collider* b) { return a->InstanceId() < b->InstanceId(); });
    return out;
}

std::vector<ContactPoint> PhysicsWorld::LastStepContacts() const {
    std::vector<ContactPoint> out;
    for (const ContactPair* p : pairOrder_)
        if (p->touched)
            out.insert(out.end(), p->points.begin(), p->points.end());
    return out;
}

void PhysicsWorld::GatherContacts() {
    for (ContactPair* p : pairOrder_) {
        p->touched = false;
        p->points.clear();
    }
    btCollisionDispatcher& dispatcher = impl_->dispatcher;
    const int manifolds = dispatcher.getNumManifolds();
    std::vector<ContactPair*> fresh;
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0)
            continue;
        const PhysicsHandle* h0 = HandleOf(m->getBody0());
        const PhysicsHandle* h1 = HandleOf(m->getBody1());
        if (!h0 || !h1)
            continue;
        for (int k = 0; k < count; ++k) {
            const btManifoldPoint& point = m->getContactPoint(k);
            if (point.getDistance() >= kContactOffset)
                continue;
            Collider* c0 = h0->ColliderAt(point.m_index0);
            Collider* c1 = h1->ColliderAt(point.m_index1);
            if (!c0 || !c1 || c0 == c1)
                continue;
            const bool trigger = c0->IsTrigger() || c1->IsTrigger();
            if (!trigger && !h0->dynamic && !h1->dynamic)
                continue;
            const bool swap = c1->InstanceId() < c0->InstanceId();
            ContactPair& pair = TouchPair(*c0, *c1, trigger, fresh);
            if (!trigger) {
                // Bullet's normal points from body 1 toward body 0.
                const glm::vec3 normal = ToGlm(point.m_normalWorldOnB);
                ContactPoint cp;
                cp.point = ToGlm((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
                cp.normal = swap ? -normal : normal;
                cp.separation = point.getDistance();
                cp.thisCollider = pair.a;
                cp.otherCollider = pair.b;
                pair.points.push_back(cp);
            }
        }
    }
    GatherSweptTriggers(fresh);
    // Contacts that began in the same step go in the order a sweep saw them begin, else in instance-id
    // order: a fast trigger meets the first of two colliders it passed first.
    std::sort(fresh.begin(), fresh.end(), [](const ContactPair* x, const ContactPair* y) {
        if (x->began != y->began)
            return x->began < y->began;
        return x->a->InstanceId() != y->a->InstanceId() ? x->a->InstanceId() < y->a->InstanceId()
                                                        : x->b->InstanceId() < y->b->InstanceId();
    });
    for (ContactPair* p : fresh) {
        p->serial = ++pairSerial_;
        pairOrder_.push_back(p);
    }
}

namespace {

// Calls `fn` on every component of the collider's object, and then of its body's object, that handles
// contacts and is still enabled, active and not marked when its turn comes.
template <class F> void SendToReceivers(World& world, Collider& receiver, const char* handler, F&& fn) {
    SceneObject* objects[2] = {&receiver.Owner(), nullptr};
    if (RigidBody* body = receiver.AttachedRigidbody(); body && &body->Owner() != &receiver.Owner())
        objects[1] = &body->Owner();
    for (SceneObject* o : objects) {
        if (!o || !o->ActiveInHierarchy() || o->IsMarkedForDestruction())
            continue;
        std::vector<Component*> receivers;
        for (const auto& c : o->Components())
            if (c->Type().handlers & kHandlesContacts)
                receivers.push_back(c.get());
        for (Component* c : receivers)
            if (c->IsActiveAndEnabled() && !c->IsMarkedForDestruction() && c->Owner().ActiveInHierarchy())
                world.Invoke(*c, handler, [&] { fn(*c); });
    }
}

} // namespace

void PhysicsWorld::DeliverPairEvent(ContactPair& pair, int kind) {
    if (!world_)
        return;
    World& world = *world_;
    Collider& a = *pair.a;
    Collider& b = *pair.b;
    switch (kind) {
    case kTriggerEnter:
        SendToReceivers(world, a, "OnTriggerEnter", [&](Component& c) { c.OnTriggerEnter(b); });
        SendToReceivers(world, b, "OnTriggerEnter", [&](Component& c) { c.OnTriggerEnter(a); });
        return;
    case kTriggerExit:
        SendToReceivers(world, a, "OnTriggerExit", [&](Component& c) { c.OnTriggerExit(b); });
        SendToReceivers(world, b, "OnTriggerExit", [&](Component& c) { c.OnTriggerExit(a); });
        return;
    default:
        break;
    }
    // Velocities before the step for dynamic bodies; a kinematic one's is the motion it made in it.
    auto velocity = [&](const Collider& c) {
        const ColliderRecord* record = RecordOf(c);
        const BodyRecord* body = record ? record->body : nullptr;
        if (!body)
            return glm::vec3(0.f);
        return body->component.IsKinematic() || kind == kCollisionExit ? body->component.Velocity()
                                                                       : body->stepStartVelocity;
    };
    Collision seenByA;
    seenByA.collider = &b;
    seenByA.rigidbody = b.AttachedRigidbody();
    seenByA.relativeVelocity = velocity(b) - velocity(a);
    Collision seenByB;
    seenByB.collider = &a;
    seenByB.rigidbody = a.AttachedRigidbody();
    seenByB.relativeVelocity = -seenByA.relativeVelocity;
    if (kind != kCollisionExit) {
        seenByA.contacts = pair.points;
        seenByB.contacts.reserve(pair.points.size());
        for (const ContactPoint& p : pair.points)
            seenByB.contacts.push_back({p.point, -p.normal, p.separation, &b, &a});
    }
    const char* name = kind == kCollisionEnter  ? "OnCollisionEnter"
                       : kind == kCollisionStay ? "OnCollisionStay"
                                                : "OnCollisionExit";
    auto send = [&](Collider& receiver, const Collision& collision) {
        SendToReceivers(world, receiver, name, [&](Component& c) {
            if (kind == kCollisionEnter)
                c.OnCollisionEnter(collision);
            else if (kind == kCollisionStay)
                c.OnCollisionStay(collision);
            else
                c.OnCollisionExit(collision);
        });
    };
    send(a, seenByA);
    send(b, seenByB);
}

void PhysicsWorld::DeliverContacts(World& world) {
    delivering_ = true;
    const std::vector<ContactPair*> snapshot = pairOrder_;
    for (ContactPair* p : snapshot) {
        if (p->ended)
            continue; // ended by a handler before its turn, with its exit already sent
        if (!p->touched) {
            p->ended = true;
            DeliverPairEvent(*p, p->trigger ? kTriggerExit : kCollisionExit);
        } else if (p->fresh) {
            p->fresh = false;
            DeliverPairEvent(*p, p->trigger ? kTriggerEnter : kCollisionEnter);
        } else if (!p->trigger) {
            DeliverPairEvent(*p, kCollisionStay);
        }
    }
    delivering_ = false;
    std::erase_if(pairOrder_, [](const ContactPair* p) { return p->ended; });
    std::erase_if(pairs_, [](const auto& entry) { return entry.second->ended; });
}

void PhysicsWorld::EndPairsOf(Collider& c) {
    bool any = false;
    // Snapshot: an exit handler may end more pairs.
    const std::vector<ContactPair*> snapshot = pairOrder_;
    for (ContactPair* p : snapshot) {
        if (p->ended || (p->a != &c && p->b != &c))
            continue;
        p->ended = true;
        any = true;
        // Something resting on this collider may be asleep on it.
        if (const ColliderRecord* other = RecordOf(p->a == &c ? *p->b : *p->a); other && other->body)
            other->body->body->activate(true);
        // A pair found this step whose enter is still to come never began for its receivers.
        if (!p->fresh)
            DeliverPairEvent(*p, p->trigger ? kTriggerExit : kCollisionExit);
    }
    if (any && !delivering_) {
        std::erase_if(pairOrder_, [](const ContactPair* p) { return p->ended; });
        std::erase_if(pairs_, [](const auto& entry) { return entry.second->ended; });
    }
}

} // namespace engine
