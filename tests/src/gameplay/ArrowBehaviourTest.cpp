#include "src/gameplay/ArrowBehaviour.h"

#include "engine/animation/AnimationPlayer.h"
#include "engine/core/Assets.h"
#include "engine/core/Instantiate.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "src/gameplay/AIBehaviour.h"
#include "src/gameplay/RagdollController.h"
#include "tests/src/gameplay/PlayerFixture.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

using engine::RigidBody;
using engine::SceneObject;

class ArrowTest : public ::testing::Test, protected volleytest::PlayerFixture {
protected:
    void SetUp() override { SetUpPlayer(); }

    SceneObject& Place(const std::string& prefab, glm::vec3 position) {
        SceneObject& o = engine::Instantiate(*engine::Assets::LoadPrefab(prefab), levelRoot);
        o.GetTransform().SetPosition(position);
        return o;
    }
    std::vector<volley::ArrowBehaviour*> Arrows() const { return world.FindAll<volley::ArrowBehaviour>(); }
    // Touches, releases and steps until the volley has left.
    void Loose() {
        Touch();
        Release();
        for (int frame = 0; frame < 120 && archer->CurrentArrows().front()->IsKinematic(); ++frame)
            world.Step(1);
        ASSERT_FALSE(archer->CurrentArrows().front()->IsKinematic());
    }
    // A single arrow from the game's prefab, loosed like the archer looses one.
    RigidBody& Shoot(glm::vec3 from, glm::vec3 direction) {
        SceneObject& arrow = Place("prefabs/arrow", from);
        arrow.GetTransform().SetForward(direction);
        auto* body = arrow.GetComponent<RigidBody>();
        arrow.GetComponent<volley::ArrowBehaviour>()->Shoot();
        body->SetIsKinematic(false);
        body->AddForce(glm::normalize(direction) * archer->ShootingForce, engine::ForceMode::Impulse);
        return *body;
    }
    bool IsLimb(const SceneObject* o) const {
        return o && o->GetComponent<RigidBody>() &&
               o->Layer() == engine::LayerMask::NameToLayer("PlayerBody");
    }
};

// A sensing volume like the base's stands in the way; the volley flies through it onto the ground.
TEST_F(ArrowTest, AVolleyFliesThroughSensingVolumesLandsAroundTheAimMarkAndIsGoneTwoSecondsLater) {
    SceneObject& zone = world.CreateObject("Zone");
    zone.GetTransform().SetPosition({0, 1.5f, 6});
    auto& box = zone.AddComponent<engine::BoxCollider>();
    box.SetSize({12, 3, 1});
    box.SetIsTrigger(true);
    Loose();
    const auto& volley = archer->CurrentArrows();
    const float launched = engine::Time::time();
    for (const auto& arrow : volley)
        EXPECT_FALSE(arrow->Owner().Find("Trail")->ActiveSelf());
    world.Step(6);
    for (const auto& arrow : volley) {
        const glm::vec3 v = arrow->Velocity();
        const glm::vec3 mesh = arrow->Owner().Find("Shaft")->GetTransform().Forward();
        EXPECT_NEAR(glm::dot(mesh, glm::normalize(v)), 1.f, 1e-3f) << "the mesh points along the flight";
    }
    while (engine::Time::time() - launched < volley::ArrowBehaviour::TRAIL_DELAY + 0.02f)
        world.Step(1);
    for (const auto& arrow : volley)
        EXPECT_TRUE(arrow->Owner().Find("Trail")->ActiveSelf());

    for (int frame = 0; frame < 180; ++frame) {
        bool landed = true;
        for (const auto& arrow : volley)
            landed = landed && arrow->IsKinematic();
        if (landed)
            break;
        world.Step(1);
    }
    // 4 degrees of yaw spread the volley about a metre to each side at this range; 4 of pitch spread
    // it much further along the line of fire.
    const glm::vec3 aim = Aim().Position();
    glm::vec3 mean{0.f};
    for (const auto& arrow : volley) {
        ASSERT_TRUE(arrow);
        EXPECT_TRUE(arrow->IsKinematic());
        const glm::vec3 p = arrow->GetTransform().Position();
        EXPECT_LT(p.y, 0.5f) << "in the ground, not in the volume";
        EXPECT_LT(std::abs(p.x - aim.x), 1.5f);
        mean += p / static_cast<float>(volley.size());
    }
    EXPECT_LT(glm::distance(glm::vec2(mean.x, mean.z), glm::vec2(aim.x, aim.z)), 1.5f) << "around the mark";
    StepSeconds(volley::ArrowBehaviour::DESTROY_DELAY + 0.1f);
    EXPECT_TRUE(Arrows().empty());
}

