// The cost of a physics step through the engine against the same bodies in a bare Bullet world, on the
// "volley" workload of bench/volley-workload.md: 120 continuous arrows launched into 30 ragdolls (11
// capsules and 10 joints each) standing on a ground box. Each repetition builds both worlds afresh and
// times only their 250-step loops; the counters give ms per step of each and the engine's overhead.
#include "bench/BulletMirror.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/TestWorld.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <chrono>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <memory>
#include <vector>

using namespace engine;

namespace {

// 250 steps of 0.02 s simulate 5 s: 25 steps with the arrows waiting, then 225 after the launch.
constexpr int kSteps = 250;
constexpr int kLaunchStep = 25; // t = 0.5 s
constexpr float kStep = 0.02f;
constexpr int kArrows = 120;
constexpr float kArrowMass = 0.1f;
// Arrows get a layer of their own so that collisions between them can be switched off; BareRun
// does the same with a collision group and mask.
constexpr int kArrowLayer = 10;

// ---- The workload, independent of who simulates it ----

struct Bone {
    const char* name;
    glm::vec3 center; // in the ragdoll's space: facing +z, feet on y = 0
    CapsuleCollider::Axis axis;
    float radius;
    // Bullet's capsules take the length without caps, so BareRun subtracts two radii: the pelvis
    // is 0.46 - 2 * 0.13 = 0.20.
    float height; // caps included
    float mass;
};

// 1.7 m tall, 70 kg, T-posed.
const Bone kBones[] = {
    {"Pelvis", {0, 1.02f, 0}, CapsuleCollider::Axis::X, 0.13f, 0.46f, 11.f},
    {"Chest", {0, 1.32f, 0}, CapsuleCollider::Axis::Y, 0.15f, 0.40f, 22.f},
    {"Head", {0, 1.59f, 0}, CapsuleCollider::Axis::Y, 0.10f, 0.22f, 5.f},
    {"ThighL", {-0.1f, 0.74f, 0}, CapsuleCollider::Axis::Y, 0.08f, 0.50f, 8.f},
    {"ThighR", {0.1f, 0.74f, 0}, CapsuleCollider::Axis::Y, 0.08f, 0.50f, 8.f},
    {"ShinL", {-0.1f, 0.23f, 0}, CapsuleCollider::Axis::Y, 0.06f, 0.46f, 3.5f},
    {"ShinR", {0.1f, 0.23f, 0}, CapsuleCollider::Axis::Y, 0.06f, 0.46f, 3.5f},
    {"UpperArmL", {-0.36f, 1.45f, 0}, CapsuleCollider::Axis::X, 0.05f, 0.32f, 2.5f},
    {"UpperArmR", {0.36f, 1.45f, 0}, CapsuleCollider::Axis::X, 0.05f, 0.32f, 2.5f},
    {"ForearmL", {-0.67f, 1.45f, 0}, CapsuleCollider::Axis::X, 0.04f, 0.30f, 2.f},
    {"ForearmR", {0.67f, 1.45f, 0}, CapsuleCollider::Axis::X, 0.04f, 0.30f, 2.f},
};
// Sizes the per-ragdoll arrays in both runs. The joints address bones by their position in kBones,
// so reordering that table means renumbering kJoints.
constexpr int kBoneCount = sizeof(kBones) / sizeof(kBones[0]);

// One joint, described in the unrotated ragdoll's space. The hinge flag decides which fields
// count: a hinge reads lower and upper, a cone reads swingAxis, swing and twist. The two kinds use
// different angle units, so each run converts to what its own API expects.
struct JointSpec {
    int child, parent;
    glm::vec3 anchor; // ragdoll space
    glm::vec3 axis;   // twist axis, or the hinge axis
    glm::vec3 swingAxis;
    bool hinge;
    float swing, twist; // cone twist, degrees
    float lower, upper; // hinge, radians
};

// Each bone but the pelvis is the child of exactly one joint, so ten joints tie eleven bones into
// a tree. Anchors sit where the capsules meet: a thigh centred at 0.74 with height 0.50 ends at
// 0.99, the height of the hip anchor.
const JointSpec kJoints[] = {
    {1, 0, {0, 1.13f, 0}, {0, 1, 0}, {1, 0, 0}, false, 45.f, 45.f, 0, 0},       // lower spine
    {2, 1, {0, 1.50f, 0}, {0, 1, 0}, {1, 0, 0}, false, 45.f, 90.f, 0, 0},       // neck
    {3, 0, {-0.1f, 0.99f, 0}, {0, -1, 0}, {1, 0, 0}, false, 45.f, 22.5f, 0, 0}, // hips
    {4, 0, {0.1f, 0.99f, 0}, {0, -1, 0}, {1, 0, 0}, false, 45.f, 22.5f, 0, 0},
    {7, 1, {-0.2f, 1.45f, 0}, {-1, 0, 0}, {0, 1, 0}, false, 90.f, 22.5f, 0, 0}, // shoulders
    {8, 1, {0.2f, 1.45f, 0}, {1, 0, 0}, {0, 1, 0}, false, 90.f, 22.5f, 0, 0},
    {5, 3, {-0.1f, 0.47f, 0}, {1, 0, 0}, {}, true, 0, 0, -0.05f, 2.0f}, // knees
    {6, 4, {0.1f, 0.47f, 0}, {1, 0, 0}, {}, true, 0, 0, -0.05f, 2.0f},
    {9, 7, {-0.52f, 1.45f, 0}, {0, -1, 0}, {}, true, 0, 0, -0.05f, 2.2f}, // elbows, mirrored
    {10, 8, {0.52f, 1.45f, 0}, {0, 1, 0}, {}, true, 0, 0, -0.05f, 2.2f},
};

struct Ragdoll {
    glm::vec3 position;
    glm::quat rotation;
};

// Six rows of five: x runs from -8 to 8 and z from 20 to 40. As z is never 0, the look direction
// towards the origin always has a length.
std::vector<Ragdoll> Ragdolls() {
    std::vector<Ragdoll> out;
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 5; ++column) {
            const glm::vec3 p(-8.f + 4.f * column, 0.f, 20.f + 4.f * row);
            out.push_back({p, Transform::LookRotation(glm::vec3(-p.x, 0.f, -p.z))}); // facing the origin
        }
    return out;
}

