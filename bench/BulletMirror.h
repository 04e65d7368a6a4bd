#pragma once

// A bare Bullet world that holds a copy of what another Bullet world holds at one moment: every
// collision object with its shape, pose, velocities, mass, contact and sleep settings and filter, and
// the hinges and cone twists between them. Stepping it times Bullet alone on exactly the bodies of a
// scene. The shapes are copied too, so the mirror can step after the original destroyed its objects.
//
// As a floor it steps Bullet's defaults and nothing more. As the best bare arrangement of the engine's
// own work it also finds pairs deferred, as the engine does, and after each step sweeps every dynamic
// body without contact response (an arrow carrying its trigger) from where it was to where it is,
// against the candidates of its own broadphase pairs: what the engine's trigger sweeps do, written
// straight on Bullet.
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>
#include <memory>
#include <unordered_map>
#include <vector>

namespace volleybench {

// A Bullet dynamics world with Bullet's default parts and nothing of the engine's.
struct BareBulletWorld {
    // Declaration order matters: the world is built last, from pointers to the parts above it, and
    // destroyed first, while they still exist.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
};

class BulletMirror {
public:
    struct Counts {
        int dynamic = 0, kinematic = 0, fixed = 0, triggers = 0, constraints = 0, unmirrored = 0;
        int unmirroredShapes = 0; // shapes of a kind the engine does not make, stood in for by empty ones
        int capsules = 0, boxes = 0, spheres = 0, otherShapes = 0;
    };

    enum class Arrangement { Floor, BestWithSweeps };

    explicit BulletMirror(btDiscreteDynamicsWorld& original, Arrangement arrangement = Arrangement::Floor)
        : sweeps_(arrangement == Arrangement::BestWithSweeps) {
        if (sweeps_) {
            bare_.broadphase.m_deferedcollide = true;
            bare_.broadphase.m_cupdates = 100;
        }
        world_.setGravity(original.getGravity());
        world_.getSolverInfo() = original.getSolverInfo();
        std::vector<std::pair<const btCollisionObject*, btCollisionObject*>> copies;
        const auto& objects = original.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i)
            copies.emplace_back(objects[i], Copy(*objects[i]));
        const auto copyOf = [&](const btRigidBody& body) -> btRigidBody& {
            for (const auto& [from, to] : copies)
                if (from == &body)
                    return *btRigidBody::upcast(to);
            return btTypedConstraint::getFixedBody();
        };
        for (int i = 0; i < original.getNumConstraints(); ++i) {
            btTypedConstraint& c = *original.getConstraint(i);
            btRigidBody& a = copyOf(c.getRigidBodyA());
            btRigidBody& b = copyOf(c.getRigidBodyB());
            std::unique_ptr<btTypedConstraint> copy;
            if (auto* hinge = dynamic_cast<btHingeConstraint*>(&c)) {
                auto made = std::make_unique<btHingeConstraint>(a, b, hinge->getAFrame(), hinge->getBFrame());
                made->setLimit(hinge->getLowerLimit(), hinge->getUpperLimit(), hinge->getLimitSoftness(),
                               hinge->getLimitBiasFactor(), hinge->getLimitRelaxationFactor());
                copy = std::move(made);
            } else if (auto* cone = dynamic_cast<btConeTwistConstraint*>(&c)) {
                auto made =
                    std::make_unique<btConeTwistConstraint>(a, b, cone->getAFrame(), cone->getBFrame());
                made->setLimit(cone->getSwingSpan1(), cone->getSwingSpan2(), cone->getTwistSpan(),
                               cone->getLimitSoftness(), cone->getBiasFactor(), cone->getRelaxationFactor());
                copy = std::move(made);
            } else {
                ++counts_.unmirrored;
                continue;
            }
            world_.addConstraint(copy.get(), LinksBodies(c));
            constraints_.push_back(std::move(copy));
            ++counts_.constraints;
        }
    }

    ~BulletMirror() {
        for (auto& c : constraints_)
            world_.removeConstraint(c.get());
        for (auto& o : objects_)
            world_.removeCollisionObject(o.get());
    }

