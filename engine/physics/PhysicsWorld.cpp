#include "engine/physics/PhysicsWorld.h"

#include "engine/core/ContentPath.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

using bullet::ToBt;
using bullet::ToGlm;

namespace {

// Shapes closer than this count as touching, so a body resting on another does not flicker between
// touching and not as the solver settles it.
constexpr float kContactOffset = 0.01f;
// Continuous bodies are swept every step, with a sphere of this fraction of their bounding radius.
constexpr float kCcdMotionThreshold = 1e-7f;
constexpr float kCcdSweptSphereFraction = 0.2f;
// An unbounded cast stops here; Bullet's precision is gone long before.
constexpr float kMaxCastDistance = 1e4f;

const PhysicsHandle* HandleOf(const btCollisionObject* o) {
    return static_cast<const PhysicsHandle*>(o->getUserPointer());
}

int GroupOf(int layer) {
    return static_cast<int>(1u << layer);
}

// What a cast may report.
struct QueryFilter {
    LayerMask mask;
    QueryTriggers triggers;

    bool Accepts(const Collider* c) const {
        return c && c->IsActiveAndEnabled() && !c->IsMarkedForDestruction() &&
               (triggers == QueryTriggers::Include || !c->IsTrigger()) && mask.Contains(c->Owner().Layer());
    }
    // Before the exact test: a body's own object is decided per compound child afterwards.
    bool MayAccept(const btBroadphaseProxy* proxy) const {
        const PhysicsHandle* h = HandleOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!h)
            return false;
        return h->collider ? Accepts(h->collider) : h->solids && !h->solids->empty();
    }
};

int ChildIndexOf(const btCollisionWorld::LocalShapeInfo* info) {
    return info ? info->m_triangleIndex : -1;
}

struct ClosestRay : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    Collider* collider = nullptr;
    btVector3 normal;

    explicit ClosestRay(QueryFilter f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.MayAccept(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = HandleOf(r.m_collisionObject)->ColliderAt(ChildIndexOf(r.m_localShapeInfo));
        if (!filter.Accepts(c))
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

struct AllRay : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    struct Hit {
        Collider* collider;
        btScalar fraction;
        btVector3 normal;
    };
    std::vector<Hit> hits;

    explicit AllRay(QueryFilter f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.MayAccept(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = HandleOf(r.m_collisionObject)->ColliderAt(ChildIndexOf(r.m_localShapeInfo));
        if (!filter.Accepts(c))
            return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits.push_back({c, r.m_hitFraction, n});
        return m_closestHitFraction;
    }
};

struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
    QueryFilter filter;
    Collider* collider = nullptr;
    btVector3 point, normal;

    explicit ClosestSweep(QueryFilter f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.MayAccept(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        Collider* c = HandleOf(r.m_hitCollisionObject)->ColliderAt(ChildIndexOf(r.m_localShapeInfo));
        // A shape the sphere starts in has no point of first contact.
        if (!filter.Accepts(c) || r.m_hitFraction <= 0.f)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        collider = c;
        point = r.m_hitPointLocal;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

struct Overlaps : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    const btCollisionObject* probe;
    std::vector<Collider*> found;

    Overlaps(QueryFilter f, const btCollisionObject* p) : filter(f), probe(p) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.MayAccept(proxy); }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* a, int, int indexA,
                             const btCollisionObjectWrapper* b, int, int indexB) override {
        const bool aIsProbe = a->getCollisionObject() == probe;
        const btCollisionObject* other = aIsProbe ? b->getCollisionObject() : a->getCollisionObject();
        Collider* c = HandleOf(other)->ColliderAt(aIsProbe ? indexB : indexA);
        if (filter.Accepts(c) && std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
        return 0;
    }
};

// Which pairs Bullet looks at: the layer matrix (in the proxies' groups and masks), never two parts of
// one body, never two things that do not move, and never a solid pair without a dynamic body in it.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const PhysicsHandle* h0 = HandleOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const PhysicsHandle* h1 = HandleOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!h0 || !h1)
            return true; // Bullet's own objects (the CCD sweeps)
        if (h0->body && h0->body == h1->body)
            return false;
        if (!h0->moving && !h1->moving)
            return false;
        return h0->trigger || h1->trigger || h0->dynamic || h1->dynamic;
    }
};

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

void SetWorldPose(Transform& t, const glm::vec3& p, const glm::quat& q) {
    if (!t.Parent()) {
        t.SetLocalPosition(p);
        t.SetLocalRotation(q);
    } else {
        t.SetPosition(p);
        t.SetRotation(q);
    }
}

void ReadWorldPose(const Transform& t, glm::vec3& p, glm::quat& q) {
    if (!t.Parent()) {
        p = t.LocalPosition();
        q = t.LocalRotation();
    } else {
        p = t.Position();
        q = t.Rotation();
    }
}

