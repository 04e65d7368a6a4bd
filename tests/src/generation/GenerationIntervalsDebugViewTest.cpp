#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/devtools/DebugViews.h"
#include "engine/platform/TestWorld.h"
#include "src/generation/LevelInfo.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace engine;

// Each built level shows its beginning and ending markers, labelled with its level number; pieces that
// are not built levels show nothing.
TEST(GenerationIntervalsDebugViewTest, EachBuiltLevelShowsItsBeginningAndEndingMarkers) {
    TestWorld world;
    DebugViews& views = world.Service<DebugViews>();
    ASSERT_TRUE(views.SetEnabled("Generation intervals", true));
    world.Step(1);
    const DebugView& view = *views.Find("Generation intervals");
    EXPECT_EQ(view.canvas.Notes(), (std::vector<std::string>{"no level is built"}));

    SceneObject& level = world.CreateObject("Level 7");
    level.GetTransform().SetPosition({0.f, 0.f, 40.f});
    world.CreateObject("start", &level).GetTransform().SetLocalPosition({0.f, 0.f, -10.f});
    world.CreateObject("Ending", &level).GetTransform().SetLocalPosition({0.f, 0.f, 15.f});
    level.AddComponent<arcade::LevelInfo>().SetLevel(7);
    world.CreateObject("Loose piece").GetTransform().SetPosition({5.f, 0.f, 0.f});
    world.Step(1);

    ASSERT_EQ(view.canvas.Labels().size(), 2u);
    EXPECT_EQ(view.canvas.Labels()[0].text, "level 7 beginning");
    EXPECT_FLOAT_EQ(view.canvas.Labels()[0].position.z, 30.f);
    EXPECT_EQ(view.canvas.Labels()[1].text, "level 7 ending");
    EXPECT_FLOAT_EQ(view.canvas.Labels()[1].position.z, 55.f);
    ASSERT_EQ(view.canvas.Notes().size(), 1u);
    EXPECT_EQ(view.canvas.Notes()[0], "Level 7 (level 7): 25.0 m");

    // A level without markers shows its pivot once, not two labels on one spot.
    SceneObject& bare = world.CreateObject("Level 8");
    bare.AddComponent<arcade::LevelInfo>().SetLevel(8);
    world.Step(1);
    ASSERT_EQ(view.canvas.Labels().size(), 3u);
    EXPECT_EQ(view.canvas.Labels()[2].text, "level 8 pivot (no markers)");
}

} // namespace