struct Arrow {
    glm::vec3 position;
    glm::vec3 direction;
};

// x ^= x << 13; x ^= x >> 17; x ^= x << 5, seed 12345; five draws per arrow: jitter x, y, z, pitch, yaw.
std::vector<Arrow> Arrows() {
    // Must not start at 0, since xorshift would then return 0 forever. The fixed seed and local
    // state give both runs the same arrows on each call.
    uint32_t state = 12345;
    auto uniform = [&] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Scales the 32-bit state to the range -1 to 1, in double so that the precision is lost
        // just once, at the final cast.
        return static_cast<float>(state / 4294967295.0 * 2.0 - 1.0);
    };
    std::vector<Arrow> out;
    for (int i = 0; i < kArrows; ++i) {
        Arrow a;
        a.position = glm::vec3(0.f, 1.5f, 0.f) + 0.25f * glm::vec3(uniform(), uniform(), uniform());
        // Pitch falls between 21 and 29 degrees and yaw between -4 and 4.
        const float pitch = glm::radians(25.f + 4.f * uniform());
        const float yaw = glm::radians(4.f * uniform());
        // Has unit length by construction, which the launch relies on to turn a speed into an
        // impulse. With yaw 0 and pitch 25 degrees it is about (0, 0.42, 0.91).
        a.direction = {std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
        out.push_back(a);
    }
    return out;
}