int DepthOf(const SceneObject& o) {
    int depth = 0;
    for (const SceneObject* p = o.Parent(); p; p = p->Parent())
        ++depth;
    return depth;
}

template <class T> void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

} // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    PairFilter filter;
    btEmptyShape emptyShape;
    // Triggers riding on continuous bodies, with their pose before the step.
    struct Sweep {
        Collider* trigger;
        btTransform from;
    };
    std::vector<Sweep> sweeps;
};

enum PairEvent { kTriggerEnter, kTriggerExit, kCollisionEnter, kCollisionStay, kCollisionExit };

struct PhysicsWorld::ContactPair {
    Collider* a = nullptr; // the lower instance id
    Collider* b = nullptr;
    uint64_t serial = 0;
    bool trigger = false;
    bool touched = false;
    bool fresh = true;
    // When in its first step the contact began, as a fraction of the step: 1 unless a sweep saw it.
    float began = 1.f;
    bool ended = false;
    std::vector<ContactPoint> points; // seen from a: normals point from b toward a
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    collidesWith_.fill(~0u);
    impl_->world.getPairCache()->setOverlapFilterCallback(&impl_->filter);
    impl_->world.setGravity(ToBt(gravity_));
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave before the service goes; whatever is left is taken out of Bullet here.
    for (Joint* j : joints_)
        if (j->constraint_) {
            impl_->world.removeConstraint(j->constraint_.get());
            j->constraint_.reset();
            j->world_ = nullptr;
        }
    for (RigidBody* b : bodies_) {
        if (b->inBullet_)
            impl_->world.removeRigidBody(b->body_.get());
        b->world_ = nullptr;
    }
    for (Collider* c : standalone_)
        if (c->inBullet_)
            impl_->world.removeCollisionObject(c->object_.get());
}

PhysicsWorld& PhysicsWorld::Of(World& world) {
    PhysicsWorld& physics = world.Service<PhysicsWorld>();
    if (!physics.world_)
        physics.Setup(world);
    return physics;
}

PhysicsWorld& PhysicsWorld::Current() {
    return Of(World::Current());
}

btDiscreteDynamicsWorld& PhysicsWorld::BulletWorld() {
    return impl_->world;
}

void PhysicsWorld::Setup(World& world) {
    world_ = &world;
    const Settings& settings = Settings::Of(world);
    const std::filesystem::path file = ContentPath::File(world.ContentDir(), Settings::kPath);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
    if (document.is_object())
        if (auto it = document.find("collisionMatrix"); it != document.end())
            SetCollisionMatrix(ParseCollisionMatrix(*it, settings));
}

std::array<uint32_t, 32> PhysicsWorld::ParseCollisionMatrix(const nlohmann::json& matrix,
                                                            const Settings& settings) {
    std::array<uint32_t, 32> collides;
    collides.fill(~0u);
    const std::string field = "collisionMatrix";
    if (!matrix.is_object())
        throw ContentError(Settings::kPath, "", field, "expected {\"ignore\": [[layer, layer], ...]}");
    for (const auto& [key, value] : matrix.items())
        if (key != "ignore")
            throw ContentError(Settings::kPath, "", field + "." + key, "unknown key (keys: ignore)");
    const auto ignore = matrix.find("ignore");
    if (ignore == matrix.end())
        return collides;
    if (!ignore->is_array())
        throw ContentError(Settings::kPath, "", field + ".ignore", "expected a list of layer pairs");
    for (size_t i = 0; i < ignore->size(); ++i) {
        const std::string at = field + ".ignore[" + std::to_string(i) + "]";
        const nlohmann::json& pair = (*ignore)[i];
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
            throw ContentError(Settings::kPath, "", at, "a pair is two layer names");
        int layers[2];
        for (int k = 0; k < 2; ++k) {
            try {
                layers[k] = settings.IndexOf(pair[k].get<std::string>());
            } catch (const MissingKeyError&) {
                throw ContentError(Settings::kPath, "", at,
                                   "'" + pair[k].get<std::string>() + "' is no layer");
            }
        }
        collides[layers[0]] &= ~(1u << layers[1]);
        collides[layers[1]] &= ~(1u << layers[0]);
    }
    return collides;
}

void PhysicsWorld::SetCollisionMatrix(const std::array<uint32_t, 32>& collidesWith) {
    collidesWith_ = collidesWith;
    filtersDirty_ = dirty_ = true;
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32)
        throw IndexOutOfRangeError("Layers are 0 to 31.");
    if (ignore) {
        collidesWith_[layerA] &= ~(1u << layerB);
        collidesWith_[layerB] &= ~(1u << layerA);
    } else {
        collidesWith_[layerA] |= 1u << layerB;
        collidesWith_[layerB] |= 1u << layerA;
    }
    filtersDirty_ = dirty_ = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32)
        throw IndexOutOfRangeError("Layers are 0 to 31.");
    return !(collidesWith_[layerA] & (1u << layerB));
}

