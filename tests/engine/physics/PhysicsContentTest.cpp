/*
 * Loads physics components and settings from JSON in a temporary content folder, then looks at the
 * resulting objects. One test follows a scene from its file through a few simulation steps and
 * into a clone; the other reads the layer pairs that ignore each other. The content has to be
 * written before the world that reads it is made.
 */
#include "PhysicsFixture.h"
#include "engine/core/Errors.h"
#include "engine/core/Instantiate.h"
#include "engine/core/TempContent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/MeshCollider.h"

namespace physicstest {
namespace {

TEST(PhysicsContentTest, ComponentsLoadFromContentAndCloneWithTheirFields) {
    volleytest::TempContent content;
    content.Write("scenes/physics", R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "Size": [20, 1, 20],
                                                                     "Material": {"Friction": 0.9, "Bounciness": 0}}]},
        {"name": "Pelvis", "position": [0, 2, 0], "components": [
            {"type": "CapsuleCollider", "Radius": 0.2, "Height": 0.8, "Direction": "X"},
            {"type": "RigidBody", "Mass": 11, "Drag": 0.1, "CollisionDetection": "ContinuousDynamic", "Interpolation": 1}],
         "children": [{"name": "Chest", "position": [0, 0.5, 0], "components": [
            {"type": "SphereCollider", "Radius": 0.25, "Center": [0, 0.1, 0]},
            {"type": "RigidBody", "Mass": 22},
            {"type": "CharacterJoint", "ConnectedBody": {"ref": "Pelvis#RigidBody"}, "Anchor": [0, -0.25, 0],
             "Axis": [0, 1, 0], "TwistLimit": 30, "Swing1Limit": 20, "Swing2Limit": 25}]}]},
        {"name": "Rock", "position": [3, 1, 0], "components": [
            {"type": "MeshCollider", "Points": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]], "IsTrigger": true}]}
    ]})");
    TestWorld world{TestWorldOptions{content.Dir()}};
    world.LoadScene("scenes/physics");
    // Roots come in the order of the file: Ground is 0, Pelvis 1 and Rock 2. Chest is a child of
    // Pelvis and is found by name.
    SceneObject& pelvis = *world.ActiveScene().Roots()[1];
    auto* body = pelvis.GetComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->Mass(), 11.f);
    EXPECT_EQ(body->CollisionDetection(), CollisionDetectionMode::ContinuousDynamic);
    // The file gives this mode as the number 1 and the collision detection by name, so both ways
    // of writing an enum are covered.
    EXPECT_EQ(body->Interpolation(), RigidbodyInterpolation::Interpolate);
    auto* capsule = pelvis.GetComponent<CapsuleCollider>();
    EXPECT_EQ(capsule->Direction(), CapsuleCollider::Axis::X);
    EXPECT_EQ(capsule->AttachedRigidbody(), body);
    auto* joint = pelvis.Find("Chest")->GetComponent<CharacterJoint>();
    EXPECT_FLOAT_EQ(joint->TwistLimit(), 30.f);
    // The reference in the file names an object and, after the #, the component on it. It must
    // resolve to the very body found above.
    EXPECT_EQ(joint->ConnectedBody(), body);
    EXPECT_TRUE(world.ActiveScene().Roots()[2]->GetComponent<MeshCollider>()->IsTrigger());

    // The pelvis starts at height 2 and the top of the ground is at 0 (centre -0.5, height 1), so
    // it has room to fall. The joint is checked after stepping, with the simulation running.
    world.Step(3);
    EXPECT_TRUE(joint->IsActive());
    EXPECT_LT(pelvis.GetTransform().Position().y, 2.f);

    SceneObject& copy = Instantiate(pelvis);
    auto* copiedJoint = copy.Find("Chest")->GetComponent<CharacterJoint>();
    // A reference copied unchanged would tie the clone's chest to the original pelvis.
    EXPECT_EQ(copiedJoint->ConnectedBody(), copy.GetComponent<RigidBody>()) << "remapped into the clone";
    EXPECT_FLOAT_EQ(copy.GetComponent<RigidBody>()->Mass(), 11.f);
    world.Step(1);
    EXPECT_TRUE(copiedJoint->IsActive());
}

TEST(PhysicsContentTest, CollisionMatrixOfTheSettingsFileIgnoresItsLayerPairs) {
    volleytest::TempContent content;
    content.Write("settings",
                  R"({"collisionMatrix": {"ignore": [["Water", "UI"], ["Default", "Default"]]}})");
    TestWorld world{TestWorldOptions{content.Dir()}};
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    // The names in the file stand for layer numbers: Default is 0, Water 4 and UI 5. A pair holds
    // in both directions, and a layer can be paired with itself.
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(4, 5));
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(5, 4));
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(0, 0));
    // Both layers occur in the file but not as a pair with each other, so they still collide. The
    // same goes for UI with itself.
    EXPECT_FALSE(physics.GetIgnoreLayerCollision(0, 4));
    EXPECT_FALSE(physics.GetIgnoreLayerCollision(5, 5));
}

} // namespace
} // namespace physicstest
