// The physics world's queries: ray casts, sphere casts and overlaps with a layer mask.
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using namespace physics;
using bullet::ToBt;
using bullet::ToGlm;

namespace {

// An unbounded cast stops here; Bullet's precision is gone long before.
constexpr float kMaxCastDistance = 1e4f;

// What a cast may report.
struct QueryFilter {
    LayerMask mask;
    QueryTriggers triggers;

    // This is the final verdict on one collider and it takes null, which counts as a refusal. The
    // layer is read from the owning object at query time rather than from Bullet's proxy masks, so
    // a query does not depend on RefreshFilters having run.
    bool Accepts(const Collider* c) const {
        return c && c->IsActiveAndEnabled() && !c->IsMarkedForDestruction() &&
               (triggers == QueryTriggers::Include || !c->IsTrigger()) && mask.Contains(c->Owner().Layer());
    }
    // Before the exact test: a body's own object is decided per compound child afterwards.
    bool MayAccept(const btBroadphaseProxy* proxy) const {
        // Returning false without a handle matters later: the addSingleResult callbacks
        // dereference HandleOf unchecked and rely on such objects having been screened out here.
        const PhysicsHandle* h = HandleOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!h)
            return false;
        // A handle with a collider can be judged now. One without stands for a body whose solids
        // may sit on different layers, so it passes if it has any solid at all, and Accepts then
        // judges the child that was hit.
        return h->collider ? Accepts(h->collider) : h->solids && !h->solids->empty();
    }
};

// Keeps the nearest accepted hit. Bullet clips the rest of the ray to the fraction returned by
// addSingleResult, so each accepted hit shortens the search.
struct ClosestRay : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    Collider* collider = nullptr;
    btVector3 normal;

    explicit ClosestRay(QueryFilter f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.MayAccept(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = HandleOf(r.m_collisionObject)->ColliderAt(ChildIndexOf(r.m_localShapeInfo));
        // Returning the unchanged fraction leaves the ray at its present length, so a refused
        // collider does not hide an accepted one behind it.
        if (!filter.Accepts(c))
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        // Bullet says whether the normal is already in world space. If it is not, only the
        // object's rotation is applied, because a direction must not be shifted by the position.
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// Collects hits instead of narrowing them down. m_closestHitFraction is never lowered and keeps
// its starting value of 1, so Bullet goes on reporting colliders behind those already found.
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

// The sweep counterpart of ClosestRay: it shortens the sweep with each accepted hit, but also
// records the contact point, which cannot be derived from the fraction alone.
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
        // Despite its name, Bullet fills this member in world space for convex sweeps, so it needs
        // no transform, unlike the normal.
        point = r.m_hitPointLocal;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// Gathers distinct colliders from a contact test. Bullet calls back per contact point, so one
// collider may turn up several times, and the linear search in found keeps it to one entry.
struct Overlaps : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    const btCollisionObject* probe;
    std::vector<Collider*> found;

    Overlaps(QueryFilter f, const btCollisionObject* p) : filter(f), probe(p) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.MayAccept(proxy); }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* a, int, int indexA,
                             const btCollisionObjectWrapper* b, int, int indexB) override {
        // Bullet may hand over the probe as either of the two objects. The child index has to come
        // from the same side as the other object, or the wrong collider of a compound would be
        // looked up.
        const bool aIsProbe = a->getCollisionObject() == probe;
        const btCollisionObject* other = aIsProbe ? b->getCollisionObject() : a->getCollisionObject();
        Collider* c = HandleOf(other)->ColliderAt(aIsProbe ? indexB : indexA);
        if (filter.Accepts(c) && std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
        return 0;
    }
};

} // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, LayerMask mask, QueryTriggers triggers) {
    const float length = glm::length(direction);
    // The negated comparisons also turn away NaN, which a plain test for <= 0 would let through.
    if (!(length > 0.f) || !(maxDistance > 0.f))
        return false;
    Flush();
    // The default maxDistance is infinity, which would give an unusable end point, so the cast is
    // cut to 10000 units.
    const float distance = std::min(maxDistance, kMaxCastDistance);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + direction / length * distance);
    ClosestRay result(QueryFilter{mask, triggers});
    impl_->world.rayTest(from, to, result);
    // On a miss the function returns before touching hit, so the caller's values stay as they
    // were.
    if (!result.collider)
        return false;
    hit.collider = result.collider;
    // The fraction refers to the clamped length, not to maxDistance. With maxDistance 50 and a
    // fraction of 0.25 the distance is 12.5; with infinity it would be 2500.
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
    // Bullet reports hits in no useful order. Equal fractions are ordered by instance id, so the
    // result does not depend on the broadphase's traversal.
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
    // The rotations are identity because a sphere looks the same from every side. The fraction
    // measures the travel of its centre: a sphere of radius 1 cast at a wall 10 units away gives a
    // distance of about 9, while the point lies on the wall.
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
    // The probe is never added to the world; contactTest takes it directly. It and its shape only
    // need to live until that call returns.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    Overlaps result(QueryFilter{mask, triggers}, &probe);
    impl_->world.contactTest(&probe, result);
    std::sort(result.found.begin(), result.found.end(),
              [](const Collider* x, const Collider* y) { return x->InstanceId() < y->InstanceId(); });
    // A member of a local variable is not moved implicitly on return, so without std::move the
    // vector would be copied.
    return std::move(result.found);
}

} // namespace engine