// The joint bases as the engine's joints build them: x on the twist axis and y on the swing axis, or z
// on the hinge axis.
glm::quat ConeBasis(const glm::vec3& axis, const glm::vec3& swing) {
    // Removes from the swing axis its part along x, then completes a right-handed basis with a
    // cross product. The axes must be neither zero nor parallel, or normalize divides by zero. For
    // a hip, x = (0, -1, 0) and y = (1, 0, 0) give z = (0, 0, 1).
    const glm::vec3 x = glm::normalize(axis);
    const glm::vec3 y = glm::normalize(swing - glm::dot(swing, x) * x);
    return glm::quat_cast(glm::mat3(x, y, glm::cross(x, y)));
}
glm::quat HingeBasis(const glm::vec3& axis) {
    const glm::vec3 z = glm::normalize(axis);
    // Any direction across the hinge would do as x, so up is taken unless the axis is nearly
    // vertical, where the projection below would shrink towards zero. A knee, with axis (1, 0, 0),
    // uses up; an elbow, with axis (0, 1, 0) or its opposite, falls back to (1, 0, 0).
    glm::vec3 x = std::abs(z.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    x = glm::normalize(x - glm::dot(x, z) * z);
    return glm::quat_cast(glm::mat3(x, glm::cross(z, x), z));
}

btVector3 Bt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
// Bullet's constructor takes w last while glm's takes it first, so the components are passed by
// name.
btQuaternion Bt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}

// ---- Through the engine ----

class EngineRun {
public:
    // Builds the whole scene before any timing. Every size, mass, limit and material value here
    // has a counterpart in BareRun, and a change to one side alone would make the ratio compare
    // different workloads.
    explicit EngineRun(float launchSpeed) : launchSpeed_(launchSpeed) {
        world_.GetTime().targetFrameRate = 50; // a frame of the virtual clock is exactly one physics step
        world_.GetTime().fixedDeltaTime = kStep;
        PhysicsWorld& physics = PhysicsWorld::Of(world_);
        physics.IgnoreLayerCollision(kArrowLayer, kArrowLayer);
        const PhysicsMaterial material{1.f, 0.f};

        SceneObject& ground = world_.CreateObject("Ground");
        ground.GetTransform().SetPosition({0, -1, 0});
        auto& groundBox = ground.AddComponent<BoxCollider>();
        // Full extents here, half extents (100, 1, 100) in BareRun. With the centre at y = -1 the
        // top lies at y = 0, where the ragdolls' feet are.
        groundBox.SetSize({200, 2, 200});
        groundBox.SetMaterial(material);

        for (const Ragdoll& r : Ragdolls()) {
            SceneObject& root = world_.CreateObject("Ragdoll");
            root.GetTransform().SetPosition(r.position);
            root.GetTransform().SetRotation(r.rotation);
            RigidBody* bodies[kBoneCount];
            for (int i = 0; i < kBoneCount; ++i) {
                const Bone& bone = kBones[i];
                SceneObject& o = world_.CreateObject(bone.name, &root);
                o.GetTransform().SetLocalPosition(bone.center);
                auto& capsule = o.AddComponent<CapsuleCollider>();
                capsule.SetDirection(bone.axis);
                capsule.SetRadius(bone.radius);
                capsule.SetHeight(bone.height);
                capsule.SetMaterial(material);
                RigidBody& body = o.AddComponent<RigidBody>();
                body.SetMass(bone.mass);
                body.SetAngularDrag(0.f);
                bodies[i] = &body;
            }
            for (const JointSpec& j : kJoints) {
                SceneObject& child = bodies[j.child]->Owner();
                // The anchor becomes relative to the child bone. Plain subtraction is enough
                // because bones are given no rotation of their own under the root: the lower spine
                // is 1.13 - 1.32 = -0.19 below the chest's centre.
                const glm::vec3 anchor = j.anchor - kBones[j.child].center;
                if (j.hinge) {
                    auto& hinge = child.AddComponent<HingeJoint>();
                    hinge.SetAxis(j.axis);
                    hinge.SetAnchor(anchor);
                    // This setter is given degrees: the knee's -0.05 to 2.0 radians become about
                    // -2.9 to 114.6.
                    hinge.SetLimits(glm::degrees(j.lower), glm::degrees(j.upper));
                    hinge.SetLimitResponse(0.9f, 0.3f, 1.f);
                    hinge.SetConnectedBody(bodies[j.parent]);
                } else {
                    auto& cone = child.AddComponent<CharacterJoint>();
                    cone.SetAxis(j.axis);
                    cone.SetSwingAxis(j.swingAxis);
                    cone.SetAnchor(anchor);
                    // Twist comes first here, but last in Bullet's setLimit.
                    cone.SetLimits(j.twist, j.swing, j.swing);
                    cone.SetLimitResponse(1.f, 0.3f, 1.f);
                    cone.SetConnectedBody(bodies[j.parent]);
                }
            }
        }
        for (const Arrow& a : Arrows()) {
            SceneObject& o = world_.CreateObject("Arrow");
            o.SetLayer(kArrowLayer);
            o.GetTransform().SetPosition(a.position);
            o.GetTransform().SetRotation(Transform::LookRotation(a.direction));
            auto& capsule = o.AddComponent<CapsuleCollider>();
            capsule.SetDirection(CapsuleCollider::Axis::Z);
            capsule.SetRadius(0.02f);
            capsule.SetHeight(0.8f);
            capsule.SetMaterial(material);
            RigidBody& body = o.AddComponent<RigidBody>();
            body.SetMass(kArrowMass);
            body.SetAngularDrag(0.f);
            // Keeps the arrows hanging at their start poses until Run launches them.
            body.SetUseGravity(false);
            body.SetCollisionDetection(CollisionDetectionMode::Continuous);
            arrows_.push_back({&body, a.direction});
        }
        physics.Flush();
    }

