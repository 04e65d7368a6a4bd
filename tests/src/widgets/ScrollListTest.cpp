#include "src/gestures/ZelGestureCapturer.h"
#include "src/widgets/ZelScrollList.h"
#include "tests/src/widgets/WidgetFixture.h"

#include <gtest/gtest.h>

namespace volleytest {
namespace {

using arcade::ZelScrollList;

// Adds up the wheel that reaches its object.
class WheelCounter : public engine::Component, public engine::IScrollHandler {
public:
    glm::vec2 notches{0.f};
    void OnScroll(engine::PointerEventData& e) override { notches += e.scrollDelta; }
};

// A 200 x 300 list window at the screen's centre over a column 1,000 tall: it scrolls 700 at most.
class ScrollListTest : public WidgetTest {
protected:
    ScrollListTest() {
        engine::UiImage& window = Image("List", {400, 300}, {200, 300});
        auto& capturer = window.Owner().AddComponent<arcade::ZelGestureCapturer>();
        capturer.CaptureType = arcade::GestureType::Vertical;
        capturer.captureMagnitude = 5.f;
        list = &window.Owner().AddComponent<ZelScrollList>();
        engine::RectTransform& column = MakeRect("Column", &window.Owner(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1000});
        list->Content = engine::Ref<engine::RectTransform>(&column);
        world_.Step(1);
    }
    // Presses at the centre, moves by `by` in `frames` equal steps, holds still `hold` frames, lifts.
    void Drag(glm::vec2 by, int frames, int hold) {
        const glm::vec2 from{400, 300};
        Press(from);
        for (int i = 1; i <= frames; ++i)
            MoveTo(from + by * (float(i) / float(frames)));
        world_.Step(hold);
        Release();
    }

    ZelScrollList* list = nullptr;
};

TEST_F(ScrollListTest, AVerticalDragMovesTheColumnWithTheFingerBetweenItsEnds) {
    ASSERT_FLOAT_EQ(list->MaxOffset(), 700.f);
    struct Case {
        const char* name;
        glm::vec2 by;
        float offset; // after the drag, from the offset before it
    };
    // Each drag ends still, so nothing coasts.
    const Case cases[] = {
        {"up", {0, 120}, 120.f},
        {"down past the top", {0, -400}, 0.f},
        {"up past the bottom", {0, 1500}, 700.f},
        {"sideways", {150, -12}, 700.f},
    };
    for (const Case& c : cases) {
        Drag(c.by, 10, 3);
        world_.Step(30);
        EXPECT_NEAR(list->Offset(), c.offset, 1.f) << c.name;
    }
}

TEST_F(ScrollListTest, AFlickCoastsSlowingDownAndATouchCatchesIt) {
    Drag({0, 200}, 5, 0);
    const float released = list->Offset();
    ASSERT_GT(list->Velocity(), 100.f);
    world_.Step(10);
    const float coasted = list->Offset();
    EXPECT_GT(coasted, released + 20.f) << "it keeps moving after the finger lifts";
    const float speed = list->Velocity();
    EXPECT_LT(speed, 2000.f);
    world_.Step(10);
    EXPECT_LT(list->Velocity(), speed) << "and slows down";

    Press({400, 300});
    const float caught = list->Offset();
    world_.Step(5);
    EXPECT_FLOAT_EQ(list->Offset(), caught);
    Release();
    world_.Step(600);
    EXPECT_EQ(list->Velocity(), 0.f);
    EXPECT_LE(list->Offset(), list->MaxOffset());
}

TEST_F(ScrollListTest, EachNotchOfTheWheelScrollsAStepAndASidewaysTurnGoesToWhatHoldsIt) {
    auto& holder = canvas_->Owner().AddComponent<WheelCounter>();
    struct Case {
        glm::vec2 notches;
        float offset;
    };
    // Down scrolls on toward the end, up back toward the top, within the ends.
    const Case cases[] = {{{0, -2}, 300.f}, {{0, 1}, 150.f}, {{0, 3}, 0.f}, {{0, -9}, 700.f}, {{1, 0}, 700.f}};
    for (const Case& c : cases) {
        world_.Input().SetMousePosition({400, 300});
        world_.Input().Scroll(c.notches);
        world_.Step(1);
        EXPECT_FLOAT_EQ(list->Offset(), c.offset) << c.notches.x << ", " << c.notches.y;
    }
    EXPECT_EQ(holder.notches, glm::vec2(1, 0)) << "only the sideways turn reaches what holds the list";
}

} // namespace
} // namespace volleytest