    const Counts& GetCounts() const { return counts_; }
    // Shapes the sweeps passed through, over all steps: the work the engine's sweeps report as contacts.
    int64_t SweepHits() const { return sweepHits_; }

    void Step(float seconds) {
        if (!sweeps_) {
            world_.stepSimulation(seconds, 0, seconds);
            return;
        }
        swept_.clear();
        for (const auto& o : objects_)
            if (btRigidBody* body = btRigidBody::upcast(o.get());
                body && !body->isStaticOrKinematicObject() && !body->hasContactResponse() &&
                body->getCollisionShape()->isConvex())
                swept_.emplace(body, Swept{body->getWorldTransform(), {}});
        world_.stepSimulation(seconds, 0, seconds);
        const btBroadphasePairArray& pairs =
            bare_.broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            auto* o0 = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
            auto* o1 = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
            if (auto it = swept_.find(o0); it != swept_.end())
                it->second.candidates.push_back(o1);
            if (auto it = swept_.find(o1); it != swept_.end())
                it->second.candidates.push_back(o0);
        }
        for (auto& [object, sweep] : swept_) {
            const auto* shape = static_cast<const btConvexShape*>(object->getCollisionShape());
            HitCounter hits;
            for (btCollisionObject* other : sweep.candidates)
                btCollisionWorld::objectQuerySingle(shape, sweep.from, object->getWorldTransform(), other,
                                                    other->getCollisionShape(), other->getWorldTransform(),
                                                    hits, 0.f);
            sweepHits_ += hits.count;
        }
    }

