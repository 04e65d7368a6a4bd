#include "UiFixture.h"
#include "engine/ui/Font.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/UiRenderer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace engine {
namespace {

// Where one glyph quad samples the atlas, in texels.
struct TexelRect {
    glm::ivec2 low;
    glm::ivec2 high;
    bool operator==(const TexelRect&) const = default;
    bool Overlaps(const TexelRect& o) const {
        return low.x < o.high.x && o.low.x < high.x && low.y < o.high.y && o.low.y < high.y;
    }
};

std::vector<TexelRect> GlyphRects(const std::vector<UiBatch>& batches) {
    std::vector<TexelRect> rects;
    for (const UiBatch& batch : batches) {
        const auto& v = batch.mesh.vertices;
        for (size_t i = 0; i + 6 <= v.size(); i += 6) {
            if (v[i].shade != static_cast<float>(UiShade::Glyph))
                continue;
            glm::vec2 lo(1.f), hi(0.f);
            for (size_t k = i; k < i + 6; ++k) {
                lo = glm::min(lo, v[k].uv);
                hi = glm::max(hi, v[k].uv);
            }
            const float size = static_cast<float>(Font::kAtlasSize);
            rects.push_back({glm::ivec2(glm::round(lo * size)), glm::ivec2(glm::round(hi * size))});
        }
    }
    return rects;
}

class GlyphAtlasFrameTest : public volleytest::UiTest {
protected:
    RichTextLabel& Label(const char* name, float fontSize) {
        RichTextLabel& label = MakeRect(name, nullptr, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), {},
                                        glm::vec2(800.f, 600.f))
                                   .Owner()
                                   .AddComponent<RichTextLabel>();
        label.FontSize = fontSize;
        return label;
    }
};

// The interface's top rows (level numbers, score, coins) are laid out first in a frame. When a later
// label's new glyphs fill the atlas and it starts afresh, the glyphs laid out before must not be left
// pointing at texels that now hold nothing or other glyphs: the whole head of the interface vanished
// for a frame.
TEST_F(GlyphAtlasFrameTest, AnAtlasFilledMidFrameLeavesNoLabelOfThatFrameWithoutItsGlyphs) {
    const std::shared_ptr<Font> font = Font::Default();
    ASSERT_NE(font, nullptr);
    RichTextLabel& hud = Label("Score", 40.f);
    hud.SetText("Level 13  Best: 52  Coins 7");
    // Three sets of letters and digits at these sizes take most of the atlas; the next card's set at
    // another size cannot fit beside them (it fits on its own).
    const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::vector<RichTextLabel*> cards;
    for (float size : {170.f, 210.f}) {
        cards.push_back(&Label("Card", size));
        cards.back()->SetText(letters);
    }
    world_.Step(1);
    UiRenderer::Build(world_, glm::ivec2(kScreen));
    UiRenderer::Build(world_, glm::ivec2(kScreen)); // every glyph of this frame is in the atlas now

    // The next card: the same letters at another size, new to the atlas.
    for (RichTextLabel* card : cards)
        card->Owner().SetActive(false);
    Label("Next Card", 240.f).SetText(letters);
    world_.Step(1);
    const uint64_t clears = font->Clears();
    const std::vector<UiBatch> batches = UiRenderer::Build(world_, glm::ivec2(kScreen));
    ASSERT_GT(font->Clears(), clears) << "the second alphabet did not fill the atlas; the test shows nothing";

    const std::vector<TexelRect> rects = GlyphRects(batches);
    ASSERT_GE(rects.size(), 62u + 20u);
    const std::vector<uint8_t>& atlas = font->AtlasPixels();
    int blank = 0, shared = 0;
    for (size_t i = 0; i < rects.size(); ++i) {
        const TexelRect& r = rects[i];
        int ink = 0;
        for (int y = r.low.y; y < r.high.y; ++y)
            for (int x = r.low.x; x < r.high.x; ++x)
                ink += atlas[static_cast<size_t>(y) * Font::kAtlasSize + static_cast<size_t>(x)] > 0 ? 1 : 0;
        blank += ink == 0 ? 1 : 0;
        for (size_t j = i + 1; j < rects.size(); ++j)
            shared += !(rects[j] == r) && r.Overlaps(rects[j]) ? 1 : 0;
    }
    EXPECT_EQ(blank, 0) << "glyphs sampling empty texels";
    EXPECT_EQ(shared, 0) << "pairs of different glyphs sampling the same texels";
}

} // namespace
} // namespace engine
