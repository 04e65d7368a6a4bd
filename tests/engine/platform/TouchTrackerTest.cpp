/*
 * Feeds finger events straight into a TouchTracker, without a window, and reads the touches back
 * frame by frame. Events gather between frames, and each call of Frame reports one phase per touch
 * and then moves the touches on, so the number of calls is part of what a test says.
 */
#include "engine/platform/SdlInput.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Cannot be called twice just to look again: the second call is already the next frame.
std::vector<Touch> Frame(TouchTracker& tracker) {
    std::vector<Touch> touches;
    tracker.Frame(touches);
    return touches;
}

TEST(TouchTrackerTest, TouchesKeepTheOrderTheyBeganWithSmallFingerIdsAndPhases) {
    TouchTracker t;
    t.Down(9001, {10, 20});
    t.Down(42, {30, 40});
    auto frame = Frame(t);
    ASSERT_EQ(frame.size(), 2u);
    EXPECT_EQ(frame[0].fingerId, 0);
    EXPECT_EQ(frame[1].fingerId, 1);
    EXPECT_EQ(frame[0].phase, TouchPhase::Began);
    EXPECT_EQ(frame[0].position, glm::vec2(10, 20));

    t.Move(42, {35, 40});
    frame = Frame(t);
    EXPECT_EQ(frame[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(frame[1].phase, TouchPhase::Moved);
    // From x 30 to 35 since the last frame, hence 5.
    EXPECT_EQ(frame[1].deltaPosition, glm::vec2(5, 0));

    t.Up(9001, {11, 20});
    frame = Frame(t);
    ASSERT_EQ(frame.size(), 2u);
    EXPECT_EQ(frame[0].phase, TouchPhase::Ended) << "an ended touch shows for one frame";
    frame = Frame(t);
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].fingerId, 1);

    t.Down(7, {0, 0});
    frame = Frame(t);
    ASSERT_EQ(frame.size(), 2u);
    EXPECT_EQ(frame[1].fingerId, 0) << "a new touch takes the smallest free id, after the older touch";
}

TEST(TouchTrackerTest, ATapBetweenTwoFramesIsSeenAsBeganThenEnded) {
    TouchTracker t;
    t.Down(5, {1, 1});
    // Both events precede the first frame; the end is held back by one frame so that the beginning
    // is not lost.
    t.Up(5, {2, 2});
    auto frame = Frame(t);
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].phase, TouchPhase::Began);
    frame = Frame(t);
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(Frame(t).empty());
    EXPECT_TRUE(t.Empty());
}

TEST(TouchTrackerTest, EventsForUnknownFingersAreIgnoredAndARepeatedDownEndsTheLostTouch) {
    TouchTracker t;
    t.Move(3, {1, 1});
    t.Up(3, {1, 1});
    EXPECT_TRUE(Frame(t).empty());
    t.Down(3, {1, 1});
    // Uses up the Began phase, so the second Down meets a touch that has already been shown.
    Frame(t);
    t.Down(3, {5, 5}); // the platform lost the up
    auto frame = Frame(t);
    ASSERT_EQ(frame.size(), 2u);
    EXPECT_EQ(frame[0].phase, TouchPhase::Ended);
    EXPECT_EQ(frame[1].phase, TouchPhase::Began);
    // The ended touch still holds id 0 in this frame, so the new one gets 1.
    EXPECT_EQ(frame[1].fingerId, 1);
    // The third argument turns the end into a cancel.
    t.Up(3, {5, 5}, true);
    frame = Frame(t);
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].phase, TouchPhase::Canceled);
}

} // namespace
} // namespace engine
