#pragma once

// What the physics world's source files share: Bullet's objects, the pair filter, the contact pairs and
// a few pose helpers. Only the physics world includes it.

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BodyRecord.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderRecord.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <vector>

namespace engine::physics {

inline const PhysicsHandle* HandleOf(const btCollisionObject* o) {
    return static_cast<const PhysicsHandle*>(o->getUserPointer());
}

// The compound child a hit or sweep result is on.
inline int ChildIndexOf(const btCollisionWorld::LocalShapeInfo* info) {
    return info ? info->m_triangleIndex : -1;
}

inline int GroupOf(int layer) {
    return static_cast<int>(1u << layer);
}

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

// A transform's world pose, read and written through the local one for a root (which is exact).
inline void SetWorldPose(Transform& t, const glm::vec3& p, const glm::quat& q) {
    if (!t.Parent()) {
        t.SetLocalPosition(p);
        t.SetLocalRotation(q);
    } else {
        t.SetPosition(p);
        t.SetRotation(q);
    }
}

inline void ReadWorldPose(const Transform& t, glm::vec3& p, glm::quat& q) {
    if (!t.Parent()) {
        p = t.LocalPosition();
        q = t.LocalRotation();
    } else {
        p = t.Position();
        q = t.Rotation();
    }
}

inline int DepthOf(const SceneObject& o) {
    int depth = 0;
    for (const SceneObject* p = o.Parent(); p; p = p->Parent())
        ++depth;
    return depth;
}

template <class T> void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

enum PairEvent { kTriggerEnter, kTriggerExit, kCollisionEnter, kCollisionStay, kCollisionExit };

} // namespace engine::physics

namespace engine {

struct PhysicsWorld::Impl {
    // Pairs of moved leaves are found in one pass over the trees per step rather than leaf by leaf as
    // each moves: a volley's cloud of arrows moves together, and per-leaf queries walk it again each time.
    Impl() {
        broadphase.m_deferedcollide = true;
        broadphase.m_cupdates = 100;
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    physics::PairFilter filter;
    btEmptyShape emptyShape;
    // Triggers riding on continuous bodies, with their pose before the step.
    struct Sweep {
        ColliderRecord* trigger;
        btTransform from;
    };
    std::vector<Sweep> sweeps;
};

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

inline BodyRecord* PhysicsWorld::RecordOf(const RigidBody& b) {
    return b.record_;
}

inline ColliderRecord* PhysicsWorld::RecordOf(const Collider& c) {
    return c.record_;
}

inline bool PhysicsWorld::Has(const RigidBody& b) const {
    return b.record_ && &b.record_->world == this;
}

} // namespace engine
