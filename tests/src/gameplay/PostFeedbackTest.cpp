/*
 * Checks how a defended post reports trouble: a lit sign and a buzz when it loses health, and an
 * alarm when an enemy comes close in front. PostFixture places the enemies first, then the post,
 * and runs two frames, so a test begins with the starting health already noted and an early alarm
 * already counted.
 */
#include "src/gameplay/PostFeedback.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "src/gameplay/AIBehaviour.h"
#include "src/gameplay/FinishHealthBehaviour.h"
#include "tests/src/gameplay/EnemyFixture.h"

#include <gtest/gtest.h>

namespace volleytest {
namespace {

using volley::PostFeedback;

// A post at the origin facing +z with its count and sign, and enemies placed in front of it.
class PostFixture : public EnemyFixture {
public:
    PostFeedback* post = nullptr;
    volley::FinishHealthBehaviour* health = nullptr;
    engine::MeshRenderer* sign = nullptr;

    void SetUp(const std::vector<float>& enemiesAhead, float alarmDistance = 6.f) {
        StartWorld();
        for (const float z : enemiesAhead)
            Place(R"({"name": "Goblin", "components": [{"type": "AIBehaviour"}]})")
                .GetTransform()
                .SetPosition({1.f, 0.f, z});
        engine::SceneObject& base = world.CreateObject("Base");
        health = &base.AddComponent<volley::FinishHealthBehaviour>();
        engine::SceneObject& shield = world.CreateObject("Shield", &base);
        sign = &shield.AddComponent<engine::MeshRenderer>();
        post = &base.AddComponent<PostFeedback>();
        // The references are set before the first step, so the post's first look at its health
        // finds the real count and not a later change.
        post->Health = engine::Ref<volley::FinishHealthBehaviour>(health);
        post->Sign = engine::Ref<engine::MeshRenderer>(sign);
        post->AlarmDistance = alarmDistance;
        world.Step(2);
    }

    float Glow() { return sign->material()->GetColor(engine::Material::EmissionColor).r; }
};

TEST(PostFeedback, APointLostFlashesTheSignShakesAndBuzzesOncePerPoint) {
    PostFixture f;
    f.SetUp({});
    EXPECT_EQ(f.post->HitsShown(), 0) << "the count it starts with is no loss";
    f.health->RemoveHealth();
    f.world.Step(1);
    EXPECT_EQ(f.post->HitsShown(), 1);
    EXPECT_EQ(f.Haptics(engine::HapticTypes::Failure), 1u);
    EXPECT_GT(f.Glow(), 0.5f) << "the sign lights up";
    f.world.Step(60);
    EXPECT_FLOAT_EQ(f.Glow(), 0.f) << "and fades back";
    f.world.Step(10);
    EXPECT_EQ(f.post->HitsShown(), 1) << "no point lost, nothing shown";

    f.health->RemoveHealth();
    f.health->RemoveHealth(); // two arrivals in one step: both shown as one hit of that frame
    f.world.Step(1);
    // Three points are gone by now but the count is 2, because it goes up once for a frame with a
    // loss, whatever the size of the loss.
    EXPECT_EQ(f.post->HitsShown(), 2);
}

TEST(PostFeedback, TheAlarmSoundsWhenAnEnemyComesWithinItsDistanceInFront) {
    struct Case {
        const char* what;
        std::vector<float> ahead;
        float distance;
        int alarms;
    };
    // Enemies stand 1 to the side, so the one at z 6 starts about 6.08 from the post in a straight
    // line. The row still counts it as exactly 6, the distance ahead along the post's facing.
    const Case cases[] = {
        {"far away", {20.f}, 6.f, 0},
        {"inside", {5.f}, 6.f, 1},
        {"exactly at the distance", {6.f}, 6.f, 1},
        {"already past the post", {-1.f}, 6.f, 0},
        {"two inside at once: one alarm", {2.f, 3.f}, 6.f, 1},
        {"no distance set: never", {1.f}, 0.f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PostFixture f;
        f.SetUp(c.ahead, c.distance);
        // The extra frames show that an enemy staying in range does not sound the alarm again.
        f.world.Step(5);
        EXPECT_EQ(f.post->AlarmsSounded(), c.alarms);
        EXPECT_EQ(f.Haptics(engine::HapticTypes::Warning), static_cast<size_t>(c.alarms));
    }
}

TEST(PostFeedback, TheAlarmRearmsOnlyAfterTheCloseEnemiesAreGoneAndItsSpacingHasPassed) {
    PostFixture f;
    f.SetUp({4.f, 30.f});
    auto enemies = f.world.FindAll<volley::AIBehaviour>();
    ASSERT_EQ(enemies.size(), 2u);
    // Picked by position, so the test does not depend on the order FindAll returns.
    volley::AIBehaviour* near = enemies[0]->GetTransform().Position().z < 10.f ? enemies[0] : enemies[1];
    volley::AIBehaviour* far = near == enemies[0] ? enemies[1] : enemies[0];
    EXPECT_EQ(f.post->AlarmsSounded(), 1);
    near->Die();
    f.world.Step(2);
    far->GetTransform().SetPosition({0.f, 0.f, 3.f}); // the next one closes in at once: too soon
    f.world.Step(2);
    EXPECT_EQ(f.post->AlarmsSounded(), 1);
    far->GetTransform().SetPosition({0.f, 0.f, 30.f});
    // The range is kept empty while the spacing runs out, so both conditions for a new alarm hold.
    // The added frame makes up for the fraction the cast cuts off.
    f.world.Step(static_cast<int>(f.post->AlarmSpacing * 60.f) + 1);
    far->GetTransform().SetPosition({0.f, 0.f, 3.f});
    f.world.Step(2);
    EXPECT_EQ(f.post->AlarmsSounded(), 2);
}

} // namespace
} // namespace volleytest
