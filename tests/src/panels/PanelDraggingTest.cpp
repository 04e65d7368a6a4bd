/*
 * Tests dragging panels by finger and by direct calls to the panels engine. The fixture adds a
 * drawer whose drag axis turns 600 pixels of finger movement into a simulated time from 0 (closed)
 * to 1 (open). Some tests send mouse input through the world, others call StartDragging,
 * AddSimulatedTimeManually and StopDragging in that order to place the time exactly. After a
 * release the world is stepped, and the tests watch the spring bring the time to one of its ends.
 */
#include "engine/core/Log.h"
#include "engine/ui/UiImage.h"
#include "src/gestures/ZelGestureCapturer.h"
#include "src/panels/ZelDraggableContent.h"
#include "tests/src/panels/PanelFixture.h"
#include "tests/support/MouseGestures.h"

#include <gtest/gtest.h>

namespace volleytest {
namespace {

using arcade::PanelType;
using arcade::ZelDraggableContent;
using arcade::ZelPanel;
using arcade::ZelPanelsEngine;

// A drawer that is dragged up from the bottom: its drag axis runs 600 pixels up the screen's middle.
struct DrawerFixture : PanelFixture {
    // The point where the drawer is anchored and where its drag axis starts, so a press here lands
    // on the closed drawer.
    static constexpr glm::vec2 kGrab{540.f, 300.f};

