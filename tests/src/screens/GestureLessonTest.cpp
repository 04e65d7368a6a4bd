/*
 * Spells touch gestures as short strings and checks which step of the lesson each one ends on.
 * Play feeds the characters in order to a new lesson, and a table pairs each string with the
 * expected step and the reason, covering full gestures as well as ones that must not advance it.
 */
#include "src/screens/GestureLesson.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using volley::GestureLesson;
using Step = GestureLesson::Step;

// A gesture written as a string: 'p' press, 'l' lift, '>' a move of 0.1 inch to the right, '<' one
// back, '^' 0.1 inch up.
Step Play(const std::string& gestures) {
    // The drag threshold is 0.25 inch: two moves of 0.1 fall short and three pass, so no row sits
    // on the limit.
    GestureLesson lesson(0.25f);
    for (char c : gestures) {
        // Other characters are skipped, so the space in "pl p>>>l" only separates the gestures for
        // the reader.
        switch (c) {
        case 'p':
            lesson.Press();
            break;
        case 'l':
            lesson.Lift();
            break;
        case '>':
            lesson.Move({0.1f, 0.f});
            break;
        case '<':
            lesson.Move({-0.1f, 0.f});
            break;
        case '^':
            lesson.Move({0.f, 0.1f});
            break;
        }
    }
    return lesson.Current();
}

TEST(GestureLessonTest, EachStepAdvancesOnlyOnTheGestureItShows) {
    struct Case {
        const char* gestures;
        Step step;
        const char* why;
    };
    // Distance counts from the touch, not along the path: the wiggle travels 0.8 inch but ends
    // where it began. In "p>>lp>l" the 0.2 and 0.1 inch would make a drag if the lift did not
    // reset them.
    const std::vector<Case> cases = {
        {"", Step::Hold, "nothing done yet"},
        {"p", Step::Drag, "a held finger has done the hold"},
        {"pl", Step::Hold, "a tap is no drag: back to the hold"},
        {"p>>", Step::Drag, "0.2 inch is short of a drag"},
        {"p>>>", Step::Release, "0.3 inch is a drag"},
        {"p^^^", Step::Release, "a drag forward counts as one sideways does"},
        {"p><><><><", Step::Drag, "a wiggle on the spot gets nowhere"},
        {"p>>l>>>", Step::Hold, "moves with the finger up are no drag"},
        {"p>>>l", Step::Done, "hold, drag, release"},
        {"p>>>lpl", Step::Done, "once done it stays done"},
        {"pl p>>>l", Step::Done, "a tap first, then the whole gesture"},
        {"p>>lp>l", Step::Hold, "the drag starts again from each touch"},
        {"l", Step::Hold, "a lift without a touch is ignored"},
        {">>>", Step::Hold, "moves without a touch are ignored"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Play(c.gestures), c.step) << c.gestures << ": " << c.why;
}

} // namespace