    // Returns the milliseconds of the whole loop, not of one step. The launch happens inside the
    // timed part, as it does in BareRun.
    double Run() {
        const auto start = std::chrono::steady_clock::now();
        for (int step = 0; step < kSteps; ++step) {
            if (step == kLaunchStep)
                for (auto& [body, direction] : arrows_) {
                    body->SetUseGravity(true);
                    // Impulse is mass times speed: 0.1 kg at 25 m/s gives 2.5, which changes the
                    // arrow's velocity by exactly the launch speed.
                    body->AddForce(direction * (kArrowMass * launchSpeed_), ForceMode::Impulse);
                }
            world_.Frame();
        }
        const auto end = std::chrono::steady_clock::now();
        // Checked after the clock stops. A frame that made no step or two steps would leave the
        // engine and Bullet with different amounts of work, so the run is abandoned rather than
        // reported.
        if (PhysicsWorld::Of(world_).StepCount() != kSteps)
            throw std::runtime_error("the engine did not make one physics step per frame");
        return std::chrono::duration<double, std::milli>(end - start).count();
    }

private:
    float launchSpeed_;
    TestWorld world_;
    std::vector<std::pair<RigidBody*, glm::vec3>> arrows_;
};

// ---- The same bodies in a bare Bullet world ----

class BareRun {
public:
    // Rebuilds the scene straight on Bullet, with the same tables and the same order of ground,
    // ragdolls and arrows.
    explicit BareRun(float launchSpeed) : launchSpeed_(launchSpeed) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        auto ground = std::make_unique<btBoxShape>(btVector3(100, 1, 100));
        AddBody(0.f, ground.get(), btTransform(btQuaternion::getIdentity(), btVector3(0, -1, 0)), 1, -1);
        // Bodies keep plain pointers to their shapes, so shapes_ has to own them for as long as
        // the bodies live. Moving the unique_ptr leaves the shape's address unchanged.
        shapes_.push_back(std::move(ground));

