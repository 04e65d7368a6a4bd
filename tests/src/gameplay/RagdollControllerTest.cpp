/*
 * Checks the ragdoll of an enemy prefab from its animated state through the fall to the frozen
 * pose. The fixture spawns one enemy before each test, and Kill repeats the steps by which a hit
 * turns the ragdoll on. The tests then step the physics and look at the limbs: kinematic under the
 * animation, held together by joints while they fall, and stripped of physics two seconds after
 * turning on. The enemy and ragdoll pointers stand for the latest spawn, so a helper called after
 * another SpawnEnemy acts on the new one.
 */
#include "src/gameplay/RagdollController.h"

#include "engine/animation/AnimationPlayer.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "src/gameplay/AIBehaviour.h"
#include "tests/src/gameplay/EnemyFixture.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <vector>

namespace {

using engine::CharacterJoint;
using engine::RigidBody;
using engine::SceneObject;
using volley::RagdollController;

class RagdollControllerTest : public ::testing::Test, protected volleytest::EnemyFixture {
protected:
    void SetUp() override {
        StartWorld();
        // The player's body stands 40 units away from the enemy, well clear of the falling limbs.
        PlayerBody({0.f, 1.f, -40.f});
        SpawnEnemy({0.f, 1.f, 0.f});
    }

    // Replaces the current enemy in the members but leaves the earlier one in the world.
    void SpawnEnemy(glm::vec3 position) {
        enemy = &Spawn("prefabs/enemies/ragdoll", position);
        ragdoll = enemy->GetComponent<RagdollController>();
        ASSERT_NE(ragdoll, nullptr);
    }

    std::vector<std::string> PartNames() const {
        std::vector<std::string> names;
        for (const auto& part : ragdoll->RagdollParts)
            names.push_back(part->Owner().Name());
        return names;
    }

    // What the arrow does to a body it kills, then the ragdoll given a velocity of its own.
    void Kill(glm::vec3 velocity, glm::vec3 angularVelocity) {
        enemy->GetComponent<volley::AIBehaviour>()->Die();
        // From here the limbs carry the fall: the root's own body no longer moves by physics, and
        // its collider is switched off so that it cannot push against them.
        enemy->GetComponent<RigidBody>()->SetIsKinematic(true);
        enemy->GetComponent<engine::Collider>()->SetEnabled(false);
        ragdoll->Activate(true, true);
        // Comes after Activate, because the limbs are kinematic until then and a kinematic body is
        // not moved by a velocity.
        ragdoll->SetVelocity(velocity, angularVelocity);
    }