    // Builds a panel with its drag axis from y 300 to y 900. Dragging up by 120 pixels therefore
    // gives a time of 120 / 600 = 0.2. The two end points are separate objects under the canvas,
    // not children of the drawer, so they stay put while it moves.
    ZelPanel& Drawer(const std::string& name = "Drawer", PanelType type = PanelType::Dependent) {
        engine::SceneObject& o = world.CreateObject(name, canvas);
        o.SetActive(false);
        auto& rect = o.AddComponent<engine::RectTransform>();
        rect.SetAnchorMin(glm::vec2(0.f));
        rect.SetAnchorMax(glm::vec2(0.f));
        rect.SetSizeDelta({1080.f, 600.f});
        rect.SetAnchoredPosition({540.f, 300.f});
        o.AddComponent<engine::UiImage>();
        auto& content = o.AddComponent<ZelDraggableContent>();
        auto& panel = o.AddComponent<ZelPanel>();
        panel.PanelType = type;
        panel.Movement.DraggableContent = engine::Ref<ZelDraggableContent>(&content);
        engine::SceneObject& from = world.CreateObject(name + " From", canvas);
        engine::SceneObject& to = world.CreateObject(name + " To", canvas);
        from.GetTransform().SetPosition({540.f, 300.f, 0.f});
        to.GetTransform().SetPosition({540.f, 900.f, 0.f});
        panel.Movement.DragFrom = engine::Ref<engine::SceneObject>(&from);
        panel.Movement.DragTo = engine::Ref<engine::SceneObject>(&to);
        panel.Movement.DragFromAnchor = engine::Ref<engine::SceneObject>(&o);
        panel.Movement.DragToAnchor = engine::Ref<engine::SceneObject>(&o);
        // A closed drawer has to stay active to receive the press that drags it open; without this
        // flag a closed panel's object is deactivated.
        panel.PanelProperties.ActiveWhenClosed = true;
        o.SetActive(true);
        return panel;
    }
    // Each call makes its own MouseGestures on the world, so the fixture itself keeps nothing of a
    // gesture between press, drag and release.
    void Press(glm::vec2 at) { MouseGestures{world}.Press(at); }
    void Drag(glm::vec2 from, glm::vec2 by, int frames) { MouseGestures{world}.Drag(from, by, frames); }
    void Release() { MouseGestures{world}.Release(); }
};

TEST(PanelDraggingTest, ADraggablePanelGetsACapturerForAnyDirection) {
    DrawerFixture f;
    ZelPanel& drawer = f.Drawer();
    // Drawer() adds no capturer, so one found here was put there for the panel. No manager is
    // needed for that.
    auto* capturer = drawer.GetComponent<arcade::ZelGestureCapturer>();
    ASSERT_NE(capturer, nullptr);
    EXPECT_EQ(capturer->CaptureType, arcade::GestureType::Any);
}

TEST(PanelDraggingTest, TheFingerMovesTheDrawerAlongItsAxisAndTheReleaseDecidesByPaceOrDistance) {
    struct Case {
        const char* name;
        glm::vec2 by;
        int frames;     // the drag's length in frames
        int holdFrames; // held still before the release
        bool opens;
    };
    // The first two cases cover the same 120 pixels, a time of 0.2, and differ in pace: 4 pixels a
    // frame against 30. The third moves 10.5 pixels a frame but reaches 420 / 600 = 0.7, past
    // half, so it opens although it is held still before the release.
    const std::vector<Case> cases = {
        {"a slow short drag falls back", {0, 120}, 30, 12, false},
        {"a quick short flick opens", {0, 120}, 4, 0, true},
        {"a slow long drag past half opens", {0, 420}, 40, 12, true},
        {"sideways moves nothing", {300, 0}, 10, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawerFixture f;
        ZelPanel& drawer = f.Drawer();
        f.Manager();
        f.Settle();
        ASSERT_TRUE(drawer.IsClosed());
        f.Press(DrawerFixture::kGrab);
        EXPECT_TRUE(drawer.IsBeingDragged());
        f.Drag(DrawerFixture::kGrab, c.by, c.frames);
        // Only the part along the axis counts: 300 pixels sideways must leave the time at 0.
        EXPECT_NEAR(DrawerFixture::Time(drawer), c.by.y / 600.f, 0.02f);
        for (int i = 0; i < c.holdFrames; ++i)
            f.world.Step(1);
        f.Release();
        EXPECT_FALSE(drawer.IsBeingDragged());
        f.Settle(240);
        EXPECT_EQ(drawer.IsOpened(), c.opens);
        EXPECT_NEAR(DrawerFixture::Time(drawer), c.opens ? 1.f : 0.f, 1e-4f);
    }
}

TEST(PanelDraggingTest, TheSpringCarriesAReleasedPanelSmoothlyToItsRest) {
    DrawerFixture f;
    ZelPanel& drawer = f.Drawer();
    f.Manager();
    f.Settle();
    drawer.Open();
    // From rest the speed builds up by a tenth of the gap to MaxVelocity / 1.1 each frame.
    f.world.Step(1);
    // With a MaxVelocity of 3 the target is 3 / 1.1 = 2.727, and a tenth of that gap from rest is
    // 0.2727, or 3 / 11. One frame of 1/60 s then moves the time by about 0.0045.
    const float speed = DrawerFixture::Node(drawer).Speed;
    EXPECT_NEAR(speed, 3.f / 11.f, 1e-4f);
    EXPECT_NEAR(DrawerFixture::Time(drawer), speed / 60.f, 1e-4f);
    float previous = DrawerFixture::Time(drawer);
    for (int i = 0; i < 300 && !drawer.IsOpened(); ++i) {
        f.world.Step(1);
        // The time may stand still but must not drop, which rules out a spring that swings back on
        // its way to open.
        EXPECT_GE(DrawerFixture::Time(drawer), previous);
        previous = DrawerFixture::Time(drawer);
    }
    EXPECT_TRUE(drawer.IsOpened());
    EXPECT_FLOAT_EQ(DrawerFixture::Time(drawer), 1.f);
}

TEST(PanelDraggingTest, DraggingBeyondThePosesIsResistedInProportionToTheOvershoot) {
    DrawerFixture f;
    ZelPanel& drawer = f.Drawer();
    f.Manager();
    f.Settle();
    auto& engine = ZelPanelsEngine::Instance();
    auto& node = DrawerFixture::Node(drawer);
    // Within 0 to 1, both ends included, the force is 1. The samples outside fit 4 * (1 +
    // overshoot): half a length beyond either pose gives 4 * 1.5 = 6.
    const std::vector<std::pair<float, float>> forces = {
        {0.f, 1.f}, {0.5f, 1.f}, {1.f, 1.f}, {1.5f, 6.f}, {-0.5f, 6.f}};
    for (auto [time, force] : forces) {
        node.simulatedTime = time;
        EXPECT_FLOAT_EQ(ZelPanelsEngine::CalculateBreakingForce(node), force) << time;
    }
    node.simulatedTime = 0.f;
    engine.StartDragging(drawer);
    // The force comes from the time before the step. At 0 it is still 1, so the whole step is
    // taken although it ends outside the poses.
    engine.AddSimulatedTimeManually(drawer, -0.1f); // from the pose itself: unresisted
    EXPECT_NEAR(node.simulatedTime, -0.1f, 1e-5f);
    // At 0.1 beyond the pose the force is 4 * 1.1 = 4.4, so a step of -0.44 shrinks to -0.1 and
    // the time goes from -0.1 to -0.2.
    engine.AddSimulatedTimeManually(drawer, -0.44f); // from 0.1 below: against a force of 4.4
    EXPECT_NEAR(node.simulatedTime, -0.2f, 1e-5f);
    // Even divided by a force of 4.8 this step would be about 0.00008, more than the tolerance of
    // 0.00001, so the check does tell a tiny move from none.
    engine.AddSimulatedTimeManually(drawer, 0.0004f); // too small a step to move at all
    EXPECT_NEAR(node.simulatedTime, -0.2f, 1e-5f);
    engine.StopDragging(drawer);
    f.world.Step(1);
    EXPECT_NEAR(node.simulatedTime, -0.2f, 0.01f); // the spring takes it back, it does not jump
    f.world.Step(240);
    EXPECT_TRUE(drawer.IsClosed());
    EXPECT_NEAR(node.simulatedTime, 0.f, 1e-4f);
}

TEST(PanelDraggingTest, APanelLeftBeyondItsPoseEasesBackByTheSpring) {
    struct Case {
        const char* name;
        bool opened;
        float beyond; // the drag step past the pose
    };
    for (const Case& c : {Case{"an open drawer pulled past open", true, 0.08f},
                          Case{"a closed drawer pushed past closed", false, -0.08f}}) {
        SCOPED_TRACE(c.name);
        DrawerFixture f;
        ZelPanel& drawer = f.Drawer();
        f.Manager();
        f.Settle();
        if (c.opened) {
            drawer.Open();
            f.Settle(240);
        }
        ASSERT_EQ(drawer.IsOpened(), c.opened);
        const float rest = c.opened ? 1.f : 0.f;
        auto& engine = ZelPanelsEngine::Instance();
        auto& node = DrawerFixture::Node(drawer);
        engine.StartDragging(drawer);
        // The drag starts at the pose, where nothing resists, so the full step counts: 1 + 0.08 =
        // 1.08 for the open drawer and -0.08 for the closed one.
        engine.AddSimulatedTimeManually(drawer, c.beyond);
        ASSERT_NEAR(node.simulatedTime, rest + c.beyond, 1e-5f);
        engine.StopDragging(drawer);

        std::vector<float> poses;
        for (int i = 0; i < 240; ++i) {
            f.world.Step(1);
            poses.push_back(node.simulatedTime);
        }
        // Still well beyond the pose after a frame, a tenth of the way back only after several.
        EXPECT_GT(std::abs(poses[0] - rest), 0.07f);
        // Index 5 is the time after the sixth frame, since the first entry is stored after one
        // step. At least half of the 0.08 overshoot must still be left by then.
        EXPECT_GT(std::abs(poses[5] - rest), 0.04f);
        EXPECT_EQ(drawer.IsOpened(), c.opened);
        EXPECT_NEAR(poses.back(), rest, 1e-4f);
    }
}

TEST(PanelDraggingTest, DraggingADependentPanelOpenMovesItsOpenSiblingTheOtherWay) {
    DrawerFixture f;
    ZelPanel& open = f.Drawer("Open");
    ZelPanel& dragged = f.Drawer("Dragged");
    ZelPanel& closed = f.Drawer("Closed");
    // Set after the drawer was activated but before the manager is added, which is when the panels
    // set to open on awake are opened.
    open.PanelProperties.OnAwake = true;
    f.Manager();
    f.Settle();
    ASSERT_TRUE(open.IsOpened());
    auto& engine = ZelPanelsEngine::Instance();
    engine.StartDragging(dragged);
    // Starting the drag also marks the open sibling as dragged, though not directly. The closed
    // one has nothing to give way and is left out.
    EXPECT_TRUE(DrawerFixture::Node(open).isBeingDragged);
    EXPECT_FALSE(DrawerFixture::Node(closed).isBeingDragged);
    EXPECT_FALSE(DrawerFixture::Node(open).IsDraggedDirectly);

    engine.AddSimulatedTimeManually(dragged, 0.3f);
    EXPECT_NEAR(DrawerFixture::Time(dragged), 0.3f, 1e-5f);
    // The two times add up to 1: 0.3 leaves the sibling at 0.7, and pulling back to 0.2 returns it
    // to 0.8.
    EXPECT_NEAR(DrawerFixture::Time(open), 0.7f, 1e-5f);
    EXPECT_TRUE(open.IsClosing());
    EXPECT_EQ(dragged.PreviousDependentPanel.Get(), &open);
    engine.AddSimulatedTimeManually(dragged, -0.1f);
    EXPECT_NEAR(DrawerFixture::Time(dragged), 0.2f, 1e-5f);
    EXPECT_NEAR(DrawerFixture::Time(open), 0.8f, 1e-5f);
    EXPECT_FLOAT_EQ(DrawerFixture::Time(closed), 0.f);

    engine.StopDragging(dragged);
    EXPECT_FALSE(DrawerFixture::Node(open).isBeingDragged);
}

TEST(PanelDraggingTest, ACapturerElsewhereTakesThePointerAwayAndThePanelSettlesByItsPose) {
    DrawerFixture f;
    ZelPanel& drawer = f.Drawer();
    f.Manager();
    f.Settle();
    std::vector<std::string> lines;
    const auto listener =
        engine::Log::AddListener([&](const engine::LogEntry& e) { lines.push_back(e.message); });
    engine::SceneObject& list = f.world.CreateObject("List", &drawer.Owner());
    auto& listCapturer = list.AddComponent<arcade::ZelGestureCapturer>();

    f.Press(DrawerFixture::kGrab);
    // 360 of 600 pixels is a time of 0.6, so losing the pointer here has to leave the drawer
    // opening rather than falling back.
    f.Drag(DrawerFixture::kGrab, {0, 360}, 30);                            // past half
    drawer.BlockEvents(drawer.GetComponent<arcade::ZelGestureCapturer>()); // its own: ignored
    EXPECT_TRUE(drawer.IsBeingDragged());
    drawer.BlockEvents(&listCapturer);
    EXPECT_TRUE(drawer.EventsBlocked());
    EXPECT_FALSE(drawer.IsBeingDragged());
    EXPECT_TRUE(drawer.IsOpening());
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("Drawer blocked by List"), std::string::npos);
    const float time = DrawerFixture::Time(drawer);
    // Starts where the last drag ended. If the drawer still followed, 300 pixels down would take
    // the time from 0.6 to about 0.1, so a time that does not drop shows the finger has lost it.
    f.Drag(DrawerFixture::kGrab + glm::vec2(0, 360), {0, -300}, 5); // the finger no longer moves it
    EXPECT_GE(DrawerFixture::Time(drawer), time);
    f.Release();
    // Unblocked by the same capturer that blocked it; the drawer goes on to open without a new
    // gesture.
    drawer.UnblockEvents(&listCapturer);
    EXPECT_FALSE(drawer.EventsBlocked());
    f.Settle(240);
    EXPECT_TRUE(drawer.IsOpened());
    engine::Log::RemoveListener(listener);
}

} // namespace
} // namespace volleytest
