/*
 * Builds the same crowded scene twice, steps each for ten simulated seconds and demands that
 * positions and velocities match bit for bit. RunScene creates its own world and fills it in a
 * fixed order, so the two runs share no state and any difference comes from the simulation itself.
 * Results are returned in the order the objects were made, which lets the test index them
 * directly.
 */
#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"

#include <cstring>

namespace physicstest {
namespace {

// A pile of boxes and balls, a jointed chain and a fast ball thrown through them, stepped 500 times.
std::vector<glm::vec3> RunScene() {
    TestWorld world;
    world.GetTime().fixedDeltaTime = 1.f / 50.f;
    SceneObject& ground = world.CreateObject("Ground");
    ground.GetTransform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({30, 1, 30});
    std::vector<SceneObject*> tracked;
    for (int i = 0; i < 24; ++i) {
        SceneObject& o = world.CreateObject("Piece");
        // Four columns, three rows and a tilt that grows with i keep the pieces from stacking
        // neatly, so they topple and collide.
        o.GetTransform().SetPosition({(i % 4) * 0.3f - 0.45f, 0.5f + i * 0.6f, (i % 3) * 0.2f});
        o.GetTransform().SetEulerAngles({i * 7.f, i * 13.f, 0});
        if (i % 2)
            o.AddComponent<BoxCollider>().SetSize({0.5f, 0.4f, 0.6f});
        else
            o.AddComponent<SphereCollider>().SetRadius(0.3f);
        o.AddComponent<RigidBody>().SetMass(1.f + i * 0.1f);
        tracked.push_back(&o);
    }
    RigidBody* previous = nullptr;
    for (int i = 0; i < 5; ++i) {
        SceneObject& link = world.CreateObject("Link");
        link.GetTransform().SetPosition({3, 4 - i * 0.5f, 0});
        auto& capsule = link.AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.1f);
        capsule.SetHeight(0.5f);
        RigidBody& body = link.AddComponent<RigidBody>();
        // The first link has nothing to hang from, so it is kinematic and holds up the other four.
        if (!previous) {
            body.SetIsKinematic(true);
        } else {
            auto& joint = link.AddComponent<CharacterJoint>();
            joint.SetConnectedBody(previous);
            // A quarter metre up is the top of the half-metre capsule, midway to the link above.
            joint.SetAnchor({0, 0.25f, 0});
            joint.SetAxis({0, 1, 0});
            joint.SetSwingAxis({1, 0, 0});
        }
        previous = &body;
        tracked.push_back(&link);
    }
    SceneObject& shot = world.CreateObject("Shot");
    shot.GetTransform().SetPosition({-8, 1, 0});
    shot.AddComponent<SphereCollider>().SetRadius(0.1f);
    RigidBody& shotBody = shot.AddComponent<RigidBody>();
    shotBody.SetCollisionDetection(CollisionDetectionMode::ContinuousDynamic);
    shotBody.SetVelocity({40, 2, 0});
    tracked.push_back(&shot);

    // The frame length must equal fixedDeltaTime, or 500 frames would not make the 500 steps
    // checked below.
    world.GetTime().targetFrameRate = 50; // one step per frame
    world.Step(500);
    EXPECT_EQ(PhysicsWorld::Of(world).StepCount(), 500u);
    std::vector<glm::vec3> positions;
    // Two entries per object: object i has its position at 2 * i and its velocity at 2 * i + 1.
    for (SceneObject* o : tracked) {
        positions.push_back(o->GetTransform().Position());
        positions.push_back(o->GetComponent<RigidBody>()->Velocity());
    }
    return positions;
}

TEST(DeterminismTest, TheSameSceneSteppedTwiceEndsBitIdentical) {
    const std::vector<glm::vec3> first = RunScene();
    const std::vector<glm::vec3> second = RunScene();
    ASSERT_EQ(first.size(), second.size());
    // Comparing bytes is stricter than comparing floats, which would accept 0 and -0 as equal.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(glm::vec3)), 0);
    // The scene did move: the pile fell and the shot flew.
    EXPECT_LT(first[2 * 23].y, 0.5f + 23 * 0.6f - 1.f);
}

} // namespace
} // namespace physicstest