LayerMask PhysicsWorld::CollidesWith(int layer) const {
    return LayerMask(collidesWith_.at(static_cast<size_t>(layer)));
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    gravity_ = gravity;
    impl_->world.setGravity(ToBt(gravity));
    for (RigidBody* b : bodies_)
        if (b->useGravity_ && !b->isKinematic_)
            b->body_->activate(true);
}

void PhysicsWorld::SetSleepThresholds(float linear, float angular) {
    linearSleep_ = linear;
    angularSleep_ = angular;
    for (RigidBody* b : bodies_)
        b->body_->setSleepingThresholds(linear, angular);
}

// ---- Membership ----

RigidBody* PhysicsWorld::BodyFor(Collider& c) const {
    for (SceneObject* o = &c.Owner(); o; o = o->Parent())
        for (const auto& component : o->Components())
            if (auto* b = dynamic_cast<RigidBody*>(component.get()); b && b->world_ == this)
                return b;
    return nullptr;
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.world_)
        return;
    c.world_ = this;
    c.builtScale_ = glm::abs(c.GetTransform().LossyScale());
    c.shape_ = c.MakeShape(c.builtScale_);
    Attach(c, BodyFor(c));
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    if (c.world_ != this)
        return;
    EndPairsOf(c);
    Detach(c);
    c.shape_.reset();
    c.world_ = nullptr;
}

void PhysicsWorld::ColliderChanged(Collider& c) {
    // Whatever changed (size, centre, trigger, material), the collider is taken out and put back; a
    // collider that stops or starts being a trigger ends its contacts first.
    RigidBody* body = c.body_;
    if (c.handle_.trigger != c.isTrigger_)
        EndPairsOf(c);
    Detach(c);
    c.builtScale_ = glm::abs(c.GetTransform().LossyScale());
    c.shape_ = c.MakeShape(c.builtScale_);
    Attach(c, body && body->world_ == this ? body : BodyFor(c));
}

void PhysicsWorld::Reattach(Collider& c) {
    RigidBody* body = BodyFor(c);
    if (body == c.body_) {
        if (body && !c.isTrigger_ && &c.Owner() != &body->Owner())
            ColliderChanged(c); // moved within its body: a new local pose
        return;
    }
    Detach(c);
    Attach(c, body);
}

void PhysicsWorld::ReattachSubtree(SceneObject& root) {
    root.Walk([&](SceneObject& o) {
        for (const auto& component : o.Components()) {
            if (auto* c = dynamic_cast<Collider*>(component.get()); c && c->world_ == this)
                Reattach(*c);
            else if (auto* b = dynamic_cast<RigidBody*>(component.get()); b && b->world_ == this) {
                b->depth_ = DepthOf(o);
                bodiesUnsorted_ = true;
            }
        }
    });
}

void PhysicsWorld::Attach(Collider& c, RigidBody* body) {
    c.body_ = body;
    c.handle_ = PhysicsHandle{};
    c.handle_.trigger = c.isTrigger_;
    if (body) {
        const Transform& t = c.GetTransform();
        if (&c.Owner() == &body->Owner()) {
            c.localPosition_ = c.center_ * t.LossyScale();
            c.localRotation_ = glm::quat(1, 0, 0, 0);
        } else {
            glm::vec3 p;
            glm::quat q;
            c.WorldPose(p, q);
            const glm::quat inverse = glm::inverse(body->GetTransform().Rotation());
            c.localPosition_ = inverse * (p - body->GetTransform().Position());
            c.localRotation_ = inverse * q;
        }
    }
    if (body && !c.isTrigger_) {
        body->colliders_.push_back(&c);
        BodyChanged(*body);
        return;
    }
    // Static colliders and triggers get a Bullet object of their own.
    c.handle_.collider = &c;
    c.handle_.body = body;
    c.handle_.moving = body != nullptr;
    c.object_ = std::make_unique<btCollisionObject>();
    c.object_->setCollisionShape(c.shape_.get());
    c.object_->setUserPointer(&c.handle_);
    c.object_->setFriction(c.material_.friction);
    c.object_->setRestitution(c.material_.bounciness);
    int flags = body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger_)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object_->setCollisionFlags(flags);
    if (body) {
        body->triggers_.push_back(&c);
        c.object_->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Like Bullet's static bodies: asleep, so it is only tested against things that move.
        c.object_->forceActivationState(ISLAND_SLEEPING);
    }
    PlaceStandalone(c);
    c.filterLayer_ = c.Owner().Layer();
    impl_->world.addCollisionObject(c.object_.get(), GroupOf(c.filterLayer_),
                                    static_cast<int>(collidesWith_[c.filterLayer_]));
    c.inBullet_ = true;
    standalone_.push_back(&c);
}

