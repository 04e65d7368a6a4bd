/*
 * Checks the anchor and pivot presets and the content size fitter directly on rectangles, without
 * any pointer input.
 */
#include "engine/core/Errors.h"
#include "engine/ui/LayoutElement.h"
#include "src/widgets/AdvancedContentSizeFitter.h"
#include "src/widgets/RectTransformExtensions.h"
#include "tests/src/widgets/WidgetFixture.h"

#include <gtest/gtest.h>

namespace volleytest {
namespace {

using arcade::Assistance::AnchorPreset;
using arcade::Assistance::PivotPreset;
using arcade::Assistance::RectTransformExtensions;

class LayoutHelpersTest : public WidgetTest {};

TEST_F(LayoutHelpersTest, ResetSetsThePresetsAnchorsAndZeroesOnlyTheStretchedOffsets) {
    engine::RectTransform& stretched =
        MakeRect("Stretched", nullptr, {0.2f, 0.2f}, {0.8f, 0.8f}, {0.3f, 0.3f});
    // Offsets (10, 20) and (-30, -40) give a size delta of max minus min, (-40, -60). The preset
    // stretches only x, so both x offsets go to 0 while y keeps its -60.
    stretched.SetOffsetMin({10, 20});
    stretched.SetOffsetMax({-30, -40});
    RectTransformExtensions::Reset(stretched, AnchorPreset::HorizontalStretchTop, true, true);
    EXPECT_EQ(stretched.AnchorMin(), glm::vec2(0, 1));
    EXPECT_EQ(stretched.AnchorMax(), glm::vec2(1, 1));
    EXPECT_EQ(stretched.Pivot(), glm::vec2(0.5f, 1));
    EXPECT_FLOAT_EQ(stretched.OffsetMin().x, 0.f);
    EXPECT_FLOAT_EQ(stretched.OffsetMax().x, 0.f);
    EXPECT_FLOAT_EQ(stretched.AnchoredPosition().x, 0.f);
    EXPECT_FLOAT_EQ(stretched.AnchoredPosition().y, 0.f);
    EXPECT_FLOAT_EQ(stretched.SizeDelta().y, -60.f); // the vertical extent is kept

    engine::RectTransform& corner =
        MakeRect("Corner", nullptr, glm::vec2(0.5f), glm::vec2(0.5f), {0.3f, 0.7f}, {40, 50}, {120, 80});
    // False leaves the pivot alone, true zeroes the position. Neither axis stretches here, so the
    // 120 x 80 size stays.
    RectTransformExtensions::Reset(corner, AnchorPreset::BottomRight, false, true);
    EXPECT_EQ(corner.AnchorMin(), glm::vec2(1, 0));
    EXPECT_EQ(corner.Pivot(), glm::vec2(0.3f, 0.7f));
    EXPECT_EQ(corner.SizeDelta(), glm::vec2(120, 80));
    EXPECT_EQ(corner.AnchoredPosition(), glm::vec2(0, 0));

    RectTransformExtensions::SetPivot(corner, PivotPreset::TopRight);
    EXPECT_EQ(corner.Pivot(), glm::vec2(1, 1));
    // The casts make values that have no preset; the helpers must throw for them rather than fall
    // back to a default.
    EXPECT_THROW(RectTransformExtensions::SetAnchor(corner, static_cast<AnchorPreset>(16)),
                 engine::MissingKeyError);
    EXPECT_THROW(RectTransformExtensions::SetPivot(corner, static_cast<PivotPreset>(9)),
                 engine::MissingKeyError);
}

TEST_F(LayoutHelpersTest, TheFitterKeepsTheContentsSizeWithinItsLimits) {
    // The test sets no limit, so 250 is the maximum the fitter starts with: 400 is cut to it, 100
    // passes unchanged. A new rectangle per pair keeps the first result out of the second.
    for (auto [wanted, expected] : std::vector<std::pair<float, float>>{{400.f, 250.f}, {100.f, 100.f}}) {
        engine::RectTransform& rect = MakeRect("Label");
        auto& element = rect.Owner().AddComponent<engine::LayoutElement>();
        element.Preferred = glm::vec2(wanted, 30.f);
        auto& fitter = rect.Owner().AddComponent<arcade::Core::AdvancedContentSizeFitter>();
        fitter.HorizontalFit = engine::FitMode::PreferredSize;
        fitter.RebuildImmediate();
        EXPECT_FLOAT_EQ(rect.SizeDelta().x, expected) << wanted;
    }
}

} // namespace
} // namespace volleytest
