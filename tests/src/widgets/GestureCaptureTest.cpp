/*
 * Drives gesture capture with a simulated mouse and checks the capturer's state and the events
 * that reach recorders. The first fixture puts one capturer on an area around the screen's centre;
 * the second nests a page with its own capturer and a propagator inside such an area, to see when
 * a press on the page goes on to the parent. A test builds its widgets, presses, moves, releases,
 * and reads the state or the shared journal, which keeps filling until a test clears it.
 */
#include "src/gestures/ZelGestureCapturer.h"
#include "src/widgets/ZelEventsPropagator.h"
#include "tests/src/widgets/WidgetFixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace volleytest {
namespace {

using arcade::GestureState;
using arcade::GestureType;
using arcade::ZelEventsPropagator;
using arcade::ZelGestureCapturer;

constexpr glm::vec2 kCentre{400.f, 300.f};

// Angles turn from +x toward +y, so AtAngle(90, 40) is about (400, 340) and a negative angle
// lowers y. Sine and cosine round, hence the tolerance where a test compares an offset.
glm::vec2 AtAngle(float degreesFromHorizontal, float length) {
    const float r = glm::radians(degreesFromHorizontal);
    return kCentre + length * glm::vec2(std::cos(r), std::sin(r));
}

class GestureCaptureTest : public WidgetTest {
protected:
    // The recorder goes on before the capturer, and the exact journal below expects the object's
    // own down and up ahead of the capturer's notices. The area spans x 200 to 600 and y 100 to
    // 500.
    ZelGestureCapturer& Area(GestureType type, const std::string& name = "Area") {
        engine::UiImage& image = Image(name, kCentre, {400, 400});
        Recorder(image.Owner());
        ZelGestureCapturer& capturer = image.Owner().AddComponent<ZelGestureCapturer>();
        capturer.CaptureType = type;
        return capturer;
    }
};

TEST_F(GestureCaptureTest, TheFirstMovementDecidesByDirectionAndDistance) {
    struct Case {
        const char* name;
        GestureType type;
        std::vector<glm::vec2> moves; // one frame each after the press
        std::vector<GestureState> states;
    };
    // States pair with moves by index, so both lists need the same length. The angles bracket the
    // cones: horizontal takes 20 degrees and refuses 45, vertical takes 70 and refuses 50. The
    // distances bracket 0.1: 0.08 leaves the gesture undecided, 0.12 starts it.
    const std::vector<Case> cases = {
        {"horizontal: 45 degrees is outside the cone",
         GestureType::Horizontal,
         {AtAngle(45, 30)},
         {GestureState::NotPossible}},
        {"horizontal: 20 degrees waits for more than 0.1, then captures",
         GestureType::Horizontal,
         {AtAngle(20, 0.08f), AtAngle(20, 0.12f)},
         {GestureState::Possible, GestureState::Active}},
        {"horizontal: a vertical drag is declined",
         GestureType::Horizontal,
         {AtAngle(90, 30)},
         {GestureState::NotPossible}},
        {"vertical: 70 degrees from the horizontal is inside",
         GestureType::Vertical,
         {AtAngle(-70, 30)},
         {GestureState::Active}},
        {"vertical: 50 degrees is outside",
         GestureType::Vertical,
         {AtAngle(50, 30)},
         {GestureState::NotPossible}},
        {"any: every direction past the distance",
         GestureType::Any,
         {AtAngle(45, 0.05f), AtAngle(45, 30)},
         {GestureState::Possible, GestureState::Active}},
        {"an unmoved pointer is still undecided",
         GestureType::Horizontal,
         {kCentre, kCentre},
         {GestureState::Possible, GestureState::Possible}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::TestWorld& w = world_;
        ZelGestureCapturer& capturer = Area(c.type, c.name);
        Press(kCentre);
        EXPECT_EQ(capturer.GestureState(), GestureState::Possible);
        for (size_t i = 0; i < c.moves.size(); ++i) {
            MoveTo(c.moves[i]);
            EXPECT_EQ(capturer.GestureState(), c.states[i]) << "after move " << i;
        }
        Release();
        EXPECT_EQ(capturer.GestureState(), GestureState::NotPossible);
        // The next case puts its area in the same place, so this one has to be gone before that
        // press.
        w.Destroy(&capturer.Owner());
        w.Step(1);
    }
}

TEST_F(GestureCaptureTest, EachPressEndsInOneNotificationOfTheAttemptOrTheGesture) {
    ZelGestureCapturer& capturer = Area(GestureType::Horizontal);
    int ends = 0;
    // The handler ignores the result, so it counts a captured attempt and a failed one alike: one
    // per press, 1 and then 2.
    capturer.OnGestureAttemptEnd.Add([&](bool) { ++ends; });

    Press(kCentre);
    Release();
    EXPECT_EQ(journal, (std::vector<std::string>{"Area down", "Area attemptbegin", "Area up",
                                                 "Area attemptend false"}));
    EXPECT_EQ(ends, 1);

    journal.clear();
    Press(kCentre);
    // Forty units along the horizontal start the gesture; the next point, straight above the
    // press, would be declined as a first movement.
    MoveTo(AtAngle(0, 40));
    // Back across the cone: an active gesture only keeps its offset current.
    MoveTo(AtAngle(90, 40));
    EXPECT_EQ(capturer.GestureState(), GestureState::Active);
    EXPECT_NEAR(capturer.Offset().y, 40.f, 1e-3f);
    Release();
    EXPECT_EQ(Count("Area attemptend true"), 1);
    EXPECT_EQ(Count("Area gesturestart"), 1);
    EXPECT_EQ(Count("Area gestureend"), 1);
    EXPECT_EQ(Count("Area attemptend false"), 0);
    EXPECT_EQ(ends, 2);
}

TEST_F(GestureCaptureTest, DontCaptureAnnouncesTheAttemptButNeverWatches) {
    ZelGestureCapturer& capturer = Area(GestureType::DontCapture);
    Press(kCentre);
    MoveTo(AtAngle(0, 50));
    Release();
    EXPECT_EQ(capturer.GestureState(), GestureState::NotPossible);
    EXPECT_EQ(Count("Area attemptbegin"), 1);
    EXPECT_EQ(Count("Area attemptend false") + Count("Area gesturestart"), 0);
}

TEST_F(GestureCaptureTest, BlockersBelowAreBlockedFromTheGestureStartUntilTheEndOfTheFrameItEnds) {
    ZelGestureCapturer& capturer = Area(GestureType::Horizontal);
    engine::UiImage& button = Image("Button", {0, 0}, {50, 50}, &capturer.Owner());
    WidgetRecorder& blocker = Recorder(button.Owner());
    engine::SceneObject& outside = world_.CreateObject("Outside");
    WidgetRecorder& other = Recorder(outside);

    // The button covers x 375 to 425 and the press lands at x 550; the 20 further units then start
    // the gesture.
    Press(AtAngle(0, 150)); // beside the button, on the area
    MoveTo(AtAngle(0, 170));
    EXPECT_TRUE(blocker.blocked);
    EXPECT_FALSE(other.blocked);

    // Still blocked while the release is delivered, free by the next frame.
    bool blockedAtRelease = false;
    // Read inside the callback, since Release also runs the frame to its end and the flag is
    // already cleared when it returns.
    capturer.OnGestureEnd.Add([&] { blockedAtRelease = blocker.blocked; });
    Release();
    EXPECT_TRUE(blockedAtRelease);
    EXPECT_FALSE(blocker.blocked);
}

class EventsPropagatorTest : public GestureCaptureTest {
protected:
    // A page that scrolls vertically inside a horizontal area.
    ZelGestureCapturer& Page(GestureType type) {
        // Only the carousel gets a recorder, so the page's own events leave no entry in the
        // journal. The page's position counts from the carousel's centre.
        ZelGestureCapturer& area = Area(GestureType::Horizontal, "Carousel");
        engine::UiImage& page = Image("Page", {0, 0}, {300, 300}, &area.Owner());
        page.Owner().AddComponent<ZelEventsPropagator>();
        ZelGestureCapturer& capturer = page.Owner().AddComponent<ZelGestureCapturer>();
        capturer.CaptureType = type;
        return capturer;
    }
    std::vector<std::string> CarouselEvents() const {
        std::vector<std::string> out;
        for (const std::string& e : journal)
            if (e.rfind("Carousel ", 0) == 0)
                out.push_back(e);
        return out;
    }
};

TEST_F(EventsPropagatorTest, ADeclinedPressReachesTheParentWithItsBeginDragInTheFrameOfTheDecision) {
    Page(GestureType::Vertical);
    Press(kCentre);
    EXPECT_TRUE(CarouselEvents().empty());
    MoveTo(AtAngle(0, 40)); // sideways: the page declines, the carousel takes over
    // The order is exact: the frame's drag arrives ahead of the held-back down, and the begin-drag
    // only after the down it belongs to.
    EXPECT_EQ(CarouselEvents(), (std::vector<std::string>{"Carousel drag", "Carousel down",
                                                          "Carousel attemptbegin", "Carousel begindrag"}));
    MoveTo(AtAngle(0, 80));
    EXPECT_EQ(Count("Carousel drag"), 2);
    EXPECT_EQ(world_.FindFirst<ZelGestureCapturer>()->GestureState(), GestureState::Active);
    Release();
}

TEST_F(EventsPropagatorTest, ACapturedPressStaysWithTheChild) {
    ZelGestureCapturer& page = Page(GestureType::Vertical);
    Press(kCentre);
    MoveTo(AtAngle(90, 40)); // along the page's list
    EXPECT_EQ(page.GestureState(), GestureState::Active);
    Release();
    EXPECT_EQ(Count("Carousel down"), 0);
    EXPECT_EQ(Count("Carousel begindrag"), 0);
    // The carousel gets this up with no down before it.
    EXPECT_EQ(Count("Carousel up"), 1); // releases are forwarded whatever happened
}

// A begin-drag held back for one press must not reach the parent with a later one: a tap after a
// drag the page kept, or after the page stopped listening mid-press, is a press without a drag.
TEST_F(EventsPropagatorTest, ATapAfterAHeldBackDragForwardsNoStaleBeginDrag) {
    struct Case {
        const char* name;
        bool disableMidPress; // the attempt's end never reaches the propagator
    };
    // Both cases share one page, so whatever the first leaves behind would show up in the second.
    ZelGestureCapturer& page = Page(GestureType::Vertical);
    auto& propagator = *page.Owner().GetComponent<ZelEventsPropagator>();
    for (const Case& c : {Case{"after a drag the page captured", false},
                          Case{"after a press the page stopped watching", true}}) {
        SCOPED_TRACE(c.name);
        journal.clear();
        Press(kCentre);
        MoveTo(AtAngle(90, 40)); // the begin-drag is held back while the page decides
        if (c.disableMidPress) {
            propagator.SetEnabled(false);
            propagator.SetEnabled(true);
        }
        Release();
        ASSERT_EQ(Count("Carousel begindrag"), 0);

        Press(kCentre);
        Release(); // declined without movement: the press goes up, alone
        // The journal still holds the first press, so a count of 1 also says that the captured
        // press added no down.
        EXPECT_EQ(Count("Carousel down"), 1);
        EXPECT_EQ(Count("Carousel begindrag"), 0);
    }
}

// With DontCapture no failed attempt is announced, so a press held back until that notice would
// stay held; it has to go up in the frame of the press.
TEST_F(EventsPropagatorTest, BesideADontCaptureCapturerThePressIsForwardedAtOnce) {
    Page(GestureType::DontCapture);
    Press(kCentre);
    EXPECT_EQ(Count("Carousel down"), 1);
    Release();
}

} // namespace
} // namespace volleytest