void PhysicsWorld::Detach(Collider& c) {
    if (c.object_) {
        if (c.inBullet_)
            impl_->world.removeCollisionObject(c.object_.get());
        c.inBullet_ = false;
        c.object_.reset();
        Erase(standalone_, &c);
        if (c.body_)
            Erase(c.body_->triggers_, &c);
    } else if (c.body_) {
        Erase(c.body_->colliders_, &c);
        // The body's Bullet shape refers to this collider's shape: out of Bullet until it is rebuilt.
        if (c.body_->inBullet_) {
            impl_->world.removeRigidBody(c.body_->body_.get());
            c.body_->inBullet_ = false;
        }
        BodyChanged(*c.body_);
    }
    c.body_ = nullptr;
    c.childIndex_ = -1;
}

void PhysicsWorld::PlaceStandalone(Collider& c) {
    btTransform pose;
    if (c.body_) {
        pose = c.body_->body_->getWorldTransform() * ToBt(c.localPosition_, c.localRotation_);
    } else {
        glm::vec3 p;
        glm::quat q;
        c.WorldPose(p, q);
        pose = ToBt(p, q);
    }
    c.object_->setWorldTransform(pose);
    c.object_->setInterpolationWorldTransform(pose);
    if (c.inBullet_)
        impl_->world.updateSingleAabb(c.object_.get());
}

void PhysicsWorld::AddBody(RigidBody& b) {
    if (b.world_)
        return;
    b.world_ = this;
    glm::vec3 p;
    glm::quat q;
    ReadWorldPose(b.GetTransform(), p, q);
    b.writtenPosition_ = b.previousPosition_ = p;
    b.writtenRotation_ = b.previousRotation_ = q;
    btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, &impl_->emptyShape);
    b.body_ = std::make_unique<btRigidBody>(info);
    b.body_->setWorldTransform(ToBt(p, q));
    b.body_->setInterpolationWorldTransform(ToBt(p, q));
    b.handle_ = PhysicsHandle{};
    b.body_->setUserPointer(&b.handle_);
    b.depth_ = DepthOf(b.Owner());
    b.sleepWritten_ = false;
    bodies_.push_back(&b);
    bodiesUnsorted_ = true;
    BodyChanged(b);
    // Colliders below it that were static or on a body further up now move with it.
    b.Owner().Walk([&](SceneObject& o) {
        for (const auto& component : o.Components())
            if (auto* c = dynamic_cast<Collider*>(component.get());
                c && c->world_ == this && c->body_ != &b && BodyFor(*c) == &b) {
                Detach(*c);
                Attach(*c, &b);
            }
    });
    jointsDirty_ = true;
}

void PhysicsWorld::RemoveBody(RigidBody& b) {
    if (b.world_ != this)
        return;
    for (Joint* j : joints_)
        if (j->constraint_ && (j->bodyA_ == &b || j->bodyB_ == &b))
            DropConstraint(*j);
    jointsDirty_ = dirty_ = true;
    b.world_ = nullptr; // BodyFor no longer finds it
    std::vector<Collider*> riders = b.colliders_;
    riders.insert(riders.end(), b.triggers_.begin(), b.triggers_.end());
    for (Collider* c : riders) {
        Detach(*c);
        Attach(*c, BodyFor(*c));
    }
    if (b.inBullet_)
        impl_->world.removeRigidBody(b.body_.get());
    b.inBullet_ = false;
    b.body_.reset();
    b.compound_.reset();
    b.dirty_ = false;
    Erase(bodies_, &b);
    Erase(dirtyBodies_, &b);
}

void PhysicsWorld::BodyChanged(RigidBody& b) {
    if (b.world_ != this || b.dirty_)
        return;
    b.dirty_ = true;
    dirtyBodies_.push_back(&b);
    dirty_ = true;
}

void PhysicsWorld::AddJoint(Joint& j) {
    if (j.world_)
        return;
    j.world_ = this;
    joints_.push_back(&j);
    jointsDirty_ = dirty_ = true;
}

void PhysicsWorld::DropConstraint(Joint& j) {
    if (!j.constraint_)
        return;
    impl_->world.removeConstraint(j.constraint_.get());
    j.constraint_.reset();
    // What the joint held may have fallen asleep hanging from it.
    for (RigidBody* b : {j.bodyA_, j.bodyB_})
        if (b && b->body_)
            b->body_->activate(true);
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
    DropConstraint(j);
    jointsDirty_ = dirty_ = true;
}

// ---- Building Bullet's side ----

