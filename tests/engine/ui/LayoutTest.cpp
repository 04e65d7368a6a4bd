/*
 * Lays out small trees of rectangles and checks where the layout groups and the content size
 * fitter put them. The fixture builds a box with a group and three children, and reads their
 * places back measured from the box's top-left corner. Tests change the group's or fitter's
 * settings, then trigger layout either with RebuildImmediate or by stepping the world, and only
 * then read rectangles.
 */
#include "UiFixture.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class LayoutTest : public volleytest::UiTest {
protected:
    // A 300 x 100 box at the screen's lower-left with three children of preferred widths 40, 60, 20
    // (heights 10, 30, 20) and current sizes 50 x 50.
    RectTransform& Box(LayoutGroup*& group, bool vertical) {
        // Anchors and pivot at zero put the box's own lower-left corner at its local origin.
        RectTransform& box = MakeRect("Box", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0},
                                      vertical ? glm::vec2(100, 300) : glm::vec2(300, 100));
        // The cast gives both arms of the conditional a common pointer type; the other arm
        // converts to it.
        group = vertical ? static_cast<LayoutGroup*>(&box.Owner().AddComponent<VerticalLayoutGroup>())
                         : &box.Owner().AddComponent<HorizontalLayoutGroup>();
        const glm::vec2 preferred[] = {{40, 10}, {60, 30}, {20, 20}};
        for (int i = 0; i < 3; ++i) {
            // The current size of 50 matches none of the preferred sizes, so a result shows which
            // of the two the group used.
            RectTransform& child = MakeRect(std::string("C").append(std::to_string(i)), &box.Owner(), glm::vec2(0.5f),
                                            glm::vec2(0.5f), glm::vec2(0.5f), {}, {50, 50});
            // Swapped for a vertical box, so the sizes along the layout direction are 40, 60, 20
            // either way.
            child.Owner().AddComponent<LayoutElement>().Preferred =
                vertical ? glm::vec2(preferred[i].y, preferred[i].x) : preferred[i];
        }
        return box;
    }
    // The children's rectangles in the box's space, as (x from the left, y down from the top, w, h).
    std::vector<Rect> Placed(const RectTransform& box) {
        std::vector<Rect> out;
        const Rect b = box.GetRect();
        for (size_t i = 0; i < box.ChildCount(); ++i) {
            // Rectangles have y pointing up from their lower edge, so the distance from the top is
            // the box's top minus the child's top. In the 100 high box, a child at y 85 with
            // height 10 gives 100 - 95 = 5.
            const Rect r = dynamic_cast<RectTransform&>(box.Child(i)).RectInParent();
            out.push_back({r.x - b.x, (b.y + b.height) - (r.y + r.height), r.width, r.height});
        }
        return out;
    }
};

TEST_F(LayoutTest, GroupsPlaceTheirChildrenByControlExpandPaddingSpacingAndAlignment) {
    struct Case {
        const char* name;
        // Main is the direction in which the group lines up its children, cross the one at right
        // angles to it.
        bool vertical, controlMain, controlCross, expandMain, expandCross;
        Alignment alignment;
        std::vector<Rect> placed; // for the horizontal case; the vertical one is its mirror
    };
    // Inner area: 300 - 10 - 20 = 270 wide, 100 - 5 - 15 = 80 high; spacing 5. Preferred sizes and
    // spacing take 130 of the width; equal cells of the own sizes (50 each) leave 110 to share.
    const Case cases[] = {
        {"preferred sizes, packed left",
         false,
         true,
         true,
         false,
         false,
         Alignment::UpperLeft,
         {{10, 5, 40, 10}, {55, 5, 60, 30}, {120, 5, 20, 20}}},
        {"preferred sizes, centred both ways",
         false,
         true,
         true,
         false,
         false,
         Alignment::MiddleCenter,
         {{80, 40, 40, 10}, {125, 30, 60, 30}, {190, 35, 20, 20}}},
        {"sizes expanded to fill",
         false,
         true,
         true,
         true,
         true,
         Alignment::UpperLeft,
         {{10, 5, 86.6667f, 80}, {101.6667f, 5, 106.6667f, 80}, {213.3333f, 5, 66.6667f, 80}}},
        {"own sizes kept, spread over equal cells",
         false,
         false,
         false,
         true,
         false,
         Alignment::UpperCenter,
         {{28.3333f, 5, 50, 50}, {120, 5, 50, 50}, {211.6667f, 5, 50, 50}}},
        {"own sizes kept, packed right and bottom",
         false,
         false,
         false,
         false,
         false,
         Alignment::LowerRight,
         {{120, 35, 50, 50}, {175, 35, 50, 50}, {230, 35, 50, 50}}},
        {"vertical: preferred sizes, packed top",
         true,
         true,
         true,
         false,
         false,
         Alignment::UpperLeft,
         {{10, 5, 40, 10}, {55, 5, 60, 30}, {120, 5, 20, 20}}},
    };
    for (const Case& c : cases) {
        LayoutGroup* group = nullptr;
        RectTransform& box = Box(group, c.vertical);
        // The order is left, right, top, bottom. The vertical padding is the horizontal one
        // mirrored, so the main direction still starts 10 in and the cross direction 5 in.
        group->Padding = c.vertical ? RectOffset{5, 15, 10, 20} : RectOffset{10, 20, 5, 15};
        group->Spacing = 5.f;
        group->ChildAlignment = c.alignment;
        // The group's flags are named by width and height, so main and cross trade places for a
        // vertical group.
        group->ChildControlWidth = c.vertical ? c.controlCross : c.controlMain;
        group->ChildControlHeight = c.vertical ? c.controlMain : c.controlCross;
        group->ChildForceExpandWidth = c.vertical ? c.expandCross : c.expandMain;
        group->ChildForceExpandHeight = c.vertical ? c.expandMain : c.expandCross;
        group->RebuildImmediate();
        const std::vector<Rect> placed = Placed(box);
        // Stops here on a wrong count, since the loop indexes both lists with the same i.
        ASSERT_EQ(placed.size(), c.placed.size());
        for (size_t i = 0; i < placed.size(); ++i) {
            Rect want = c.placed[i];
            // Mirrors the expected rectangle across the diagonal: {10, 5, 40, 10} becomes {5, 10,
            // 10, 40}.
            if (c.vertical)
                want = {want.y, want.x, want.height, want.width};
            EXPECT_NEAR(placed[i].x, want.x, 1e-3f) << c.name << " child " << i;
            EXPECT_NEAR(placed[i].y, want.y, 1e-3f) << c.name << " child " << i;
            EXPECT_NEAR(placed[i].width, want.width, 1e-3f) << c.name << " child " << i;
            EXPECT_NEAR(placed[i].height, want.height, 1e-3f) << c.name << " child " << i;
        }
        // Each case builds its own box at the same spot, so this one is destroyed and the world
        // stepped before the next is made.
        world_.Destroy(&box.Owner());
        world_.Step(1);
    }
}