    SceneObject* enemy = nullptr;
    RagdollController* ragdoll = nullptr;
};

// Animation and physics must not drive the limbs at the same time: while the player is enabled the
// parts are kinematic, and turning the ragdoll on swaps both states.
TEST_F(RagdollControllerTest, TheLimbsBelowTheAnimationAreItsPartsAndFollowTheAnimationUntilItTurnsOn) {
    EXPECT_EQ(PartNames(), (std::vector<std::string>{"Body", "Head", "Arm L", "Arm R", "Leg L", "Leg R"}))
        << "hierarchy order, without the root's own body";
    auto* player = enemy->GetComponentInChildren<engine::AnimationPlayer>();
    for (const auto& part : ragdoll->RagdollParts) {
        EXPECT_TRUE(part->IsKinematic()) << part->Owner().Name();
        EXPECT_EQ(part->Interpolation(), engine::RigidbodyInterpolation::Interpolate);
        EXPECT_EQ(part->CollisionDetection(), engine::CollisionDetectionMode::ContinuousDynamic);
        EXPECT_EQ(part->Owner().Layer(), engine::LayerMask::NameToLayer("PlayerBody"));
    }
    EXPECT_TRUE(player->Enabled());

    ragdoll->Activate(true, true);
    EXPECT_FALSE(player->Enabled());
    for (const auto& part : ragdoll->RagdollParts)
        EXPECT_FALSE(part->IsKinematic()) << part->Owner().Name();
}

// The physics the game relies on: a body killed in its stride falls as one piece. Each joint's anchor,
// seen from the limb and from the body it hangs on, stays at one point while the limbs tumble.
TEST_F(RagdollControllerTest, TheLimbsKeepTheirJointsWhenTheRagdollTurnsOnAtTheGamesSpeeds) {
    struct Case {
        const char* what;
        glm::vec3 velocity;
        glm::vec3 angularVelocity;
    };
    const Case cases[] = {
        {"standing", {0, 0, 0}, {0, 0, 0}},
        {"walking", {0, 0, -2.5f}, {0, 0, 0}},
        {"knocked back by an arrow", {1.f, 3.f, 9.f}, {4.f, 0, 2.f}},
        {"spinning fast", {0, 1.f, -2.5f}, {0, 12.f, 8.f}},
    };
    float x = 0.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own enemy, 6 units beyond the last: x is 6, 12, 18 and 24. The one
        // from SetUp stays at 0, so the fallen bodies do not touch.
        SpawnEnemy({x += 6.f, 1.f, 0.f});
        // The joints' rest: each anchor in its connected body's space, in the pose the prefab was made in.
        struct Anchor {
            CharacterJoint* joint;
            glm::vec3 onConnected;
        };
        std::vector<Anchor> anchors;
        // Must run before the first step, since the animation then moves the limbs away from the
        // pose in which the joints were made.
        for (auto* joint : enemy->GetComponentsInChildren<CharacterJoint>()) {
            ASSERT_NE(joint->ConnectedBody(), nullptr);
            const glm::vec3 world = joint->GetTransform().TransformPoint(joint->Anchor());
            // Storing the point in the connected body's space lets it travel with that body. In
            // the rest pose both ways of finding the anchor give the same point, so the gap starts
            // at zero.
            anchors.push_back({joint, joint->ConnectedBody()->GetTransform().InverseTransformPoint(world)});
        }
        // Six parts need five joints to hang together as one body.
        ASSERT_EQ(anchors.size(), 5u);
        auto gap = [](const Anchor& a) {
            const glm::vec3 fromLimb = a.joint->GetTransform().TransformPoint(a.joint->Anchor());
            const glm::vec3 fromBody = a.joint->ConnectedBody()->GetTransform().TransformPoint(a.onConnected);
            return glm::distance(fromLimb, fromBody);
        };

        StepSeconds(0.5f); // walking and animated: the legs hang from the model, not the body, and
                           // the running body bobs and leans over them
        Kill(c.velocity, c.angularVelocity);
        float worst = 0.f;
        // The anchors hold raw joint pointers, so the loop has to end before the two seconds are
        // up and the joints are destroyed.
        for (int frame = 0; frame < 90; ++frame) { // 1.5 s, before the body freezes
            world.Step(1);
            for (const Anchor& a : anchors) {
                // The stride may have pulled limbs off their joints, so the first three frames
                // allow a gap of up to 0.1. From the fourth on the largest gap counts, with a
                // limit of 0.05.
                if (frame < 3)
                    EXPECT_LT(gap(a), 0.1f) << "the pose of the stride snaps to the joint";
                else
                    worst = std::max(worst, gap(a));
            }
        }
        EXPECT_LT(worst, 0.05f);
        EXPECT_GT(ragdoll->RagdollParts.front()->Owner().GetTransform().Position().y, -0.2f)
            << "the body lies on the ground, not through it";
    }
}

TEST_F(RagdollControllerTest, TwoSecondsAfterTurningOnTheLimbsLoseTheirPhysicsAndKeepTheirPose) {
    StepSeconds(0.2f);
    Kill({0, 0, -2.5f}, {});
    // Both routines cover the same limbs, so the later one has to cope with parts the other has
    // already dealt with.
    ragdoll->Activate(true, true); // a second hit starts a second destroy routine
    SceneObject* head = enemy->Find("Model/Body/Head");
    // 1.9 s and then 0.2 s more put the two checks on either side of the two second mark.
    StepSeconds(1.9f);
    EXPECT_NE(head->GetComponent<RigidBody>(), nullptr);
    StepSeconds(0.2f);
    EXPECT_TRUE(ragdoll->RagdollParts.empty());
    // Read once the bodies are gone. The exact comparison a second later also fails if the
    // animation takes the limbs back.
    const glm::vec3 fallen = head->GetTransform().Position();
    for (const char* path : {"Model/Body", "Model/Body/Head", "Model/Body/Arm R", "Model/Leg L"}) {
        SceneObject* limb = enemy->Find(path);
        EXPECT_EQ(limb->GetComponent<RigidBody>(), nullptr) << path;
        EXPECT_EQ(limb->GetComponent<engine::Collider>(), nullptr) << path;
        // Asks for the base type, so a joint of any kind left on a limb would be found.
        EXPECT_EQ(limb->GetComponent<engine::Joint>(), nullptr) << path;
    }
    StepSeconds(1.f);
    EXPECT_EQ(head->GetTransform().Position(), fallen) << "frozen where it fell";
}

TEST_F(RagdollControllerTest, AColliderOnATriggerLayerTurnsTheRagdollOn) {
    ragdoll->TriggerActivation = engine::LayerMask::GetMask("SimpleEnemy");
    SceneObject& other = world.CreateObject("Other");
    auto& collider = other.AddComponent<engine::BoxCollider>();
    // Called directly with no step between, so the object's layer is the one thing that differs
    // between the two calls.
    ragdoll->OnTriggerEnter(collider);
    EXPECT_TRUE(ragdoll->RagdollParts.front()->IsKinematic()) << "Default is not in the mask";
    other.SetLayer("SimpleEnemy");
    ragdoll->OnTriggerEnter(collider);
    EXPECT_FALSE(ragdoll->RagdollParts.front()->IsKinematic());
}

} // namespace