void PhysicsWorld::Flush() {
    if (!dirty_ && !jointsDirty_)
        return;
    dirty_ = false;
    // Rebuilding may dirty nothing new, but take the list first all the same.
    std::vector<RigidBody*> bodies;
    bodies.swap(dirtyBodies_);
    for (RigidBody* b : bodies) {
        b->dirty_ = false;
        RebuildBody(*b);
    }
    if (jointsDirty_)
        RefreshJoints();
}

void PhysicsWorld::RefreshFilters() {
    if (filtersDirty_) {
        filtersDirty_ = false;
        for (RigidBody* b : bodies_)
            b->filterLayer_ = -1;
        for (Collider* c : standalone_)
            c->filterLayer_ = -1;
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
    for (RigidBody* b : bodies_)
        if (b->inBullet_)
            refresh(b->body_.get(), b->filterLayer_, b->Owner().Layer(), !b->colliders_.empty());
    for (Collider* c : standalone_)
        if (c->inBullet_)
            refresh(c->object_.get(), c->filterLayer_, c->Owner().Layer(), true);
}

void PhysicsWorld::RebuildBody(RigidBody& b) {
    btRigidBody& rb = *b.body_;
    if (b.inBullet_) {
        impl_->world.removeRigidBody(&rb);
        b.inBullet_ = false;
    }
    b.compound_.reset();
    btCollisionShape* shape = &impl_->emptyShape;
    if (b.colliders_.size() == 1 && &b.colliders_[0]->Owner() == &b.Owner() &&
        b.colliders_[0]->center_ == glm::vec3(0.f)) {
        shape = b.colliders_[0]->shape_.get();
        b.colliders_[0]->childIndex_ = 0;
    } else if (!b.colliders_.empty()) {
        auto compound = std::make_unique<btCompoundShape>(b.colliders_.size() > 8);
        for (size_t i = 0; i < b.colliders_.size(); ++i) {
            Collider& c = *b.colliders_[i];
            compound->addChildShape(ToBt(c.localPosition_, c.localRotation_), c.shape_.get());
            c.childIndex_ = static_cast<int>(i);
        }
        shape = compound.get();
        b.compound_ = std::move(compound);
    }
    rb.setCollisionShape(shape);

    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.isKinematic_) {
        rb.setMassProps(0.f, btVector3(0, 0, 0));
        // setMassProps(0) marks the body static, which would keep Bullet from moving it kinematically.
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb.setCollisionFlags(flags);
        const float mass = std::max(b.mass_, 1e-7f);
        btVector3 inertia(0, 0, 0);
        if (shape != &impl_->emptyShape)
            shape->calculateLocalInertia(mass, inertia);
        else
            inertia = btVector3(1, 1, 1) * (0.1f * mass); // a ball of half a metre
        rb.setMassProps(mass, inertia);
        if (rb.getActivationState() == DISABLE_DEACTIVATION)
            rb.forceActivationState(ACTIVE_TAG);
        rb.activate(true);
    }
    rb.updateInertiaTensor();
    if (!b.colliders_.empty()) {
        rb.setFriction(b.colliders_[0]->material_.friction);
        rb.setRestitution(b.colliders_[0]->material_.bounciness);
    }
    rb.setDamping(1.f - std::exp(-std::max(b.drag_, 0.f)), 1.f - std::exp(-std::max(b.angularDrag_, 0.f)));
    rb.setSleepingThresholds(linearSleep_, angularSleep_);
    const RigidbodyConstraints k = b.constraints_;
    rb.setLinearFactor(btVector3(HasConstraint(k, RigidbodyConstraints::FreezePositionX) ? 0.f : 1.f,
                                 HasConstraint(k, RigidbodyConstraints::FreezePositionY) ? 0.f : 1.f,
                                 HasConstraint(k, RigidbodyConstraints::FreezePositionZ) ? 0.f : 1.f));
    rb.setAngularFactor(btVector3(HasConstraint(k, RigidbodyConstraints::FreezeRotationX) ? 0.f : 1.f,
                                  HasConstraint(k, RigidbodyConstraints::FreezeRotationY) ? 0.f : 1.f,
                                  HasConstraint(k, RigidbodyConstraints::FreezeRotationZ) ? 0.f : 1.f));
    if (b.collisionDetection_ != CollisionDetectionMode::Discrete && shape != &impl_->emptyShape) {
        btVector3 center;
        btScalar radius;
        shape->getBoundingSphere(center, radius);
        rb.setCcdMotionThreshold(kCcdMotionThreshold);
        rb.setCcdSweptSphereRadius(kCcdSweptSphereFraction * radius);
    } else {
        rb.setCcdMotionThreshold(0.f);
        rb.setCcdSweptSphereRadius(0.f);
    }
    if (b.useGravity_)
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);

    b.handle_.body = &b;
    b.handle_.collider = nullptr;
    b.handle_.moving = true;
    b.handle_.dynamic = !b.isKinematic_;
    b.handle_.trigger = false;
    b.handle_.solids = &b.colliders_;
    b.filterLayer_ = b.Owner().Layer();
    const bool collides = !b.colliders_.empty();
    impl_->world.addRigidBody(&rb, collides ? GroupOf(b.filterLayer_) : 0,
                              collides ? static_cast<int>(collidesWith_[b.filterLayer_]) : 0);
    if (!b.useGravity_ || b.isKinematic_)
        rb.setGravity(btVector3(0, 0, 0));
    if (b.isKinematic_)
        rb.forceActivationState(DISABLE_DEACTIVATION);
    b.inBullet_ = true;
    jointsDirty_ = true;
}