TEST_F(LayoutTest, InactiveAndIgnoringChildrenTakeNoPlaceAndTheFrameLayoutKeepsUp) {
    LayoutGroup* group = nullptr;
    RectTransform& box = Box(group, false);
    // Without expansion the remaining child keeps its preferred width of 20 instead of filling the
    // 300 wide box.
    group->ChildForceExpandWidth = false;
    group->ChildForceExpandHeight = false;
    box.Child(0).Owner().SetActive(false);
    box.Child(1).Owner().GetComponent<LayoutElement>()->IgnoreLayout = true;
    world_.Step(1); // the layout step, not an immediate rebuild
    // Both earlier children are out of the layout, so the third starts at the left edge.
    const Rect third = dynamic_cast<RectTransform&>(box.Child(2)).RectInParent();
    EXPECT_NEAR(third.x, 0.f, 1e-3f);
    EXPECT_NEAR(third.width, 20.f, 1e-3f);
    // The first child's 40 comes back in front of the third. The second still ignores layout, so
    // its 60 is not counted.
    box.Child(0).Owner().SetActive(true);
    world_.Step(1);
    EXPECT_NEAR(dynamic_cast<RectTransform&>(box.Child(2)).RectInParent().x, 40.f, 1e-3f);
}

TEST_F(LayoutTest, AFitterSizesItsObjectToALabelOrToItsGroupsChildren) {
    RectTransform& tag = MakeRect("Tag", nullptr, {0, 0}, {0, 0}, {0, 0}, {10, 10}, {1, 1});
    RichTextLabel& label = tag.Owner().AddComponent<RichTextLabel>();
    label.FontSize = 24.f;
    label.SetText("Score 120");
    ContentSizeFitter& fitter = tag.Owner().AddComponent<ContentSizeFitter>();
    fitter.HorizontalFit = FitMode::PreferredSize;
    fitter.VerticalFit = FitMode::PreferredSize;
    world_.Step(1);
    // Copied by value, so it still holds the old size after the text changes below. The two lower
    // bounds keep an empty measurement from passing the comparisons that follow.
    const glm::vec2 wanted = label.PreferredSize();
    EXPECT_GT(wanted.x, 60.f);
    EXPECT_GT(wanted.y, 24.f);
    EXPECT_NEAR(tag.GetRect().width, wanted.x, 1e-3f);
    EXPECT_NEAR(tag.GetRect().height, wanted.y, 1e-3f);
    label.SetText("Score 120000");
    // Applies the longer text's size at once, without a world step.
    fitter.RebuildImmediate();
    EXPECT_GT(tag.GetRect().width, wanted.x);
    EXPECT_EQ(tag.AnchorMin(), glm::vec2(0.f)) << "anchors kept";

    // A vertical list that grows with its rows; the fitter runs after its children's fitters.
    RectTransform& list = MakeRect("List", nullptr, {0, 1}, {0, 1}, {0, 1}, {0, 0}, {200, 10});
    auto& column = list.Owner().AddComponent<VerticalLayoutGroup>();
    column.Spacing = 4.f;
    column.Padding = {2, 2, 3, 3};
    // Rows keep their preferred height of 30 rather than sharing out spare height.
    column.ChildForceExpandHeight = false;
    ContentSizeFitter& grow = list.Owner().AddComponent<ContentSizeFitter>();
    grow.VerticalFit = FitMode::PreferredSize;
    for (int i = 0; i < 3; ++i)
        MakeRect("Row", &list.Owner()).Owner().AddComponent<LayoutElement>().Preferred = {-1.f, 30.f};
    world_.Step(1);
    // Three rows, two gaps and the padding of 3 above and 3 below make 104, in place of the
    // initial 10.
    EXPECT_NEAR(list.GetRect().height, 3 * 30 + 2 * 4 + 6, 1e-3f);
    EXPECT_NEAR(list.GetRect().width, 200.f, 1e-3f) << "not fitted horizontally";
    // Corner 1 is the upper-left one. Anchor and pivot are both at the top, so that edge stays at
    // the screen's 600 while the height extends downwards.
    EXPECT_NEAR(list.GetWorldCorners()[1].y, 600.f, 1e-3f) << "grew down from its top-left pivot";
}

} // namespace
} // namespace engine