private:
    struct Swept {
        btTransform from;
        std::vector<btCollisionObject*> candidates;
    };
    // Every shape along the way, not only the nearest.
    struct HitCounter : btCollisionWorld::ConvexResultCallback {
        int64_t count = 0;
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
            if (r.m_hitFraction > 0.f)
                ++count;
            return m_closestHitFraction;
        }
    };

    // Bullet keeps a constraint among its bodies' references only when collisions between them are off.
    static bool LinksBodies(btTypedConstraint& c) {
        // Bullet adds the reference to both bodies or to neither, so searching body A's list is
        // enough.
        btRigidBody& a = c.getRigidBodyA();
        for (int i = 0; i < a.getNumConstraintRefs(); ++i)
            if (a.getConstraintRef(i) == &c)
                return true;
        return false;
    }

    void CountShape(const btCollisionShape* shape) {
        switch (shape->getShapeType()) {
        case CAPSULE_SHAPE_PROXYTYPE:
            ++counts_.capsules;
            break;
        case BOX_SHAPE_PROXYTYPE:
            ++counts_.boxes;
            break;
        case SPHERE_SHAPE_PROXYTYPE:
            ++counts_.spheres;
            break;
        default:
            ++counts_.otherShapes;
            break;
        }
    }

    // A shape of the mirror's own, like the original: the engine makes spheres, boxes, capsules, convex
    // hulls, compounds of them and empty shapes.
    btCollisionShape* CopyShape(const btCollisionShape& from) {
        std::unique_ptr<btCollisionShape> copy;
        switch (from.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            copy = std::make_unique<btSphereShape>(static_cast<const btSphereShape&>(from).getRadius());
            break;
        case BOX_SHAPE_PROXYTYPE: {
            const auto& box = static_cast<const btBoxShape&>(from);
            copy = std::make_unique<btBoxShape>(box.getHalfExtentsWithMargin());
            break;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(from);
            const btScalar radius = capsule.getRadius(), height = 2 * capsule.getHalfHeight();
            if (capsule.getUpAxis() == 0)
                copy = std::make_unique<btCapsuleShapeX>(radius, height);
            else if (capsule.getUpAxis() == 2)
                copy = std::make_unique<btCapsuleShapeZ>(radius, height);
            else
                copy = std::make_unique<btCapsuleShape>(radius, height);
            break;
        }
        case CONVEX_HULL_SHAPE_PROXYTYPE: {
            const auto& hull = static_cast<const btConvexHullShape&>(from);
            copy = std::make_unique<btConvexHullShape>(&hull.getUnscaledPoints()->x(), hull.getNumPoints());
            break;
        }
        case COMPOUND_SHAPE_PROXYTYPE: {
            const auto& compound = static_cast<const btCompoundShape&>(from);
            auto made = std::make_unique<btCompoundShape>(compound.getDynamicAabbTree() != nullptr);
            for (int i = 0; i < compound.getNumChildShapes(); ++i)
                made->addChildShape(compound.getChildTransform(i), CopyShape(*compound.getChildShape(i)));
            copy = std::move(made);
            break;
        }
        default:
            copy = std::make_unique<btEmptyShape>();
            ++counts_.unmirroredShapes;
            break;
        }
        copy->setLocalScaling(from.getLocalScaling());
        copy->setMargin(from.getMargin());
        shapes_.push_back(std::move(copy));
        return shapes_.back().get();
    }

    btCollisionObject* Copy(const btCollisionObject& from) {
        btCollisionShape* shape = CopyShape(*from.getCollisionShape());
        std::unique_ptr<btCollisionObject> copy;
        const btRigidBody* body = btRigidBody::upcast(&from);
        if (body) {
            const btScalar mass = body->getInvMass() > 0 ? 1 / body->getInvMass() : 0;
            const btVector3 inv = body->getInvInertiaDiagLocal();
            const btVector3 inertia(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0,
                                    inv.z() > 0 ? 1 / inv.z() : 0);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
            info.m_startWorldTransform = from.getWorldTransform();
            info.m_linearDamping = body->getLinearDamping();
            info.m_angularDamping = body->getAngularDamping();
            info.m_linearSleepingThreshold = body->getLinearSleepingThreshold();
            info.m_angularSleepingThreshold = body->getAngularSleepingThreshold();
            auto made = std::make_unique<btRigidBody>(info);
            made->setLinearVelocity(body->getLinearVelocity());
            made->setAngularVelocity(body->getAngularVelocity());
            made->setLinearFactor(body->getLinearFactor());
            made->setAngularFactor(body->getAngularFactor());
            made->setFlags(body->getFlags());
            copy = std::move(made);
        } else {
            copy = std::make_unique<btCollisionObject>();
            copy->setCollisionShape(shape);
            copy->setWorldTransform(from.getWorldTransform());
        }
        copy->setCollisionFlags(from.getCollisionFlags());
        copy->setFriction(from.getFriction());
        copy->setRestitution(from.getRestitution());
        copy->setRollingFriction(from.getRollingFriction());
        copy->setCcdMotionThreshold(from.getCcdMotionThreshold());
        copy->setCcdSweptSphereRadius(from.getCcdSweptSphereRadius());
        copy->setDeactivationTime(from.getDeactivationTime());
        copy->forceActivationState(from.getActivationState());
        const btBroadphaseProxy* proxy = from.getBroadphaseHandle();
        const int group = proxy ? proxy->m_collisionFilterGroup : btBroadphaseProxy::DefaultFilter;
        const int mask = proxy ? proxy->m_collisionFilterMask : btBroadphaseProxy::AllFilter;
        if (auto* made = btRigidBody::upcast(copy.get())) {
            world_.addRigidBody(made, group, mask);
            made->setGravity(body->getGravity()); // after adding: the world sets its own otherwise
        } else {
            world_.addCollisionObject(copy.get(), group, mask);
        }
        if (from.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)
            ++counts_.triggers;
        else if (from.isStaticObject() && !from.isKinematicObject())
            ++counts_.fixed;
        else if (from.isKinematicObject())
            ++counts_.kinematic;
        else
            ++counts_.dynamic;
        CountShape(shape);
        objects_.push_back(std::move(copy));
        return objects_.back().get();
    }

    bool sweeps_;
    std::unordered_map<const btCollisionObject*, Swept> swept_;
    int64_t sweepHits_ = 0;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_; // declared first: destroyed after the world
    BareBulletWorld bare_;
    btDiscreteDynamicsWorld& world_ = bare_.world;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    std::vector<std::unique_ptr<btTypedConstraint>> constraints_;
    Counts counts_;
};

} // namespace volleybench