void PhysicsWorld::RefreshJoints() {
    jointsDirty_ = false;
    for (Joint* j : joints_) {
        if (j->constraint_)
            continue;
        RigidBody* a = nullptr;
        for (RigidBody* candidate : j->Owner().GetComponents<RigidBody>())
            if (candidate->world_ == this && candidate->inBullet_)
                a = candidate;
        RigidBody* b = j->connectedBody_.Get();
        if (!a || (b && (b->world_ != this || !b->inBullet_)) || a == b)
            continue; // waits for its bodies
        // The joint's frame in world space now, seen from each body where it will step from: a body
        // whose object was moved since the last step (a clone placed after it was made) is pushed there
        // before the step, and a frame taken from its old pose would put the pivot that far away.
        const Transform& t = j->GetTransform();
        const btTransform world = ToBt(t.TransformPoint(j->anchor_), t.Rotation() * j->FrameRotation());
        auto poseOf = [](const RigidBody& body) {
            glm::vec3 p;
            glm::quat q;
            ReadWorldPose(body.GetTransform(), p, q);
            if (p != body.writtenPosition_ || q != body.writtenRotation_)
                return ToBt(p, q);
            return body.body_->getWorldTransform();
        };
        const btTransform frameA = poseOf(*a).inverse() * world;
        const btTransform frameB = b ? poseOf(*b).inverse() * world : world;
        j->constraint_ = j->MakeConstraint(*a->body_, b ? b->body_.get() : nullptr, frameA, frameB);
        j->bodyA_ = a;
        j->bodyB_ = b;
        impl_->world.addConstraint(j->constraint_.get(), !j->enableCollision_);
    }
}

void PhysicsWorld::SortBodies() {
    bodiesUnsorted_ = false;
    std::stable_sort(bodies_.begin(), bodies_.end(),
                     [](const RigidBody* x, const RigidBody* y) { return x->depth_ < y->depth_; });
}

// ---- The step ----

void PhysicsWorld::OnFrameBegin(World& world) {
    interpolationTime_ += world.GetTime().deltaTime;
}

void PhysicsWorld::OnPhysicsStep(World& world, float fixedDeltaTime) {
    if (!world_)
        Setup(world);
    Flush();
    PushTransforms();
    RefreshFilters();
    RecordSweepStarts();
    impl_->world.stepSimulation(fixedDeltaTime, 0, fixedDeltaTime);
    ++stepCount_;
    lastStep_ = fixedDeltaTime;
    interpolationTime_ = std::max(0.0, interpolationTime_ - fixedDeltaTime);
    WriteBack();
    GatherContacts();
    DeliverContacts(world);
}

