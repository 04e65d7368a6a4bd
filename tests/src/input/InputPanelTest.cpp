/*
 * Feeds mouse and touch frames to an input panel and compares the callbacks it raises with
 * expected values in inches or pixels. InputFixture builds the canvas, panel and managers, hooks
 * handlers that write into its own fields, and steps the world before a test begins. A test then
 * sets the pointer state and steps the frame that is to see it, so the number of steps matters as
 * much as the positions. The order of events in `trace` is part of what is checked. The last tests
 * go through the InputManager, with and without a panel.
 */
#include "engine/platform/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "src/input/InputManager.h"
#include "src/input/InputPanel.h"
#include "src/panels/PanelManager.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace volleytest {
namespace {

using glm::vec2;

std::string Inches(vec2 v) {
    std::ostringstream out;
    out.precision(3);
    out << "(" << v.x << "," << v.y << ")";
    return out.str();
}

// A full-screen input panel on an 800 x 600 screen at 160 dots per inch, its events traced.
struct InputFixture {
    // Starts, ends, taps and swipes in the order they were raised. Moves are kept out, so an
    // expected list needs no entry per frame.
    std::vector<std::string> trace;
    vec2 moved{0.f};
    // Overwritten by each position event; zero until the first one.
    vec2 lastPosition{0.f};
    // Declared after the fields above, so it is destroyed before them and a handler run during
    // teardown would still find them alive.
    engine::TestWorld world;
    arcade::InputPanel* panel = nullptr;
    arcade::InputManager* manager = nullptr;
    engine::SceneObject* canvas = nullptr;

    // `managerFirst` enables an input manager before the panel exists.
    explicit InputFixture(bool withJoystick = false, bool managerFirst = false) {
        if (managerFirst) {
            manager = &world.Add<arcade::InputManager>("Input Manager");
            EXPECT_EQ(manager->InputPanel(), nullptr);
        }
        world.Input().SetScreenSize({800, 600});
        world.Input().SetDpi(160);
        canvas = &world.CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::SceneObject& o = world.CreateObject("Input", canvas);
        // Kept inactive until the panel's type and properties are set and the stick is in place,
        // so that activation finds the setup complete.
        o.SetActive(false);
        auto& rect = o.AddComponent<engine::RectTransform>();
        // Anchors in opposite corners with no extra size stretch the panel over the whole canvas,
        // so a press anywhere on the screen falls inside it.
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({1, 1});
        rect.SetSizeDelta({0, 0});
        o.AddComponent<engine::UiImage>().SetColor(engine::Color(0, 0, 0, 0));
        if (withJoystick) {
            // The stick is a child of the panel's object and is not handed to the panel here. The
            // joystick test relies on the panel's Joystick being filled nonetheless.
            engine::SceneObject& stick = world.CreateObject("Stick", &o);
            auto& r = stick.AddComponent<engine::RectTransform>();
            r.SetAnchorMin({0, 0});
            r.SetAnchorMax({0, 0});
            r.SetAnchoredPosition({150, 150});
            r.SetSizeDelta({200, 200});
            stick.AddComponent<engine::UiImage>();
            stick.AddComponent<engine::Joystick>();
        }
        panel = &o.AddComponent<arcade::InputPanel>();
        panel->PanelType = arcade::PanelType::Independent;
        panel->PanelProperties.OnAwake = true;
        o.SetActive(true);
        world.Add<arcade::PanelManager>("Panel Manager");
        // The handlers are attached before the first step, so an event raised while the panel
        // opens would show up in the trace.
        panel->OnInputStart.Add([this](vec2 p) { trace.push_back("start" + Inches(p)); });
        panel->OnInputEnd.Add([this](vec2 p) { trace.push_back("end" + Inches(p)); });
        panel->OnTap.Add([this](vec2 p) { trace.push_back("tap" + Inches(p)); });
        panel->OnInputMove.Add([this](vec2 d) { moved += d; });
        panel->OnInputMovePosition.Add([this](vec2 p) { lastPosition = p; });
        panel->OnSwipeLeft.Add([this] { trace.push_back("left"); });
        panel->OnSwipeRight.Add([this] { trace.push_back("right"); });
        panel->OnSwipeUp.Add([this] { trace.push_back("up"); });
        panel->OnSwipeDown.Add([this] { trace.push_back("down"); });
        world.Step(30);
    }

