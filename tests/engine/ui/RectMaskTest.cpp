/*
 * Checks that a rectangular mask limits both drawing and pointer hits, and that disabling it lifts
 * both limits. The fixture's scene is stepped once before each test, which then builds render
 * batches or casts a ray at a screen point. The intersection used for nested masks is tested on
 * bare rectangles, without a world.
 */
#include "engine/ui/RectMask.h"

#include "UiFixture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRenderer.h"

#include <gtest/gtest.h>

namespace volleytest {
namespace {

// A 200 x 100 window at the screen's centre, masked, holding a 200 x 300 sheet that sticks out above
// and below it, and an unmasked image drawn after it.
class RectMaskTest : public UiTest {
protected:
    RectMaskTest() {
        engine::RectTransform& window = MakeRect("Window", nullptr, glm::vec2(0.5f), glm::vec2(0.5f),
                                                 glm::vec2(0.5f), {0, 0}, {200, 100});
        mask = &window.Owner().AddComponent<engine::RectMask>();
        MakeRect("Sheet", &window.Owner(), glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), {0, 0}, {200, 300})
            .Owner()
            .AddComponent<engine::UiImage>();
        MakeRect("After", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {50, 50}).Owner().AddComponent<engine::UiImage>();
        world_.Step(1);
    }
    // Gives the name of the first hit, or an empty string when nothing is hit, so a miss can be
    // compared like a name.
    std::string HitAt(glm::vec2 point) {
        const auto hits = world_.Service<engine::EventSystem>().RaycastAll(point);
        return hits.empty() ? "" : hits.front().object->Name();
    }

    engine::RectMask* mask = nullptr;
};

TEST_F(RectMaskTest, MaskedGraphicsDrawInABatchClippedToTheMaskAndTheRestIsNotClipped) {
    const auto batches = engine::UiRenderer::Build(world_, {800, 600});
    ASSERT_EQ(batches.size(), 2u);
    ASSERT_TRUE(batches[0].clip.has_value());
    // The window is centred on (400, 300), so its lower-left corner is at (400 - 100, 300 - 50).
    EXPECT_EQ(*batches[0].clip, (engine::UiClipRect{300, 250, 200, 100}));
    EXPECT_FALSE(batches[1].clip.has_value());

    mask->SetEnabled(false);
    const auto unmasked = engine::UiRenderer::Build(world_, {800, 600});
    // With no clip to separate them, the sheet and the later image share one batch.
    ASSERT_EQ(unmasked.size(), 1u);
    EXPECT_FALSE(unmasked[0].clip.has_value());
}

TEST_F(RectMaskTest, ThePointerReachesAMaskedGraphicOnlyInsideTheMask) {
    EXPECT_EQ(HitAt({400, 300}), "Sheet");
    // The sheet covers y 150 to 450 but the window only 250 to 350, so 420 lies on the sheet and
    // outside the mask.
    EXPECT_EQ(HitAt({400, 420}), ""); // on the sheet, above the window
    mask->SetEnabled(false);
    EXPECT_EQ(HitAt({400, 420}), "Sheet");
}

TEST(RectMaskIntersectTest, NestedMasksClipToTheirOverlapAndApartToNothing) {
    using engine::Rect;
    // Across, the overlap runs from 50 to 100; upwards, from 20 to 50.
    EXPECT_EQ(engine::RectMask::Intersect({0, 0, 100, 100}, {50, 20, 100, 30}), (Rect{50, 20, 50, 30}));
    // The gap would give 10 - 20 = -10, but the width stops at zero.
    EXPECT_EQ(engine::RectMask::Intersect({0, 0, 10, 10}, {20, 20, 5, 5}).width, 0.f);
}

} // namespace
} // namespace volleytest
