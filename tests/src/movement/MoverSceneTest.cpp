#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/TestWorld.h"
#include "src/movement/MoverController.h"

#include <gtest/gtest.h>

namespace movertest {
namespace {

using namespace engine;
using State = arcade::MoverController::ControllerState;

// The demo scene as a player meets it: both characters land; a tap starts the level and the runner
// runs up the steps of its lane and under the beam.
TEST(MoverSceneTest, ATapStartsTheRunnerUpTheStepsAndUnderTheBeam) {
    TestWorld world;
    world.Input().SetScreenSize({540, 960});
    world.Input().SetDpi(160);
    world.LoadScene("scenes/mover");
    world.Step(60);
    auto* runner = world.FindFirst<arcade::MoverController>();
    ASSERT_NE(runner, nullptr);
    ASSERT_EQ(runner->Owner().Name(), "Runner");
    EXPECT_EQ(runner->CurrentControllerState(), State::Grounded);
    const glm::vec3 start = runner->GetTransform().Position();
    EXPECT_NEAR(start.y, 0.3f + 1.f, 1e-2f) << "standing on the lane";

    world.Input().SetMousePosition({270, 600});
    world.Input().SetMouseButton(0, true);
    world.Step(1);
    world.Input().SetMouseButton(0, false);
    world.Step(1);

    float highest = start.y;
    for (int frame = 0; frame < 200; ++frame) { // 23 units at 7 per second
        world.Step(1);
        highest = std::max(highest, runner->GetTransform().Position().y);
        ASSERT_NE(runner->CurrentControllerState(), State::Sliding) << "frame " << frame;
    }
    const glm::vec3 end = runner->GetTransform().Position();
    EXPECT_GT(end.z, 10.5f) << "past the beam at z = 10";
    EXPECT_NEAR(end.x, start.x, 1e-2f) << "no finger moved sideways";
    EXPECT_NEAR(highest, 0.95f + 1.f, 2e-2f) << "it climbed the top step";
}

} // namespace
} // namespace movertest
