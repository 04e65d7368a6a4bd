#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRenderer.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A phone of 390 x 844 points at 3 pixels each: a notch of 47 points above, a home bar of 34 below.
constexpr glm::vec2 kPhone{1170.f, 2532.f};
constexpr ScreenInsets kNotch{0.f, 0.f, 102.f, 141.f};

class SafeAreaTest : public volleytest::UiTest {
protected:
    void SetScreen(glm::vec2 size, ScreenInsets insets) {
        world_.Input().SetScreenSize(size);
        world_.Input().SetSafeArea(insets);
        world_.Step(1);
    }
    // A close button in the top-right corner, as the menus have it.
    Button& CornerButton() {
        canvas_->ScaleMode = CanvasScaleMode::ScaleWithScreenSize;
        canvas_->ReferenceResolution = {1080.f, 1920.f};
        canvas_->ScreenMatchMode = CanvasScreenMatchMode::Expand;
        RectTransform& rect = MakeRect("Close", nullptr, {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {120, 120});
        rect.Owner().AddComponent<UiImage>();
        return rect.Owner().AddComponent<Button>();
    }
    // Left, bottom, right, top of a rectangle on the screen, in pixels.
    static glm::vec4 Bounds(const RectTransform& rect) {
        const auto corners = rect.GetWorldCorners();
        return {corners[0].x, corners[0].y, corners[2].x, corners[2].y};
    }
};

TEST_F(SafeAreaTest, ACanvasThatFitsTheSafeAreaKeepsItsCornersClearOfTheInsets) {
    struct Case {
        const char* name;
        glm::vec2 screen;
        ScreenInsets insets;
        bool fit;
        glm::vec4 area; // the canvas's bounds expected: left, bottom, right, top
    };
    const Case cases[] = {
        {"a notch, fitted", kPhone, kNotch, true, {0, 102, 1170, 2532 - 141}},
        {"a notch, not fitted", kPhone, kNotch, false, {0, 0, 1170, 2532}},
        {"landscape, a notch on the left", {2532, 1170}, {141, 63, 0, 0}, true, {141, 0, 2532 - 63, 1170}},
        {"no insets", {1080, 2400}, {}, true, {0, 0, 1080, 2400}},
        // Insets that leave nothing are ignored rather than squeezing the interface to a line.
        {"insets over the whole screen", {800, 600}, {0, 0, 400, 300}, true, {0, 0, 800, 600}},
    };
    Button& close = CornerButton();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvas_->FitSafeArea = c.fit;
        SetScreen(c.screen, c.insets);
        const glm::vec4 area = Bounds(canvas_->GetRectTransform());
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(area[i], c.area[i], 0.5f) << "side " << i;
        // The scale fits the reference into the area it covers, so nothing of the layout is cut.
        const float scale = canvas_->GetRectTransform().LocalScale().x;
        EXPECT_NEAR(scale, canvas_->ScaleFactorFor({area.z - area.x, area.w - area.y}), 1e-4f);
        const glm::vec4 button = Bounds(*close.Owner().GetComponent<RectTransform>());
        EXPECT_LE(button.z, area.z + 0.5f);
        EXPECT_LE(button.w, area.w + 0.5f);
    }
}

TEST_F(SafeAreaTest, APointerReachesAButtonWhereTheFittedCanvasDrawsIt) {
    Button& close = CornerButton();
    canvas_->FitSafeArea = true;
    SetScreen(kPhone, kNotch);
    int clicks = 0;
    close.onClick.Add([&] { ++clicks; });
    const glm::vec4 button = Bounds(*close.Owner().GetComponent<RectTransform>());
    EXPECT_LT(button.w, kPhone.y - kNotch.top + 0.5f) << "below the notch";
    const glm::vec2 centre((button.x + button.z) / 2, (button.y + button.w) / 2);
    Press(centre);
    Release(centre);
    EXPECT_EQ(clicks, 1);
}

// A panel waiting just below the canvas (as a sliding menu does when closed) must not show in the home
// bar's strip that the fitted canvas leaves: what the canvas draws is clipped to the safe area.
TEST_F(SafeAreaTest, AFittedCanvasDrawsNothingInTheInsets) {
    MakeRect("Waiting", nullptr, {0, 0}, {1, 0}, {0.5f, 1}, {0, 0}, {0, 300}).Owner().AddComponent<UiImage>();
    canvas_->FitSafeArea = true;
    SetScreen(kPhone, kNotch);
    const auto fitted = UiRenderer::Build(world_, kPhone);
    ASSERT_EQ(fitted.size(), 1u);
    ASSERT_TRUE(fitted[0].clip.has_value());
    EXPECT_EQ(*fitted[0].clip, (UiClipRect{0, 102, 1170, 2532 - 102 - 141}));

    canvas_->FitSafeArea = false;
    SetScreen(kPhone, kNotch);
    const auto whole = UiRenderer::Build(world_, kPhone);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_FALSE(whole[0].clip.has_value()) << "a canvas over the whole screen is not clipped";
}

} // namespace
} // namespace engine