void PhysicsWorld::PushTransforms() {
    if (bodiesUnsorted_)
        SortBodies();
    for (RigidBody* b : bodies_) {
        btRigidBody& rb = *b->body_;
        Transform& t = b->GetTransform();
        b->movedKinematically_ = false;
        bool moved = false;
        btTransform target = rb.getWorldTransform();
        if (b->hasMovePosition_ || b->hasMoveRotation_) {
            if (b->hasMovePosition_)
                target.setOrigin(ToBt(b->movePosition_));
            if (b->hasMoveRotation_)
                target.setRotation(ToBt(b->moveRotation_));
            b->hasMovePosition_ = b->hasMoveRotation_ = false;
            moved = true;
            b->movedKinematically_ = b->isKinematic_;
        } else if (t.HasChanged()) {
            glm::vec3 p;
            glm::quat q;
            ReadWorldPose(t, p, q);
            if (p != b->writtenPosition_ || q != b->writtenRotation_) {
                target = ToBt(p, q);
                b->writtenPosition_ = p;
                b->writtenRotation_ = q;
                moved = true;
            }
            const std::vector<Collider*> colliders = b->colliders_;
            for (Collider* c : colliders)
                if (glm::abs(c->GetTransform().LossyScale()) != c->builtScale_)
                    ColliderChanged(*c);
        }
        // Colliders on child objects may have been moved relative to the body.
        if (b->compound_) {
            const std::vector<Collider*> colliders = b->colliders_;
            for (Collider* c : colliders) {
                Transform& ct = c->GetTransform();
                if (&c->Owner() == &b->Owner() || !ct.HasChanged())
                    continue;
                ct.ClearChanged();
                glm::vec3 p;
                glm::quat q;
                c->WorldPose(p, q);
                const glm::quat inverse = glm::inverse(t.Rotation());
                const glm::vec3 local = inverse * (p - t.Position());
                if (glm::length(local - c->localPosition_) > 1e-5f ||
                    std::abs(glm::dot(inverse * q, c->localRotation_)) < 1.f - 1e-6f)
                    ColliderChanged(*c);
            }
        }
        if (b->dirty_) {
            Erase(dirtyBodies_, b);
            b->dirty_ = false;
            RebuildBody(*b);
        }
        if (moved) {
            rb.setWorldTransform(target);
            if (!b->isKinematic_) {
                // A teleport: no sweep from the old place, and it does not sleep through being moved.
                rb.setInterpolationWorldTransform(target);
                rb.activate(true);
            }
            b->sleepWritten_ = false;
        }
        t.ClearChanged();
        b->stepStartVelocity_ = ToGlm(rb.getLinearVelocity());
        if (b->interpolation_ == RigidbodyInterpolation::Interpolate) {
            b->previousPosition_ = ToGlm(rb.getWorldTransform().getOrigin());
            b->previousRotation_ = ToGlm(rb.getWorldTransform().getRotation());
        }
    }
    for (size_t i = 0; i < standalone_.size(); ++i) {
        Collider& c = *standalone_[i];
        Transform& t = c.GetTransform();
        if (!c.body_ && t.HasChanged()) {
            if (glm::abs(t.LossyScale()) != c.builtScale_) {
                ColliderChanged(c); // replaces it in the list, placed where it is now
                --i;
                continue;
            }
            PlaceStandalone(c);
        } else if (c.body_) {
            PlaceStandalone(c);
        }
        t.ClearChanged();
    }
}

void PhysicsWorld::WriteBack() {
    for (RigidBody* b : bodies_) {
        if (b->isKinematic_ && !b->movedKinematically_)
            continue;
        btRigidBody& rb = *b->body_;
        Transform& t = b->GetTransform();
        const bool asleep = !rb.isActive();
        // A sleeping body is written once more after it falls asleep, and again when a parent moved it.
        if (asleep && b->sleepWritten_ && !t.HasChanged())
            continue;
        b->sleepWritten_ = asleep;
        const btTransform& pose = rb.getWorldTransform();
        SetWorldPose(t, ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
        ReadWorldPose(t, b->writtenPosition_, b->writtenRotation_);
        t.ClearChanged();
    }
    for (Collider* c : standalone_)
        if (c->body_)
            PlaceStandalone(*c);
}

void PhysicsWorld::OnInput(World& world) {
    const float alpha =
        lastStep_ > 0.f ? static_cast<float>(std::clamp(interpolationTime_ / lastStep_, 0.0, 1.0)) : 1.f;
    for (RigidBody* b : bodies_) {
        if (b->interpolation_ != RigidbodyInterpolation::Interpolate || b->isKinematic_ ||
            !b->body_->isActive())
            continue;
        const btTransform& pose = b->body_->getWorldTransform();
        const glm::vec3 p = glm::mix(b->previousPosition_, ToGlm(pose.getOrigin()), alpha);
        const glm::quat q = glm::slerp(b->previousRotation_, ToGlm(pose.getRotation()), alpha);
        Transform& t = b->GetTransform();
        SetWorldPose(t, p, q);
        ReadWorldPose(t, b->writtenPosition_, b->writtenRotation_);
    }
}

// ---- Contacts ----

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
    for (Collider* c : standalone_)
        if (c->isTrigger_ && c->body_ && c->body_->collisionDetection_ != CollisionDetectionMode::Discrete &&
            c->inBullet_ && c->shape_->isConvex())
            sweeps.push_back({c, c->object_->getWorldTransform()});
}

