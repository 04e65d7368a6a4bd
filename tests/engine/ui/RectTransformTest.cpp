/*
 * Checks how anchors, pivot, offsets and canvas scale turn into rectangles, and how a
 * RectTransform takes the place of an object's plain Transform. Most tests share the UiTest
 * fixture's world and canvas on an 800 x 600 screen, build rectangles with MakeRect and compare
 * parent-space rectangles or world corners with numbers worked out by hand. Rectangles made with a
 * null parent are measured against the canvas itself. Tests that change the canvas or the screen
 * size step the world before reading results, so that layout has run.
 */
#include "../core/TempContent.h"
#include "UiFixture.h"
#include "engine/core/Instantiate.h"
#include "engine/ui/CanvasSystem.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using volleytest::UiTest;

class RectTransformTest : public UiTest {};

// The label goes into each of the four checks, so a failure inside a table of cases names the case
// it came from.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& label) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << label;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << label;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << label;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << label;
}

// A 400 x 300 parent centred on the 800 x 600 screen: its lower-left corner is at pixel (200, 150).
TEST_F(RectTransformTest, AnchorsPivotsAndOffsetsPlaceTheRectangleInItsParentAndOnTheScreen) {
    RectTransform& parent = MakeRect("Parent", nullptr, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f),
                                     glm::vec2(0.f), {400.f, 300.f});
    struct Case {
        const char* name;
        glm::vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        Rect inParent;            // parent space: its pivot (centre) at the origin
        glm::vec2 worldLowerLeft; // screen pixels
    };
    // Size is the anchor span times the parent's size, plus sizeDelta; the anchored position then
    // places the pivot relative to the anchors. For the stretched case the span is 400 x 300, and
    // -20 leaves 380 x 280 around the centre, so it starts at (-190, -140). For the off-centre
    // pivot the rectangle starts a quarter of its width left of the origin and three quarters of
    // its height below it, at (-25, -30). World values add the parent's centre, (400, 300).
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {-50, -25, 100, 50},
         {350, 275}},
        {"lower-left corner, pivot lower-left",
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {100, 50},
         {-190, -130, 100, 50},
         {210, 170}},
        {"upper-right corner, pivot upper-right",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -5},
         {100, 50},
         {90, 95, 100, 50},
         {490, 395}},
        {"stretched, inset 10 all round",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -20},
         {-190, -140, 380, 280},
         {210, 160}},
        {"stretched across the top, 40 high",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 0},
         {0, 40},
         {-200, 110, 400, 40},
         {200, 410}},
        {"pivot off centre moves the rectangle",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.25f, 0.75f},
         {0, 0},
         {100, 40},
         {-25, -30, 100, 40},
         {375, 270}},
    };
    for (const Case& c : cases) {
        RectTransform& r =
            MakeRect(c.name, &parent.Owner(), c.anchorMin, c.anchorMax, c.pivot, c.anchored, c.sizeDelta);
        ExpectRect(r.RectInParent(), c.inParent, c.name);
        // Corners run from the lower left by way of the upper left to the upper right, so 2 minus
        // 0 gives the width and 1 minus 0 the height.
        const auto corners = r.GetWorldCorners();
        EXPECT_NEAR(corners[0].x, c.worldLowerLeft.x, 1e-3f) << c.name;
        EXPECT_NEAR(corners[0].y, c.worldLowerLeft.y, 1e-3f) << c.name;
        EXPECT_NEAR(corners[2].x - corners[0].x, c.inParent.width, 1e-3f) << c.name;
        EXPECT_NEAR(corners[1].y - corners[0].y, c.inParent.height, 1e-3f) << c.name;
        // Offsets are the corners relative to their anchors, whichever way the rectangle was set.
        const Rect p = parent.GetRect();
        // An anchor is a fraction of the parent's rectangle, measured from its lower-left corner.
        // In the inset case the lower anchor is (-200, -150), so the left offset is -190 + 200 =
        // 10; the top edge at 140 lies 10 below the upper anchor at 150, giving -10.
        const glm::vec2 lowerAnchor = p.Min() + p.Size() * c.anchorMin;
        const glm::vec2 upperAnchor = p.Min() + p.Size() * c.anchorMax;
        EXPECT_NEAR(r.OffsetMin().x, c.inParent.x - lowerAnchor.x, 1e-3f) << c.name;
        EXPECT_NEAR(r.OffsetMax().y, c.inParent.y + c.inParent.height - upperAnchor.y, 1e-3f) << c.name;
    }
}