    // One frame per point: pressed on all but the last, which releases.
    void Drag(const std::vector<vec2>& points) {
        for (size_t i = 0; i < points.size(); ++i) {
            world.Input().SetMousePosition(points[i]);
            // Writing `i + 1 < size` rather than `i < size - 1` keeps the unsigned arithmetic from
            // wrapping. Three points give press, hold, release; a single point gives a release
            // without a press. Repeating a point holds the pointer still for a frame.
            world.Input().SetMouseButton(0, i + 1 < points.size());
            world.Step(1);
        }
    }
};

// Follows a position through an operation, the way content wires a touch position to a component.
class PositionFollower : public engine::Component {
public:
    std::vector<vec2> positions;
    void Follow(vec2 at) { positions.push_back(at); }
    // The string is the name that Bind looks up, so it must match the one used in the wiring test.
    static void Operations(engine::OperationTable<PositionFollower>& t) { t.Add("Follow", &PositionFollower::Follow); }
};
ENGINE_COMPONENT(PositionFollower);

struct GestureCase {
    const char* name;
    std::vector<vec2> points; // pixels
    std::vector<std::string> events;
};

TEST(InputPanelTest, PressesAndDragsBecomeTapsAndSwipesInInches) {
    // 1 and 17 pixels at 160 dots per inch are 1/160 and 17/160 inch, whose float difference is the
    // float 0.1 itself: the "exactly" cases meet each swipe comparison at its boundary.
    ASSERT_EQ(17.f / 160.f - 1.f / 160.f, arcade::InputPanel::SWIPE_DISTANCE);
    // A swipe replaces the tap, and going back to the start does not restore it. Distance covered
    // in the release frame does not count: 80 pixels are 0.5 inch, yet that case ends as a tap.
    // The diagonal moves 40 pixels, 0.25 inch, on both axes in one frame and so gives two swipes.
    // The "exactly" cases end as taps, so the distance must be exceeded, not just reached.
    const std::vector<GestureCase> cases = {
        {"press and release in place", {{320, 160}, {320, 160}, {320, 160}}, {"start(2,1)", "end(2,1)", "tap(2,1)"}},
        // 0.3 inch to the right, the swipe in the first frame past 0.1 inch (16 pixels).
        {"a drag to the right", {{320, 160}, {330, 160}, {336, 160}, {337, 160}, {368, 160}, {368, 160}},
         {"start(2,1)", "right", "end(2.3,1)"}},
        {"right and back", {{320, 160}, {352, 160}, {320, 160}, {320, 160}}, {"start(2,1)", "right", "end(2,1)"}},
        {"moved only in the release frame", {{320, 160}, {320, 160}, {400, 160}}, {"start(2,1)", "end(2.5,1)", "tap(2.5,1)"}},
        {"a diagonal gives both, horizontal first", {{320, 160}, {280, 200}, {280, 200}},
         {"start(2,1)", "left", "up", "end(1.75,1.25)"}},
        {"down", {{320, 160}, {320, 100}, {320, 100}}, {"start(2,1)", "down", "end(2,0.625)"}},
        {"exactly 0.1 inch right", {{1, 160}, {17, 160}, {17, 160}}, {"start(0.00625,1)", "end(0.106,1)", "tap(0.106,1)"}},
        {"exactly 0.1 inch left", {{17, 160}, {1, 160}, {1, 160}}, {"start(0.106,1)", "end(0.00625,1)", "tap(0.00625,1)"}},
        {"exactly 0.1 inch up", {{320, 1}, {320, 17}, {320, 17}}, {"start(2,0.00625)", "end(2,0.106)", "tap(2,0.106)"}},
        {"exactly 0.1 inch down", {{320, 17}, {320, 1}, {320, 1}}, {"start(2,0.106)", "end(2,0.00625)", "tap(2,0.00625)"}},
    };
    for (const GestureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture per case, so the trace starts empty and no press carries over.
        InputFixture f;
        f.Drag(c.points);
        EXPECT_EQ(f.trace, c.events);
        EXPECT_FALSE(f.panel->IsInputActive());
    }
}

TEST(InputPanelTest, ATapComesInPixelsAsWellAsInchesWhateverTheDensity) {
    struct Case {
        const char* name;
        float dpi;
        vec2 inches; // for a tap at (320, 160)
    };
    const Case cases[] = {
        {"160 dots per inch", 160.f, {2.f, 1.f}},
        {"320 dots per inch", 320.f, {1.f, 0.5f}},
        {"a display that reports no density: 160", 0.f, {2.f, 1.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputFixture f;
        // The density changes after the fixture has already run at 160, so a panel that kept the
        // value from its start would fail the 320 case, where (320, 160) is (1, 0.5) inch.
        f.world.Input().SetDpi(c.dpi);
        std::vector<vec2> pixels;
        std::vector<vec2> inches;
        f.panel->OnTapPixels.Add([&pixels](vec2 p) { pixels.push_back(p); });
        f.panel->OnTap.Add([&inches](vec2 p) { inches.push_back(p); });
        f.Drag({{320, 160}, {320, 160}});
        EXPECT_EQ(pixels, std::vector<vec2>{vec2(320, 160)});
        EXPECT_EQ(inches, std::vector<vec2>{c.inches});
        // A swipe is no tap, in either unit.
        f.Drag({{320, 160}, {400, 160}, {400, 160}});
        EXPECT_EQ(pixels.size(), 1u);
    }
}

TEST(InputPanelTest, TheMovementsAddUpToTheLastPositionMinusTheStart) {
    InputFixture f;
    // In x the steps are +32, +18 and -60 pixels, together -10, or -0.0625 inch. The last position
    // is 90/160 = 0.5625, and less the start of 0.625 that is the same. The tolerance below allows
    // for rounding in the sum.
    f.Drag({{100, 100}, {132, 100}, {150, 140}, {90, 80}, {90, 80}, {90, 80}});
    EXPECT_NEAR(f.moved.x, f.lastPosition.x - 100.f / 160.f, 1e-5f);
    EXPECT_NEAR(f.moved.y, f.lastPosition.y - 100.f / 160.f, 1e-5f);
    // 32 pixels at 160 dots per inch are 0.2 inch.
    InputFixture g;
    g.Drag({{100, 100}, {132, 100}, {132, 100}});
    EXPECT_NEAR(g.moved.x, 0.2f, 1e-5f);
}

TEST(InputPanelTest, AnEntryWiredToThePositionEventReceivesEachPosition) {
    InputFixture f;
    auto& follower = f.world.Add<PositionFollower>("Follower");
    f.panel->OnInputMovePosition.Bind(follower, "Follow");
    f.Drag({{100, 100}, {132, 100}, {132, 100}});
    // The pressed frames give a position, the first at 100/160 = 0.625 and the next at 132/160 =
    // 0.825; the release adds none.
    EXPECT_EQ(follower.positions, (std::vector<vec2>{{0.625f, 0.625f}, {0.825f, 0.625f}}));
}

TEST(InputPanelTest, WithTwoFingersThePositionFollowsTheFirstTouch) {
    InputFixture f;
    engine::Touch first{0, {160, 160}, {0, 0}, engine::TouchPhase::Began};
    engine::Touch second{1, {480, 480}, {0, 0}, engine::TouchPhase::Began};
    f.world.Input().SetTouches({first, second});
    f.world.Step(1);
    first.phase = second.phase = engine::TouchPhase::Moved;
    first.position = {192, 160};
    // The second finger moves much farther, so a mix-up would show: it would give 600/160 = 3.75
    // and an average of both 2.475, against 192/160 = 1.2 for the first.
    second.position = {600, 480};
    f.world.Input().SetTouches({first, second});
    f.world.Step(1);
    // An assertion that stops the test, because front() on an empty vector is undefined.
    ASSERT_FALSE(f.trace.empty());
    EXPECT_EQ(f.trace.front(), "start(1,1)");
    EXPECT_NEAR(f.lastPosition.x, 1.2f, 1e-5f);
}

TEST(InputPanelTest, ATouchOnTheJoystickStartsAndEndsAnInputAndMovesItsAxes) {
    InputFixture f(true);
    ASSERT_NE(f.panel->Joystick.Get(), nullptr);
    // The stick's centre is at (150, 150); 200 pixels to the right is past its radius of 100.
    f.world.Input().SetMousePosition({150, 150});
    f.world.Input().SetMouseButton(0, true);
    f.world.Step(1);
    EXPECT_EQ(f.trace, (std::vector<std::string>{"start(0.938,0.938)"}));
    f.world.Input().SetMousePosition({350, 150});
    f.world.Step(1);
    EXPECT_NEAR(f.panel->Joystick->Horizontal(), 1.f, 1e-5f);
    EXPECT_NEAR(f.panel->Joystick->Vertical(), 0.f, 1e-5f);
    // 50 pixels below the centre with a radius of 100 gives -0.5.
    f.world.Input().SetMousePosition({150, 100});
    f.world.Step(1);
    EXPECT_NEAR(f.panel->Joystick->Vertical(), -0.5f, 1e-5f);
    f.world.Input().SetMouseButton(0, false);
    f.world.Step(1);
    // The pointer also went 50 pixels, about 0.31 inch, below its start, but in a later frame than
    // the move to the right. The count of three shows that this adds no second swipe.
    EXPECT_EQ(f.trace.size(), 3u) << "start, a swipe, end";
    EXPECT_EQ(f.trace.back().substr(0, 3), "end");
    // Exact equality: the release puts the stick back to zero, not merely near it.
    EXPECT_EQ(f.panel->Joystick->Direction(), vec2(0.f));
}

TEST(InputPanelTest, TheManagerForwardsSubscriptionsAndKnowsWhenAnInputIsInProgress) {
    // Enabled after the panel registered, or before: then it subscribes as the panel registers.
    for (const bool managerFirst : {false, true}) {
        SCOPED_TRACE(managerFirst ? "manager first" : "panel first");
        InputFixture f(false, managerFirst);
        auto& manager = managerFirst ? *f.manager : f.world.Add<arcade::InputManager>("Input Manager");
        int taps = 0;
        // The handle keeps the subscription. Reset below ends it, and the tap that follows must
        // leave the count at 1.
        engine::Subscription tap = manager.OnTap().Subscribe([&](vec2) { ++taps; });
        f.world.Input().SetMousePosition({100, 100});
        f.world.Input().SetMouseButton(0, true);
        f.world.Step(1);
        EXPECT_TRUE(manager.HasInputStarted());
        f.world.Input().SetMouseButton(0, false);
        f.world.Step(1);
        EXPECT_FALSE(manager.HasInputStarted());
        EXPECT_EQ(taps, 1);
        tap.Reset();
        f.Drag({{100, 100}, {100, 100}});
        EXPECT_EQ(taps, 1);
        EXPECT_EQ(manager.InputPanel(), f.panel);

        // Disabled, it no longer follows the input.
        manager.SetEnabled(false);
        // The same press that set HasInputStarted above must now leave it false.
        f.world.Input().SetMouseButton(0, true);
        f.world.Step(1);
        EXPECT_FALSE(manager.HasInputStarted());
    }
}

TEST(InputPanelTest, WithoutAnInputPanelSubscribingIsRefused) {
    engine::TestWorld world;
    world.Add<arcade::PanelManager>("Panel Manager");
    auto& manager = world.Add<arcade::InputManager>("Input Manager");
    // With no panel there is no event to attach to, so subscribing throws instead of silently
    // dropping the handler. Asking for the joystick is a plain query and returns null.
    EXPECT_THROW(engine::Subscription s = manager.OnTap().Subscribe([](vec2) {}),
                 engine::InvalidReferenceError);
    EXPECT_EQ(manager.InputJoystick(), nullptr);
}

} // namespace
} // namespace volleytest
