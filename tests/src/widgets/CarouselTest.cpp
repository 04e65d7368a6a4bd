#include "engine/animation/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "src/gestures/ZelGestureCapturer.h"
#include "src/panels/PanelManager.h"
#include "src/widgets/CarouselItemBehaviour.h"
#include "src/widgets/ZelCarousel.h"
#include "tests/src/widgets/WidgetFixture.h"

#include <gtest/gtest.h>

namespace volleytest {
namespace {

using arcade::CarouselState;
using arcade::CarouselType;
using arcade::ZelCarousel;

// A horizontal strip of items 200 pixels apart, its selector (the content) on the middle one, at the
// screen's centre.
class CarouselTest : public WidgetTest {
protected:
    ZelCarousel* carousel = nullptr;
    std::vector<engine::SceneObject*> items;

    void Build(int count = 3, bool infinite = false, CarouselType type = CarouselType::OneByOne,
               arcade::ControlType control = arcade::ControlType::Horizontal) {
        engine::SceneObject& o = world_.CreateObject("Carousel", &canvas_->Owner());
        o.SetActive(false);
        auto& rect = o.AddComponent<engine::RectTransform>();
        rect.SetSizeDelta({800, 600});
        o.AddComponent<engine::UiImage>();
        o.AddComponent<engine::CanvasGroup>();
        o.AddComponent<engine::Animator>();
        o.AddComponent<arcade::ZelGestureCapturer>();
        carousel = &o.AddComponent<ZelCarousel>();
        carousel->IsInfinite = infinite;
        carousel->CarouselType = type;
        carousel->ControlType = control;
        carousel->PanelProperties.OnAwake = true;
        engine::RectTransform& content = MakeRect("Content", &o);
        carousel->Content = engine::Ref<engine::RectTransform>(&content);
        const float first = -100.f * float(count - 1);
        // A vertical strip runs from the top down, as a list does.
        for (int i = 0; i < count; ++i) {
            const float along = first + 200.f * float(i);
            const glm::vec2 at = control == arcade::ControlType::Vertical ? glm::vec2(0, -along) : glm::vec2(along, 0);
            items.push_back(&Image("Item " + std::to_string(i), at, {150, 150}, &content.Owner()).Owner());
        }
        o.SetActive(true);
        world_.Add<arcade::PanelManager>("Panel Manager");
        world_.Step(60);
    }
    engine::SceneObject* Selected() const {
        return carousel->SelectedTransform ? &carousel->SelectedTransform->Owner() : nullptr;
    }
    float X(int item) const { return items[size_t(item)]->GetTransform().LocalPosition().x; }
    void Rest(int frames = 240) {
        for (int i = 0; i < frames && carousel->State() != CarouselState::Idle; ++i)
            world_.Step(1);
    }
};

TEST_F(CarouselTest, ItSettlesOnTheItemNearestTheSelectorAndStopsMoving) {
    Build();
    ASSERT_NE(carousel->Path(), nullptr);
    EXPECT_EQ(carousel->State(), CarouselState::Idle);
    EXPECT_EQ(Selected(), items[1]);
    EXPECT_NEAR(X(1), 0.f, 0.5f);
    EXPECT_FLOAT_EQ(carousel->SelectorParametricPosition(), 0.5f);
    for (engine::SceneObject* item : items)
        EXPECT_NE(item->GetComponent<arcade::CarouselItemBehaviour>(), nullptr);
}

TEST_F(CarouselTest, TheSpeedDecaysEachFrameByTheDragsOfItsState) {
    Build(3, false, CarouselType::FreeScrolling);
    carousel->SnapReaction = 0.f; // keep coasting
    carousel->ItemGravity = 0.f;  // no pull: the drag alone
    struct Case {
        CarouselState state;
        float kept;
    };
    for (const Case& c :
         {Case{CarouselState::Released, 0.937f}, Case{CarouselState::Transitioning, 0.937f * 0.8215f}}) {
        carousel->SetState(c.state);
        carousel->Velocity = 0.01f;
        world_.Step(1);
        EXPECT_NEAR(carousel->Velocity, 0.01f * c.kept, 1e-7f) << int(c.state);
    }
}

TEST_F(CarouselTest, AFreeScrollingStripSnapsOnceItIsSlowerThanItsReaction) {
    Build(3, false, CarouselType::FreeScrolling);
    for (auto [speed, snaps] : std::vector<std::pair<float, bool>>{{0.03f, false}, {0.024f, true}}) {
        carousel->SetState(CarouselState::Released);
        carousel->Velocity = speed;
        world_.Step(1);
        EXPECT_EQ(carousel->State() == CarouselState::Transitioning, snaps) << speed;
        Rest();
    }
}

TEST_F(CarouselTest, TheNextItemAfterTheLastIsItselfOrTheFirstOnAnEndlessStrip) {
    for (bool infinite : {false, true}) {
        SCOPED_TRACE(infinite);
        items.clear();
        if (carousel)
            world_.Destroy(&carousel->Owner());
        world_.Destroy(world_.FindFirst<arcade::PanelManager>());
        world_.Step(1);
        Build(3, infinite);
        carousel->SelectNextItem();
        Rest();
        EXPECT_EQ(Selected(), items[2]);
        carousel->SelectNextItem();
        Rest();
        EXPECT_EQ(Selected(), infinite ? items[0] : items[2]);
        EXPECT_NEAR(carousel->SelectedTransform->LocalPosition().x, 0.f, 1.f);
    }
}

TEST_F(CarouselTest, ATapSelectsTheItemUnderItAndATapBesideTheItemsNothing) {
    Build();
    Press({600, 300}); // item 2
    Release();
    Rest();
    EXPECT_EQ(Selected(), items[2]);
    EXPECT_NEAR(X(2), 0.f, 1.f);
    Press({400, 500}); // on the carousel, off every item
    Release();
    Rest();
    EXPECT_EQ(Selected(), items[2]);
}

TEST_F(CarouselTest, TheItemsFollowTheFingerAndAFlickTurnsOnePage) {
    Build(5);
    ASSERT_EQ(Selected(), items[2]);
    Press({400, 300});
    for (int i = 1; i <= 6; ++i)
        MoveTo({400.f - 20.f * float(i), 300.f});
    EXPECT_EQ(carousel->State(), CarouselState::Grabbed);
    EXPECT_NEAR(X(2), -100.f, 25.f); // the items trail the finger by at most a frame
    // Lifted while still moving: a swipe to the next page, though the nearest item is the one grabbed.
    world_.Input().SetMousePosition({270, 300});
    Release();
    Rest();
    EXPECT_EQ(Selected(), items[3]);
    EXPECT_NEAR(X(3), 0.f, 1.f);

    // Lifted at rest after a short drag: back to the nearest item.
    Press({400, 300});
    for (int i = 1; i <= 3; ++i)
        MoveTo({400.f + 20.f * float(i), 300.f});
    Release();
    Rest();
    EXPECT_EQ(Selected(), items[3]);
    EXPECT_NEAR(X(3), 0.f, 1.f);
}

TEST_F(CarouselTest, DraggingBeyondTheFirstItemIsPulledBack) {
    Build();
    carousel->SelectItem(&items[0]->GetTransform());
    Rest();
    Press({400, 300});
    for (int i = 1; i <= 10; ++i)
        MoveTo({400.f + 20.f * float(i), 300.f});
    EXPECT_TRUE(carousel->Repelling());
    EXPECT_LT(X(0), 200.f); // it lags behind the finger
    Release();
    Rest();
    EXPECT_FALSE(carousel->Repelling());
    EXPECT_EQ(Selected(), items[0]);
    EXPECT_NEAR(X(0), 0.f, 1.f);
}

TEST_F(CarouselTest, EachNotchOfTheWheelMovesTheSelectionOneItem) {
    Build(4);
    world_.Input().SetMousePosition({400, 300});
    struct Case {
        glm::vec2 notches;
        int selected;
    };
    const Case cases[] = {
        {{0, -1}, 2},      // down: on to the next item
        {{0, 2}, 0},       // two notches in one frame go two items back
        {{0, 1}, 0},       // the end of a strip that is not endless
        {{0.5f, 0}, 0},    // half a notch sideways moves nothing yet
        {{0.5f, 0}, 1},    // the other half does: right is on to the next
        {{0, -2.5f}, 3},   // as far as the last item, the half kept
    };
    for (const Case& c : cases) {
        world_.Input().Scroll(c.notches);
        world_.Step(1);
        Rest();
        EXPECT_EQ(Selected(), items[size_t(c.selected)]) << c.notches.x << ", " << c.notches.y;
    }
    // Notches in successive frames go on from the item the strip is heading for; the half notch kept
    // from turning down is forgotten when the wheel turns up.
    world_.Input().Scroll({0, 1});
    world_.Step(1);
    world_.Input().Scroll({0, 1});
    world_.Step(1);
    Rest();
    EXPECT_EQ(Selected(), items[1]);

    // The finger's drag is not interrupted.
    Press({400, 300});
    MoveTo({430, 300});
    MoveTo({460, 300});
    ASSERT_EQ(carousel->State(), CarouselState::Grabbed);
    world_.Input().Scroll({0, -1});
    world_.Step(1);
    EXPECT_EQ(carousel->State(), CarouselState::Grabbed);
    Release();
}

class ScrollCounter : public engine::Component, public engine::IScrollHandler {
public:
    void OnScroll(engine::PointerEventData& e) override { notches += e.scrollDelta; }
    glm::vec2 notches{0.f};
};

TEST_F(CarouselTest, AVerticalStripTakesTheWheelAndPassesASidewaysTurnToWhatHoldsIt) {
    ScrollCounter& holder = canvas_->Owner().AddComponent<ScrollCounter>();
    Build(3, false, CarouselType::FreeScrolling, arcade::ControlType::Vertical);
    ASSERT_EQ(Selected(), items[1]);
    world_.Input().SetMousePosition({400, 300});
    world_.Input().Scroll({0, -1});
    world_.Step(1);
    Rest();
    EXPECT_EQ(Selected(), items[2]) << "down: the next row, from the top";
    EXPECT_NEAR(items[2]->GetTransform().LocalPosition().y, 0.f, 1.f);
    EXPECT_EQ(holder.notches, glm::vec2(0.f));
    world_.Input().Scroll({1, 0});
    world_.Step(1);
    EXPECT_EQ(holder.notches, glm::vec2(1, 0));
    EXPECT_EQ(Selected(), items[2]);
}

} // namespace
} // namespace volleytest