TEST_F(RectTransformTest, OffsetsAndSizeWithCurrentAnchorsKeepTheOtherEdgesAndTheAnchors) {
    RectTransform& parent = MakeRect("Parent", nullptr, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f),
                                     glm::vec2(0.f), {400.f, 300.f});
    // With zero offsets the child starts out covering its parent exactly, from (-200, -150) to
    // (200, 150).
    RectTransform& r = MakeRect("Child", &parent.Owner(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    r.SetOffsetMin({10.f, 20.f});
    ExpectRect(r.RectInParent(), {-190, -130, 390, 280}, "offset min moves only the lower-left corner");
    // The upper-right corner goes to (170, 110) while the lower-left one stays at (-190, -130),
    // which leaves 360 x 240.
    r.SetOffsetMax({-30.f, -40.f});
    ExpectRect(r.RectInParent(), {-190, -130, 360, 240}, "offset max moves only the upper-right corner");

    // The anchors still span 400 units, so a width of 100 has to be stored as a size delta of
    // -300.
    r.SetSizeWithCurrentAnchors(RectAxis::Horizontal, 100.f);
    EXPECT_EQ(r.AnchorMin(), glm::vec2(0.f));
    EXPECT_EQ(r.AnchorMax(), glm::vec2(1.f));
    EXPECT_NEAR(r.GetRect().width, 100.f, 1e-3f);
    // The centre was at -190 + 360 / 2 = -10 and must stay there, since the pivot is in the middle
    // of the rectangle.
    EXPECT_NEAR(r.RectInParent().Center().x, -190.f + 180.f, 1e-3f) << "about the pivot";
    // The parent grows: a stretched child keeps its offsets, so it grows with it.
    parent.SetSizeDelta({600.f, 300.f});
    // The stored delta of -300 against the new span of 600 leaves 300.
    EXPECT_NEAR(r.GetRect().width, 300.f, 1e-3f);
}

TEST_F(RectTransformTest, AScreenPointAssignedToTheTransformBecomesTheAnchoredPosition) {
    // Anchored to the canvas's lower-left corner, where the screen's origin lies, so anchored
    // position and screen point are the same numbers while the canvas is unscaled.
    RectTransform& r = MakeRect("Marker", nullptr, {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {20, 20});
    r.SetPosition({123.f, 456.f, 0.f});
    EXPECT_NEAR(r.AnchoredPosition().x, 123.f, 1e-3f);
    EXPECT_NEAR(r.AnchoredPosition().y, 456.f, 1e-3f);
    world_.Step(1); // layout keeps it there
    EXPECT_NEAR(r.Position().x, 123.f, 1e-3f);
    EXPECT_NEAR(r.Position().y, 456.f, 1e-3f);
    // Half the 20-pixel width lies left of the pivot: 123 - 10.
    EXPECT_NEAR(r.GetWorldCorners()[0].x, 113.f, 1e-3f);
}

TEST_F(RectTransformTest, AScaledCanvasStillPutsWorldPositionsInScreenPixels) {
    canvas_->ScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas_->ReferenceResolution = {400.f, 300.f};
    // Both axes of the 800 x 600 screen are twice the reference, so layout gives the canvas 400
    // units of width and a scale of 2.
    world_.Step(1);
    RectTransform& root = canvas_->GetRectTransform();
    EXPECT_NEAR(root.GetRect().width, 400.f, 1e-3f);
    EXPECT_NEAR(root.LocalScale().x, 2.f, 1e-4f);
    RectTransform& r = MakeRect("UpperRight", nullptr, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50});
    const auto corners = r.GetWorldCorners();
    EXPECT_NEAR(corners[2].x, 800.f, 1e-3f);
    EXPECT_NEAR(corners[2].y, 600.f, 1e-3f);
    EXPECT_NEAR(corners[0].x, 700.f, 1e-3f) << "50 canvas units are 100 pixels";
}

// Expand never makes the canvas narrower or shorter than the layout it was made for, whatever the
// screen's shape: a tall phone gets more height, a wide screen more width. Shrink covers the screen.
TEST_F(RectTransformTest, EachScreenMatchModeFitsTheReferenceResolutionItsOwnWay) {
    struct Case {
        CanvasScreenMatchMode mode;
        glm::vec2 screen;
        float scale;
    };
    // The two candidate scales are screen width over 1080 and screen height over 1920. For 390 x
    // 844 they are about 0.361 and 0.440: Expand takes the smaller, Shrink the larger, and
    // matching at 0.5 their geometric mean, about 0.398.
    const Case cases[] = {
        {CanvasScreenMatchMode::MatchWidthOrHeight, {1080, 1920}, 1.f},
        {CanvasScreenMatchMode::MatchWidthOrHeight, {390, 844}, std::sqrt(390.f / 1080.f * 844.f / 1920.f)},
        {CanvasScreenMatchMode::Expand, {540, 960}, 0.5f},
        {CanvasScreenMatchMode::Expand, {390, 844}, 390.f / 1080.f},
        {CanvasScreenMatchMode::Expand, {1080, 2400}, 1.f},
        {CanvasScreenMatchMode::Expand, {1920, 1080}, 1080.f / 1920.f},
        {CanvasScreenMatchMode::Shrink, {390, 844}, 844.f / 1920.f},
        {CanvasScreenMatchMode::Shrink, {1920, 1080}, 1920.f / 1080.f},
    };
    for (const Case& c : cases) {
        Canvas& canvas = *canvas_;
        canvas.ScaleMode = CanvasScaleMode::ScaleWithScreenSize;
        canvas.ReferenceResolution = {1080.f, 1920.f};
        canvas.MatchWidthOrHeight = 0.5f;
        canvas.ScreenMatchMode = c.mode;
        // The screen is passed as an argument, so these cases need neither a resized world nor a
        // step.
        const float scale = canvas.ScaleFactorFor(c.screen);
        EXPECT_NEAR(scale, c.scale, 1e-4f)
            << static_cast<int>(c.mode) << " " << c.screen.x << "x" << c.screen.y;
        if (c.mode == CanvasScreenMatchMode::Expand) {
            // Screen pixels divided by the scale give the canvas size in its own units. For 390 x
            // 844 that is 1080 x about 2337, so neither side falls below the reference.
            EXPECT_GE(c.screen.x / scale, 1080.f - 1e-2f);
            EXPECT_GE(c.screen.y / scale, 1920.f - 1e-2f);
        }
    }
}

// Counts the notifications its object receives. It is added from code by type, so it needs no
// registration for scene content.
class SizeWatcher : public Component {
public:
    int changes = 0;
    void OnRectDimensionsChanged() override { ++changes; }
};

TEST_F(RectTransformTest, LayoutTellsAnObjectWhenItsRectangleChangedAndOnlyThen) {
    RectTransform& parent = MakeRect("Parent", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Stretched across the parent's width with a fixed height of 30, so a change of the parent's
    // width has to reach it through layout.
    RectTransform& child = MakeRect("Child", &parent.Owner(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 30});
    // The watchers are attached before the first step, so that the first layout is counted for
    // both.
    SizeWatcher& parentWatch = parent.Owner().AddComponent<SizeWatcher>();
    SizeWatcher& childWatch = child.Owner().AddComponent<SizeWatcher>();
    world_.Step(1);
    EXPECT_EQ(parentWatch.changes, 1) << "first layout";
    EXPECT_EQ(childWatch.changes, 1);
    world_.Step(3);
    EXPECT_EQ(childWatch.changes, 1) << "nothing changed";
    child.SetAnchoredPosition({5.f, 5.f});
    world_.Step(1);
    EXPECT_EQ(childWatch.changes, 1) << "moving is no change of dimensions";
    world_.Input().SetScreenSize({1000.f, 600.f});
    world_.Step(1);
    EXPECT_EQ(parentWatch.changes, 2) << "the screen grew, the stretched parent with it";
    EXPECT_EQ(childWatch.changes, 2) << "and the child stretched across it";
    EXPECT_NEAR(child.GetRect().width, 1000.f, 1e-3f);
}

TEST_F(RectTransformTest, ReplacesThePlainTransformKeepingThePoseFromCodeContentAndClones) {
    SceneObject& o = world_.CreateObject("Plain", &canvas_->Owner());
    o.GetTransform().SetLocalPosition({7.f, 8.f, 9.f});
    o.GetTransform().SetLocalScale({2.f, 2.f, 2.f});
    RectTransform& rect = o.AddComponent<RectTransform>();
    // GetTransform() is asked again after the swap: the object must hand out the new component,
    // and it must sit first in the component list.
    EXPECT_EQ(&o.GetTransform(), &rect);
    EXPECT_EQ(o.Components().front().get(), &rect);
    EXPECT_EQ(rect.LocalPosition(), glm::vec3(7.f, 8.f, 9.f));
    EXPECT_EQ(rect.LocalScale(), glm::vec3(2.f));
    // An object has one transform, so a second RectTransform is refused with an exception and the
    // first stays in use below.
    EXPECT_THROW(o.AddComponent<RectTransform>(), InvalidCastError);
    rect.SetSizeDelta({30.f, 40.f});
    rect.SetPivot({0.f, 0.f});

    SceneObject& copy = Instantiate(o, &canvas_->Owner());
    // GetTransform() is typed as the base class, so the cast tells whether the clone received a
    // real RectTransform or a plain one.
    auto* copied = dynamic_cast<RectTransform*>(&copy.GetTransform());
    ASSERT_NE(copied, nullptr) << "a clone keeps the RectTransform";
    EXPECT_EQ(copied->SizeDelta(), glm::vec2(30.f, 40.f));
    EXPECT_EQ(copied->Pivot(), glm::vec2(0.f));
    EXPECT_EQ(copied->LocalPosition(), rect.LocalPosition());
}

TEST(RectTransformContentTest, ContentNamesARectTransformInPlaceOfTheTransform) {
    volleytest::TempContent content;
    content.Write("scenes/ui",
                  R"({"name": "Ui", "objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
        "children": [{"name": "Panel", "position": [0, 0, 5], "components": [
            {"type": "RectTransform", "AnchorMin": [0, 0], "AnchorMax": [1, 1], "SizeDelta": [-20, -20]},
            {"type": "Image", "Color": {"r": 1, "g": 0, "b": 0}}]}]}]})");
    TestWorld loaded(TestWorldOptions{content.Dir()});
    loaded.Input().SetScreenSize({800.f, 600.f});
    loaded.Step(1);
    loaded.LoadScene("scenes/ui");
    loaded.Step(1);
    SceneObject* panel = loaded.ActiveScene().Roots().front()->Find("Panel");
    ASSERT_NE(panel, nullptr);
    auto* panelRect = dynamic_cast<RectTransform*>(&panel->GetTransform());
    ASSERT_NE(panelRect, nullptr);
    // The two are the RectTransform and the Image; a plain Transform left beside them would make
    // three.
    EXPECT_EQ(panel->Components().size(), 2u) << "the RectTransform took the Transform's place";
    // Stretched over the 800-pixel canvas with a delta of -20. The depth of 5 comes from the
    // object's own "position" entry and has to survive the change of transform.
    EXPECT_NEAR(panelRect->GetRect().width, 780.f, 1e-3f);
    EXPECT_NEAR(panelRect->LocalPosition().z, 5.f, 1e-6f);
}

} // namespace
} // namespace engine
