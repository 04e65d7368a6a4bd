/*
 * Follows interface text from its markup to the render device. RichText turns a tagged string into
 * coloured characters, RichTextLabel measures, wraps and colours them, Font rasterises glyphs into
 * a shared atlas, and UiRenderer builds the batches that RenderSystem hands to a device together
 * with the atlas. The later tests count rasterised glyphs and uploaded texels, because text that
 * is redrawn or slowly scaled must reuse what the atlas already holds. They compare counters
 * before and after an action instead of relying on absolute values.
 */
#include "engine/ui/RichText.h"

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Color32.h"
#include "engine/ui/Font.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace engine {
namespace {

TEST(Color32Test, AFloatChannelBecomesItsRoundedEightBitValueClampedToTheRange) {
    const struct {
        float in;
        int out;
    } cases[] = {{0.f, 0},      {1.f, 255},       {0.5f, 128},          {0.498f, 127},
                 {0.502f, 128}, {1.f / 255.f, 1}, {0.4f / 255.f, 0},    {0.6f / 255.f, 1},
                 {-0.3f, 0},    {1.7f, 255},      {254.5f / 255.f, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(Color32::Channel(c.in), c.out) << c.in;
    EXPECT_EQ(Color32::From(Color(0.2f, 0.4f, 0.6f, 0.8f)), Color32(51, 102, 153, 204));
}

TEST(RichTextTest, ColourTagsWithAndWithoutHashColourWhatTheyEnclose) {
    const Color32 base(10, 20, 30, 255);
    // Tags nest: after the inner close in the 112233FF case, "c" returns to the enclosing colour,
    // not to the base. Tag names match in either case, and the value may stand in quotes. Text
    // that is no valid colour tag keeps each of its characters, which is why the malformed tag
    // with its "x" yields 18 entries. Accented letters take two bytes in UTF-8 but count as one
    // character.
    const struct {
        const char* text;
        const char32_t* plain;
        std::vector<Color32> colours; // one per character
    } cases[] = {
        {"ab", U"ab", {base, base}},
        {"a<color=#FF000080>b</color>c", U"abc", {base, {255, 0, 0, 128}, base}},
        {"<color=00FF00FF>x</color>", U"x", {{0, 255, 0, 255}}},
        {"<color=#0000ff>x",
         U"x",
         {{0, 0, 255, 255}}}, // six digits are opaque; an unclosed tag runs to the end
        {"<color=112233FF>a<color=#445566FF>b</color>c</color>d",
         U"abcd",
         {{0x11, 0x22, 0x33, 255}, {0x44, 0x55, 0x66, 255}, {0x11, 0x22, 0x33, 255}, base}},
        {"<COLOR=\"#FFFFFFFF\">w</COLOR>", U"w", {{255, 255, 255, 255}}},
        {"<color=#GG0000FF>x", U"<color=#GG0000FF>x", std::vector<Color32>(18, base)}, // not a colour: text
        {"<b>x</b>", U"<b>x</b>", std::vector<Color32>(8, base)},
        {"1 < 2", U"1 < 2", std::vector<Color32>(5, base)},
        {"</color>x", U"x", {base}}, // a stray close keeps the base colour
        {"\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9", {base, base, base}},
    };
    for (const auto& c : cases) {
        const std::vector<RichTextChar> chars = RichText::Parse(c.text, base);
        // Has to stop the test on a mismatch, because the loop below indexes the expected colours
        // by the parsed characters.
        ASSERT_EQ(chars.size(), c.colours.size()) << c.text;
        std::u32string plain;
        for (size_t i = 0; i < chars.size(); ++i) {
            plain.push_back(chars[i].codepoint);
            EXPECT_EQ(chars[i].color, c.colours[i]) << c.text << " at " << i;
        }
        EXPECT_EQ(plain, std::u32string(c.plain)) << c.text;
    }
}

TEST(RichTextTest, WhatLooksLikeAnUnknownTagIsReportedAndStillDrawnAsText) {
    // An angle bracket followed by a space, a digit or an equals sign is ordinary text and goes
    // unreported. Opening and closing tags are reported separately, without their brackets.
    const struct {
        const char* text;
        std::vector<std::string> unread;
    } cases[] = {
        {"<size=60>big", {"size=60"}},
        {"<b>x</b>", {"b", "/b"}},
        {"<color=#GG0000FF>x", {"color=#GG0000FF"}}, // a malformed colour
        {"<color=#FF0000FF>ok</color>", {}},
        {"1 < 2 > 0", {}},
        {"<3 <= 4>", {}},
        {"<=>", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> unread;
        const std::u32string plain = RichText::Plain(c.text);
        RichText::Parse(c.text, {}, &unread);
        EXPECT_EQ(unread, c.unread) << c.text;
        // Reporting must not swallow the text: each reported tag, put back in its brackets, has to
        // be found in the plain string.
        for (const std::string& tag : c.unread)
            EXPECT_NE(plain.find(RichText::DecodeUtf8("<" + tag + ">")), std::u32string::npos) << c.text;
    }
}

class RichTextLabelTest : public volleytest::UiTest {};

TEST_F(RichTextLabelTest, KeepsItsColoursInEightBitsAndMeasuresAndWrapsItsText) {
    RichTextLabel& label =
        MakeRect("Label", nullptr, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), {}, {200, 50})
            .Owner()
            .AddComponent<RichTextLabel>();
    // Stored as 8-bit channels: 0.25 is 63.75 and becomes 64, 0.75 is 191.25 and becomes 191.
    // Reading back therefore gives 128 / 255 for green, not the 0.5 that was set.
    label.SetColor(Color(0.25f, 0.5f, 0.75f, 1.f));
    EXPECT_EQ(label.FaceColor(), Color32(64, 128, 191, 255));
    EXPECT_FLOAT_EQ(label.GetColor().g, 128.f / 255.f) << "reads back the stored 8-bit value";
    label.SetOutlineColor(Color(2.f, -1.f, 0.5f, 0.f));
    EXPECT_EQ(label.OutlineColor(), Color32(255, 0, 128, 0));

    label.FontSize = 20.f;
    label.SetText("<color=#FF0000FF>Wide</color> words wrap here");
    const glm::vec2 one = label.PreferredSize();
    label.SetText("Wide words wrap here");
    EXPECT_EQ(label.PreferredSize(), one) << "tags take no room";
    label.SetText("Wide words wrap here\nWide words wrap here");
    // Two equal lines double the height, while the width is that of the widest line.
    EXPECT_NEAR(label.PreferredSize().y, 2.f * one.y, 1e-3f);
    EXPECT_NEAR(label.PreferredSize().x, one.x, 1e-3f);

    label.SetText("aaa bbb ccc");
    const float word = RichTextLabel().PreferredSize().x; // empty: 0
    EXPECT_EQ(word, 0.f);
    // A width of 0 means no wrapping, so the text stays on one line.
    const std::vector<std::u32string> unwrapped = label.Lines(0.f);
    ASSERT_EQ(unwrapped.size(), 1u);
    const float full = label.PreferredSize().x;
    // Three quarters of the full width has room for two of the three words. The space at the break
    // belongs to neither line.
    const std::vector<std::u32string> wrapped = label.Lines(full * 0.75f);
    ASSERT_EQ(wrapped.size(), 2u);
    EXPECT_EQ(wrapped[0], U"aaa bbb");
    EXPECT_EQ(wrapped[1], U"ccc");
    // No word fits into a width of 1, so each takes a line of its own instead of being split or
    // dropped.
    EXPECT_EQ(label.Lines(1.f).size(), 3u) << "a word longer than the line still gets its own line";
}

TEST_F(RichTextLabelTest, ALabelAndAnImageFadeThroughTheirColoursAlpha) {
    RichTextLabel& label = MakeRect("Label").Owner().AddComponent<RichTextLabel>();
    UiImage& image = MakeRect("Image").Owner().AddComponent<UiImage>();
    label.SetColor(Color(1.f, 0.5f, 0.f, 1.f));
    // Linear easing is set explicitly so that half the time means half the change.
    label.Fade(0.f, 0.5f)->SetEase(Ease::Linear);
    image.Fade(0.25f, 0.5f)->SetEase(Ease::Linear);
    world_.Step(15); // a quarter second
    // Halfway from 255 to 0 is 127.5, and the value is held in 8 bits, hence the tolerance of one
    // step.
    EXPECT_NEAR(label.FaceColor().a, 128, 1);
    EXPECT_EQ(label.FaceColor().g, 128) << "only the alpha moves";
    // This makes 45 frames in all, past the 30 that the fades last, so the final values must have
    // been reached and kept.
    world_.Step(30);
    EXPECT_EQ(label.FaceColor().a, 0);
    EXPECT_NEAR(image.GetColor().a, 0.25f, 1e-5f);
}

TEST_F(RichTextLabelTest, TheInterfaceReachesTheRenderDeviceWithTheGlyphAtlas) {
    // A device that keeps what the interface hands it.
    struct Recorder final : NullRenderDevice {
        // Glyph vertices add up over calls, while the atlas figures describe the latest call.
        // Panels and letters arrive in the same vertex span, so the shade value tells them apart.
        void DrawUi(const glm::mat4&, bool depthTest, std::span<const UiVertex> vertices,
                    const GlyphAtlasPixels& atlas, const std::optional<UiClipRect>&) override {
            overlayDepthTests.push_back(depthTest);
            glyphs +=
                static_cast<size_t>(std::count_if(vertices.begin(), vertices.end(), [](const UiVertex& v) {
                    return v.shade == static_cast<float>(UiShade::Glyph);
                }));
            atlasBytes = atlas.pixels.size();
            atlasSize = atlas.size;
        }
        std::vector<bool> overlayDepthTests;
        size_t glyphs = 0;
        size_t atlasBytes = 0;
        int atlasSize = 0;
    };
    auto device = std::make_unique<Recorder>();
    // Taken before the pointer is moved into the render system, which owns the device from then
    // on; the reference serves as long as the system keeps that device.
    Recorder& recorder = *device;
    world_.Service<RenderSystem>().SetDevice(std::move(device));
    MakeRect("Panel").Owner().AddComponent<UiImage>();
    RichTextLabel& label =
        MakeRect("Label", nullptr, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), {}, {300, 60})
            .Owner()
            .AddComponent<RichTextLabel>();
    label.SetText("Volley");
    world_.Step(1);
    world_.Service<RenderSystem>().Render(world_); // headless frames skip drawing
    // Built a second time only to have something to compare with: the image and the label must
    // share one batch, and its vertex count must match what the device's statistics report.
    const std::vector<UiBatch> batches = UiRenderer::Build(world_, glm::ivec2(kScreen));
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(world_.Service<RenderSystem>().Device().Stats().uiVertices,
              static_cast<int64_t>(batches[0].mesh.vertices.size()));
    EXPECT_EQ(recorder.overlayDepthTests, std::vector<bool>{false})
        << "an overlay canvas draws over everything";
    // Six letters, each of two triangles with three vertices, make 36.
    EXPECT_GE(recorder.glyphs, 6u * 6u) << "two triangles a letter";
    // One byte per texel of a square atlas.
    EXPECT_EQ(recorder.atlasBytes,
              static_cast<size_t>(recorder.atlasSize) * static_cast<size_t>(recorder.atlasSize));
    EXPECT_GT(recorder.atlasSize, 0);
}

TEST(FontTest, RasterSizesAreExactForSmallTextAndStepsForLargeText) {
    // The added 0.3 shows that small sizes are rounded to whole pixels, not up to the next one.
    for (int pixels = 1; pixels <= Font::kExactRasterSize; ++pixels)
        EXPECT_EQ(Font::RasterSize(static_cast<float>(pixels) + 0.3f), pixels);
    std::set<int> sizes;
    // Grows by a tenth of a percent at a time so that no step of the size ladder is jumped over,
    // and runs on to 2000 to check the upper limit too.
    for (float pixels = 24.f; pixels <= 2000.f; pixels *= 1.001f) {
        const int raster = Font::RasterSize(pixels);
        sizes.insert(raster);
        if (pixels <= Font::kMaxRasterSize) {
            // Three percent allows for the distance to the nearest step, and half a pixel for
            // rounding to an integer. At 24 px that makes about 5 percent, at 100 px 3.5 percent.
            EXPECT_NEAR(static_cast<float>(raster) / pixels, 1.f, 0.03f + 0.5f / pixels) << pixels;
        }
        EXPECT_LE(raster, Font::kMaxRasterSize);
    }
    EXPECT_LE(sizes.size(), size_t(5 * Font::kRasterStepsPerOctave) + 1)
        << "24 px to the largest raster size is under five octaves";
    // Zero and negative sizes end at 1, so a raster size is never empty.
    EXPECT_EQ(Font::RasterSize(0.f), 1);
    EXPECT_EQ(Font::RasterSize(-3.f), 1);
}

TEST_F(RichTextLabelTest, ALabelGrowingEveryFrameReusesItsGlyphsInsteadOfOverflowingTheAtlas) {
    RichTextLabel& label =
        MakeRect("Label", nullptr, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), {}, {600, 200})
            .Owner()
            .AddComponent<RichTextLabel>();
    label.FontSize = 40.f;
    label.OutlineWidth = 1.f;
    label.SetText("Perfect!");
    const std::shared_ptr<Font> font = Font::Default();
    ASSERT_TRUE(font);
    const uint64_t before = font->Version(); // moves with every glyph rasterised
    for (int frame = 0; frame <= 120; ++frame) {
        // The scale runs from 1 to 2.5 in 120 equal parts, which takes the 40-unit text to 100
        // pixels.
        label.GetTransform().SetLocalScale(glm::vec3(1.f + 1.5f * static_cast<float>(frame) / 120.f));
        UiRenderer::Build(world_, glm::ivec2(kScreen));
    }
    // 40 to 100 px: 7 letters, with and without their outline. A size at a time kept while the text
    // grows by a quarter, then the next taken a quarter ahead: 40, 63 and 98 px, where the ladder
    // alone would have rasterised each of its 17 steps between 40 and 100.
    const uint64_t after = font->Version();
    // "Perfect!" has seven distinct characters, since "e" occurs twice. Filled and outlined at
    // three sizes, they allow 42 rasterisations.
    EXPECT_LE(after - before, static_cast<uint64_t>(2 * 7 * 3)) << "three sizes for the whole growth";
    // A glyph missing from the atlas would be rasterised by this request and move the version, so
    // an unchanged version proves it was still there.
    font->GetGlyph(U'P', Font::RasterSize(40.f));
    EXPECT_EQ(font->Version(), after) << "the first frame's glyphs are still in the atlas";

    // At rest the text is rasterised at the exact size it is shown at: crisp once it stops.
    UiRenderer::Build(world_, glm::ivec2(kScreen));
    // The preceding build repeated the last frame's scale, and that is what tells the renderer
    // that the text has stopped growing.
    const uint64_t atRest = font->Version();
    font->GetGlyph(U'P', Font::RasterSize(100.f));
    EXPECT_EQ(font->Version(), atRest) << "the resting size's glyphs are the ones just made";
    UiRenderer::Build(world_, glm::ivec2(kScreen));
    EXPECT_EQ(font->Version(), atRest) << "and stay in use while it rests";
}

// A device holding a copy of the atlas takes only the glyphs added since its copy, and the whole atlas
// only when the copy is from before the atlas started afresh.
TEST(GlyphAtlasUploadTest, UploadsAreTheRectanglesChangedSinceTheCopyOrTheWholeAtlas) {
    // Versions 11 to 310 without a gap, each a 3 x 4 rectangle at (v, 2v), so that a rectangle's
    // position shows which version it belongs to.
    std::vector<AtlasChange> log;
    for (uint64_t v = 11; v <= 310; ++v)
        log.push_back({v, glm::ivec2(static_cast<int>(v), 2 * static_cast<int>(v)), glm::ivec2(3, 4)});
    GlyphAtlasPixels atlas;
    atlas.size = 2048;
    atlas.version = 310;
    atlas.changes = log;
    struct Case {
        uint64_t held;
        size_t uploads;
        glm::ivec2 at, size; // of the first upload
    };
    // A copy at version 10 can still be brought up to date, because the log begins with the very
    // next change, 11. A copy at 9 also lacks change 10, which the log does not hold, so it needs
    // the whole atlas. The bounding rectangle of the three hundred starts at (11, 22) and ends at
    // (313, 624), which makes it 302 x 602.
    const Case cases[] = {
        {310, 0, {}, {}},                               // up to date
        {308, 2, {309, 618}, {3, 4}},                   // the two glyphs since
        {10, 1, {11, 22}, {310 - 11 + 3, 2 * 299 + 4}}, // three hundred: their bounding rectangle
        {9, 1, {0, 0}, {2048, 2048}},                   // older than the log
        {0, 1, {0, 0}, {2048, 2048}},                   // no copy yet
        {311, 1, {0, 0}, {2048, 2048}},                 // a copy of another atlas's version
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        const std::vector<AtlasChange> uploads = atlas.UploadsSince(c.held);
        ASSERT_EQ(uploads.size(), c.uploads);
        if (!uploads.empty()) {
            EXPECT_EQ(uploads[0].at, c.at);
            EXPECT_EQ(uploads[0].size, c.size);
        }
    }
}

TEST_F(RichTextLabelTest, ANewGlyphUploadsItsOwnRectangleNotTheAtlas) {
    RichTextLabel& label =
        MakeRect("Label", nullptr, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), {}, {600, 200})
            .Owner()
            .AddComponent<RichTextLabel>();
    label.FontSize = 33.f;
    label.SetText("Score 1");
    RenderSystem& render = world_.Service<RenderSystem>();
    render.Render(world_);
    // Kept as a copy, so the next frames cannot alter the figures the differences are taken from.
    const RenderStats first = render.Device().Stats();
    EXPECT_GE(first.atlasUploads, 1);
    label.SetText("Score 1#"); // one glyph not drawn before at this size
    render.Render(world_);
    const RenderStats second = render.Device().Stats();
    EXPECT_EQ(second.atlasUploads - first.atlasUploads, 1);
    // The counters run on from frame to frame, so the cost of the added "#" is the difference
    // between two readings.
    const int64_t texels = second.atlasTexelsUploaded - first.atlasTexelsUploaded;
    EXPECT_GT(texels, 0);
    EXPECT_LT(texels, 40 * 40) << "one glyph's rectangle";
    render.Render(world_);
    EXPECT_EQ(render.Device().Stats().atlasUploads, second.atlasUploads) << "nothing new, nothing sent";
}

TEST_F(RichTextLabelTest, AnUnknownTagLogsOneWarningNamingTheLabel) {
    std::vector<LogEntry> warnings;
    // The listener writes to a local vector by reference, so it has to be removed before that
    // vector goes out of scope.
    const int listener = Log::AddListener([&warnings](const LogEntry& entry) {
        if (entry.level == LogLevel::Warning)
            warnings.push_back(entry);
    });
    RichTextLabel& plain = world_.CreateObject("Plain").AddComponent<RichTextLabel>();
    // A valid colour tag and a bare "<" must add nothing to the count checked below.
    plain.SetText("<color=#FF0000FF>Score</color> 1 < 2");
    RichTextLabel& label = world_.CreateObject("Score").AddComponent<RichTextLabel>();
    label.SetText("<size=60>Score 1");
    // The text differs but the unknown tag is the same, so the label must not warn again. No frame
    // is stepped before the listener goes, so the warning has to come from SetText itself.
    label.SetText("<size=60>Score 2");
    Log::RemoveListener(listener);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].context, "RichTextLabel on 'Score'");
    EXPECT_NE(warnings[0].message.find("unknown rich-text tag <size=60>"), std::string::npos)
        << warnings[0].message;
}

} // namespace
} // namespace engine