        for (const Ragdoll& r : Ragdolls()) {
            btRigidBody* bodies[kBoneCount];
            btTransform poses[kBoneCount];
            for (int i = 0; i < kBoneCount; ++i) {
                const Bone& bone = kBones[i];
                const float cylinder = bone.height - 2.f * bone.radius;
                std::unique_ptr<btCollisionShape> shape;
                // The table uses the X and Y axes alone; a bone along Z would need a branch of its
                // own.
                if (bone.axis == CapsuleCollider::Axis::X)
                    shape = std::make_unique<btCapsuleShapeX>(bone.radius, cylinder);
                else
                    shape = std::make_unique<btCapsuleShape>(bone.radius, cylinder);
                poses[i] = btTransform(Bt(r.rotation), Bt(r.position + r.rotation * bone.center));
                bodies[i] = AddBody(bone.mass, shape.get(), poses[i], 1, -1);
                shapes_.push_back(std::move(shape));
            }
            for (const JointSpec& j : kJoints) {
                // The joint's frame is built once in world space and then expressed in each body's
                // space. Both halves therefore coincide at the start, so no joint begins with an
                // error to correct.
                const glm::quat basis =
                    r.rotation * (j.hinge ? HingeBasis(j.axis) : ConeBasis(j.axis, j.swingAxis));
                const btTransform frame(Bt(basis), Bt(r.position + r.rotation * j.anchor));
                const btTransform inChild = poses[j.child].inverse() * frame;
                const btTransform inParent = poses[j.parent].inverse() * frame;
                std::unique_ptr<btTypedConstraint> constraint;
                if (j.hinge) {
                    auto hinge = std::make_unique<btHingeConstraint>(*bodies[j.child], *bodies[j.parent],
                                                                     inChild, inParent);
                    hinge->setLimit(j.lower, j.upper, 0.9f, 0.3f, 1.f);
                    constraint = std::move(hinge);
                } else {
                    auto cone = std::make_unique<btConeTwistConstraint>(*bodies[j.child], *bodies[j.parent],
                                                                        inChild, inParent);
                    // The two swing spans come before the twist, all in radians.
                    cone->setLimit(glm::radians(j.swing), glm::radians(j.swing), glm::radians(j.twist), 1.f,
                                   0.3f, 1.f);
                    constraint = std::move(cone);
                }
                // The true turns off collisions between the two linked bodies. Neighbouring
                // capsules overlap at rest: the pelvis reaches up to 1.15 and the chest down to
                // 1.12, so contacts would push against the joint.
                world_.addConstraint(constraint.get(), true);
                constraints_.push_back(std::move(constraint));
            }
        }
        // One shape serves all the arrows, so it moves into shapes_ after the loop that still uses
        // it.
        auto arrowShape = std::make_unique<btCapsuleShapeZ>(0.02f, 0.8f - 2.f * 0.02f);
        for (const Arrow& a : Arrows()) {
            const btTransform pose(Bt(Transform::LookRotation(a.direction)), Bt(a.position));
            // Group 2 with mask ~2 meets everything except other arrows; the ground and bones
            // accept every group through their mask of -1.
            btRigidBody* body = AddBody(kArrowMass, arrowShape.get(), pose, 2, ~2);
            // Adding the body to the world has already given it the world's gravity, so the flag
            // alone is not enough and the stored gravity is cleared as well.
            body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(btVector3(0, 0, 0));
            btVector3 center;
            btScalar radius;
            arrowShape->getBoundingSphere(center, radius);
            // With so small a threshold practically any motion is swept. At 25 m/s an arrow covers
            // 0.5 m per step, more than the 0.2 m thickness of a head, and could otherwise pass
            // through between steps.
            body->setCcdMotionThreshold(1e-7f);
            // The swept sphere is much smaller than the arrow: a bounding radius of about 0.4
            // gives roughly 0.08.
            body->setCcdSweptSphereRadius(0.2f * radius);
            arrows_.push_back({body, Bt(a.direction)});
        }
        shapes_.push_back(std::move(arrowShape));
    }

    // The members die in reverse order, bodies before the world, so the world must let go of them
    // first. Constraints leave before bodies because removing one still touches the two bodies it
    // links.
    ~BareRun() {
        for (auto& c : constraints_)
            world_.removeConstraint(c.get());
        for (auto& b : bodies_)
            world_.removeRigidBody(b.get());
    }

    double Run() {
        const auto start = std::chrono::steady_clock::now();
        for (int step = 0; step < kSteps; ++step) {
            if (step == kLaunchStep)
                for (auto& [body, direction] : arrows_) {
                    // Undoes both halves of the gravity setup from the constructor.
                    body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
                    body->setGravity(world_.getGravity());
                    body->applyCentralImpulse(direction * (kArrowMass * launchSpeed_));
                    // Applying an impulse does not wake a sleeping Bullet body, so it is activated
                    // explicitly.
                    body->activate(true);
                }
            // Zero substeps makes Bullet advance by exactly the time passed in, as one step,
            // without its accumulator.
            world_.stepSimulation(kStep, 0, kStep);
        }
        const auto end = std::chrono::steady_clock::now();
        return std::chrono::duration<double, std::milli>(end - start).count();
    }