// The volley comes down on a goblin standing on the aim mark.
TEST_F(ArrowTest, AVolleyIntoARagdollEnemyKillsItOnceAndTheArrowsThatHitStickInItsLimbs) {
    level->StartLevel();
    SceneObject& goblin = Place("prefabs/enemies/ragdoll", {0, 1, Aim().Position().z});
    auto* enemy = goblin.GetComponent<volley::AIBehaviour>();
    world.Step(1);
    Loose();
    // The flight is in slow motion; the arrows that hit are still in the body when it is over.
    StepSeconds(3.f);
    EXPECT_TRUE(enemy->IsDead());
    EXPECT_EQ(score->Score(), 1) << "one enemy, one point, however many arrows hit it";
    EXPECT_FALSE(goblin.GetComponent<engine::Collider>()->Enabled());
    EXPECT_TRUE(goblin.GetComponent<RigidBody>()->IsKinematic());
    std::set<std::string> limbsHit;
    for (volley::ArrowBehaviour* arrow : Arrows())
        if (arrow->Owner().Parent() != levelRoot) {
            EXPECT_TRUE(IsLimb(arrow->Owner().Parent())) << arrow->Owner().Parent()->Name();
            EXPECT_FALSE(arrow->ThisCollider->Enabled());
            limbsHit.insert(arrow->Owner().Parent()->Name());
        }
    EXPECT_FALSE(limbsHit.empty());
    EXPECT_EQ(limbsHit.count(goblin.Name()), 0u) << "the root's sensing volume catches no arrow";
    auto* torso = goblin.GetComponentInChildren<engine::MeshRenderer>();
    EXPECT_EQ(torso->sharedMaterial()->Name(),
              archer->ArrowTemplate->GetComponent<volley::ArrowBehaviour>()->DeadMaterial->Name());
}

// At the game's launch speed an arrow moves 0.44 m a physics step, more than an arm is thick with the
// arrow's trigger; the flight is set so that no step ends inside the arm, which holds still, but the
// next one ends inside the torso behind it.
TEST_F(ArrowTest, AnArrowAtShootingSpeedRegistersTheFirstLimbItEntersBetweenTwoSteps) {
    level->StartLevel();
    SceneObject& goblin = Place("prefabs/enemies/ragdoll", {0, 1, 20});
    world.Step(1);
    goblin.GetComponentInChildren<engine::AnimationPlayer>()->SetEnabled(false);
    world.Step(1);
    SceneObject& arm = *goblin.Find("Model/Body/Arm L");
    const glm::vec3 elbow = arm.GetTransform().TransformPoint({0, -0.33f, 0});
    const float step = archer->ShootingForce * engine::Time::fixedDeltaTime();
    RigidBody& arrow = Shoot(elbow - glm::vec3(6 * step + step / 2, 0, 0), {1, 0, 0});
    arrow.SetUseGravity(false);
    world.Step(20);
    EXPECT_EQ(arrow.Owner().Parent(), &arm);
    EXPECT_TRUE(goblin.GetComponent<volley::AIBehaviour>()->IsDead());
    EXPECT_TRUE(arrow.IsKinematic());
}

TEST_F(ArrowTest, AnArrowIntoASimpleEnemyKillsItAndIsGoneAtOnce) {
    level->StartLevel();
    SceneObject& enemy = Place("prefabs/enemies/simple", {0, 0.7f, 20});
    world.Step(1);
    RigidBody& arrow = Shoot({0, 0.7f, 15}, {0, 0, 1});
    const engine::Ref<SceneObject> shot(&arrow.Owner());
    world.Step(30);
    EXPECT_FALSE(shot);
    EXPECT_FALSE(enemy.ActiveSelf());
    EXPECT_EQ(score->Score(), 1);
}

} // namespace