// A trigger on a continuous body meets what its shape passed through during the step, not only what
// it overlaps at the end, so a fast one cannot skip a thin collider between two steps.
void PhysicsWorld::GatherSweptTriggers(std::vector<ContactPair*>& fresh) {
    for (const Impl::Sweep& sweep : impl_->sweeps) {
        Collider& trigger = *sweep.trigger;
        const btTransform& to = trigger.object_->getWorldTransform();
        if ((to.getOrigin() - sweep.from.getOrigin()).length2() == 0.f &&
            to.getRotation().dot(sweep.from.getRotation()) > 1.f - 1e-6f)
            continue;
        btBroadphaseProxy* proxy = trigger.object_->getBroadphaseHandle();
        TriggerSweep result(impl_->filter, proxy);
        result.m_collisionFilterGroup = proxy->m_collisionFilterGroup;
        result.m_collisionFilterMask = proxy->m_collisionFilterMask;
        impl_->world.convexSweepTest(static_cast<const btConvexShape*>(trigger.shape_.get()), sweep.from, to,
                                     result);
        for (const TriggerSweep::Hit& hit : result.found)
            if (hit.collider != &trigger)
                TouchPair(trigger, *hit.collider, true, fresh, hit.fraction);
    }
    impl_->sweeps.clear();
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
            const bool trigger = c0->isTrigger_ || c1->isTrigger_;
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
        const RigidBody* body = c.body_;
        if (!body)
            return glm::vec3(0.f);
        return body->isKinematic_ || kind == kCollisionExit ? body->Velocity() : body->stepStartVelocity_;
    };
    Collision seenByA;
    seenByA.collider = &b;
    seenByA.rigidbody = b.body_;
    seenByA.relativeVelocity = velocity(b) - velocity(a);
    Collision seenByB;
    seenByB.collider = &a;
    seenByB.rigidbody = a.body_;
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
        if (RigidBody* other = (p->a == &c ? p->b : p->a)->body_; other && other->body_)
            other->body_->activate(true);
        // A pair found this step whose enter is still to come never began for its receivers.
        if (!p->fresh)
            DeliverPairEvent(*p, p->trigger ? kTriggerExit : kCollisionExit);
    }
    if (any && !delivering_) {
        std::erase_if(pairOrder_, [](const ContactPair* p) { return p->ended; });
        std::erase_if(pairs_, [](const auto& entry) { return entry.second->ended; });
    }
}

// ---- Casts ----

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, LayerMask mask, QueryTriggers triggers) {
    const float length = glm::length(direction);
    if (!(length > 0.f) || !(maxDistance > 0.f))
        return false;
    Flush();
    const float distance = std::min(maxDistance, kMaxCastDistance);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + direction / length * distance);
    ClosestRay result(QueryFilter{mask, triggers});
    impl_->world.rayTest(from, to, result);
    if (!result.collider)
        return false;
    hit.collider = result.collider;
    hit.distance = result.m_closestHitFraction * distance;
    hit.point = origin + direction / length * hit.distance;
    hit.normal = glm::normalize(ToGlm(result.normal));
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, LayerMask mask, QueryTriggers triggers) {
    std::vector<RaycastHit> hits;
    const float length = glm::length(direction);
    if (!(length > 0.f) || !(maxDistance > 0.f))
        return hits;
    Flush();
    const float distance = std::min(maxDistance, kMaxCastDistance);
    const glm::vec3 unit = direction / length;
    AllRay result(QueryFilter{mask, triggers});
    impl_->world.rayTest(ToBt(origin), ToBt(origin + unit * distance), result);
    std::stable_sort(result.hits.begin(), result.hits.end(), [](const AllRay::Hit& x, const AllRay::Hit& y) {
        return x.fraction != y.fraction ? x.fraction < y.fraction
                                        : x.collider->InstanceId() < y.collider->InstanceId();
    });
    for (const AllRay::Hit& h : result.hits) {
        RaycastHit hit;
        hit.collider = h.collider;
        hit.distance = h.fraction * distance;
        hit.point = origin + unit * hit.distance;
        hit.normal = glm::normalize(ToGlm(h.normal));
        hits.push_back(hit);
    }
    return hits;
}

bool PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                              RaycastHit& hit, float maxDistance, LayerMask mask, QueryTriggers triggers) {
    const float length = glm::length(direction);
    if (!(length > 0.f) || !(maxDistance > 0.f) || !(radius > 0.f))
        return false;
    Flush();
    const float distance = std::min(maxDistance, kMaxCastDistance);
    const glm::vec3 unit = direction / length;
    btSphereShape sphere(radius);
    ClosestSweep result(QueryFilter{mask, triggers});
    impl_->world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), ToBt(origin)),
                                 btTransform(btQuaternion::getIdentity(), ToBt(origin + unit * distance)),
                                 result);
    if (!result.collider)
        return false;
    hit.collider = result.collider;
    hit.distance = result.m_closestHitFraction * distance;
    hit.point = ToGlm(result.point);
    hit.normal = glm::normalize(ToGlm(result.normal));
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, LayerMask mask,
                                                   QueryTriggers triggers) {
    if (!(radius > 0.f))
        return {};
    Flush();
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    Overlaps result(QueryFilter{mask, triggers}, &probe);
    impl_->world.contactTest(&probe, result);
    std::sort(result.found.begin(), result.found.end(),
              [](const Collider* x, const Collider* y) { return x->InstanceId() < y->InstanceId(); });
    return std::move(result.found);
}

} // namespace engine