private:
    // Creates a body, adds it to the world and keeps ownership in bodies_; the returned pointer
    // stays valid when that vector grows. A mass of 0 makes the body static, and its inertia then
    // stays zero.
    btRigidBody* AddBody(float mass, btCollisionShape* shape, const btTransform& pose, int group, int mask) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.f)
            shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        // There is no motion state, so the start pose has to come in through this field.
        info.m_startWorldTransform = pose;
        info.m_friction = 1.f;
        info.m_restitution = 0.f;
        info.m_linearDamping = 0.f;
        info.m_angularDamping = 0.f;
        // These thresholds decide when a body may fall asleep, and sleeping bodies cost less per
        // step, so they influence the measured time.
        info.m_linearSleepingThreshold = 0.2f;
        info.m_angularSleepingThreshold = 0.2f;
        auto body = std::make_unique<btRigidBody>(info);
        world_.addRigidBody(body.get(), group, mask);
        bodies_.push_back(std::move(body));
        return bodies_.back().get();
    }

    float launchSpeed_;
    // Declared before the reference to its world and before the containers, so it is built first
    // and destroyed last.
    volleybench::BareBulletWorld bare_;
    btDiscreteDynamicsWorld& world_ = bare_.world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<std::unique_ptr<btTypedConstraint>> constraints_;
    std::vector<std::pair<btRigidBody*, btVector3>> arrows_;
};

// One iteration per repetition: both worlds built afresh, engine first, each 250-step loop timed alone.
void BM_VolleyWorkload(benchmark::State& state) {
    // Benchmark arguments are integers, so the speed is passed in tenths: 195 means 19.5 m/s.
    const float launchSpeed = static_cast<float>(state.range(0)) / 10.f;
    double engineMs = 0.0, bareMs = 0.0;
    for (auto _ : state) {
        double engine, bare;
        {
            // The inner scope destroys the engine's world before the bare one is built, so the two
            // never exist together.
            EngineRun run(launchSpeed);
            engine = run.Run();
        }
        {
            BareRun run(launchSpeed);
            bare = run.Run();
        }
        engineMs += engine;
        bareMs += bare;
        // Reports seconds per physics step: a loop of 500 ms gives 500 / 1000 / 250 = 0.002 s,
        // shown as 2 ms.
        state.SetIterationTime(engine / 1000.0 / kSteps);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["engine_ms_per_step"] = engineMs / iterations / kSteps;
    state.counters["bare_ms_per_step"] = bareMs / iterations / kSteps;
    // 1.0 would mean no overhead; 1.5 means the engine takes half as long again as bare Bullet.
    state.counters["ratio"] = engineMs / bareMs;
}
// Manual time is required because the body sets its own iteration time. The fixed iteration count
// keeps the library from rebuilding both worlds many times to fill its minimum running time.
BENCHMARK(BM_VolleyWorkload)
    ->Arg(250) // 25 m/s, the reference
    ->Arg(195) // 19.5 m/s: about a quarter of the arrows reach the ragdolls
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
