#include "engine/ui/RichTextLabel.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/ServiceMembership.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_COMPONENT(RichTextLabel);

namespace {
// Without the font (package missing) text still measures, roughly, so layouts stay sane.
constexpr float kFallbackAdvance = 0.55f;
// DrawBounds also uses this as its line height, even when the font is present.
constexpr float kFallbackLineHeight = 1.2f;

// A `next` of 0 means that nothing follows, and so no kerning is added.
float AdvanceOf(const Font* font, char32_t c, char32_t next, float em) {
    if (!font)
        return em * kFallbackAdvance;
    return font->Advance(c, em) + (next ? font->Kerning(c, next, em) : 0.f);
}
} // namespace

// Breaks greedily into half-open ranges over `chars`. With advances of 10, no kerning and a wrap
// width of 35, "aa bb" reaches 30 after the space; the first 'b' would make 40, so the lines are 0
// to 2 and 3 to 5, each 20 wide.
std::vector<RichTextLabel::Line> RichTextLabel::BreakLines(const std::vector<RichTextChar>& chars,
                                                           const Font& font, float em,
                                                           float wrapWidth) const {
    std::vector<Line> lines;
    Line line;
    size_t lastSpace = std::string::npos;
    float widthAtSpace = 0.f;
    for (size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i].codepoint;
        if (c == U'\n') {
            line.end = i;
            lines.push_back(line);
            // The newline belongs to neither line, and a space before it can no longer serve as a
            // break.
            line = Line{i + 1, i + 1, 0.f};
            lastSpace = std::string::npos;
            continue;
        }
        const char32_t next = i + 1 < chars.size() ? chars[i + 1].codepoint : 0;
        const float advance = AdvanceOf(&font, c, next, em);
        // A space never triggers a break itself, so trailing spaces may run past the limit. A word
        // with no space before it on its line overflows rather than being split.
        if (wrapWidth > 0.f && c != U' ' && line.width + advance > wrapWidth &&
            lastSpace != std::string::npos) {
            // Break at the last space: it ends this line and starts nothing.
            Line done{line.begin, lastSpace, widthAtSpace};
            lines.push_back(done);
            float rest = 0.f;
            // Measures again the part of the word already passed, since it moves to the new line.
            // The index k + 1 reaches at most i, so it stays in range.
            for (size_t k = lastSpace + 1; k < i; ++k)
                rest += AdvanceOf(&font, chars[k].codepoint, chars[k + 1].codepoint, em);
            line = Line{lastSpace + 1, lastSpace + 1, rest};
            lastSpace = std::string::npos;
        }
        if (c == U' ') {
            lastSpace = i;
            // Taken before the space's own advance is added, so a line broken here does not count
            // it.
            widthAtSpace = line.width;
        }
        line.width += advance;
    }
    // The last line is added even when empty, so empty text still measures one line high.
    line.end = chars.size();
    lines.push_back(line);
    return lines;
}

void RichTextLabel::SetText(std::string text) {
    text_ = std::move(text);
    WarnOfUnknownTags();
}

void RichTextLabel::OnCreate() {
    Graphic::OnCreate();
    WarnOfUnknownTags();
}

void RichTextLabel::WarnOfUnknownTags() {
    if (warnedOfTags_ || text_.find('<') == std::string::npos)
        return;
    std::vector<std::string> unread;
    RichText::Parse(text_, faceColor_, &unread);
    if (unread.empty())
        return;
    warnedOfTags_ = true;
    Log::Warning("the label's text has the unknown rich-text tag <" + unread.front() +
                     ">, drawn as text (the tags are <color=#RRGGBBAA> and </color>)",
                 this);
}

std::vector<std::u32string> RichTextLabel::Lines(float wrapWidth) const {
    const std::vector<RichTextChar> chars = RichText::Parse(text_, faceColor_);
    std::vector<std::u32string> out;
    const std::shared_ptr<Font> font = Font::Default();
    if (!font)
        return out;
    for (const Line& line : BreakLines(chars, *font, EmSize(), wrapWidth)) {
        std::u32string s;
        for (size_t i = line.begin; i < line.end; ++i)
            s.push_back(chars[i].codepoint);
        out.push_back(std::move(s));
    }
    return out;
}

glm::vec2 RichTextLabel::PreferredSize() const {
    const std::vector<RichTextChar> chars = RichText::Parse(text_, faceColor_);
    const std::shared_ptr<Font> font = Font::Default();
    const float em = EmSize();
    if (!font) {
        float width = 0.f, line = 0.f;
        int count = 1;
        for (const RichTextChar& c : chars) {
            if (c.codepoint == U'\n') {
                ++count;
                line = 0.f;
            } else {
                line += em * kFallbackAdvance;
            }
            width = std::max(width, line);
        }
        return {width, static_cast<float>(count) * em * kFallbackLineHeight};
    }
    float width = 0.f;
    // A wrap width of 0 leaves only the breaks at '\n', so the preferred width is that of the
    // longest unwrapped line.
    const std::vector<Line> lines = BreakLines(chars, *font, em, 0.f);
    for (const Line& line : lines)
        width = std::max(width, line.width);
    return {std::ceil(width), static_cast<float>(lines.size()) * font->LineHeight(em)};
}

Rect RichTextLabel::DrawBounds() const {
    const Rect rect = GetRectTransform().GetRect();
    const float em = EmSize();
    const auto characters = static_cast<float>(text_.size()); // bytes: at least the characters
    const auto lines = static_cast<float>(std::count(text_.begin(), text_.end(), '\n') + 1);
    const float across = em * characters;
    const float down = kFallbackLineHeight * em * (WordWrap ? characters : lines);
    // Grows both sides by the full amount, which covers text running out either way whatever the
    // alignment.
    return {rect.x - across, rect.y - down, rect.width + 2.f * across, rect.height + 2.f * down};
}

// Interface text at rest is rasterised at the exact size it is shown at. Text whose size keeps
// changing (a pop-up punching, a sign in the scene as the camera flies) keeps the size it was
// rasterised at while it stays within a band around it, the quads scaling the rest, and then moves a
// little ahead of its growth on a coarse ladder of sizes all such text shares: a few glyph sets for a
// whole animation, and over a whole game, instead of a new one every few frames, each to rasterise,
// upload and make room for in the atlas. Text in the scene never rests for long (the camera moves),
// so it stays on the coarse ladder.
int RichTextLabel::RasterFor(float pixels) const {
    constexpr float kKeepDown = 0.5f, kKeepUp = 1.25f, kSmallest = 12.f;
    const bool still = pixels == shownPixels_ && Kind == LabelKind::UserInterface;
    shownPixels_ = pixels;
    const float raster = static_cast<float>(raster_);
    if (still || (raster_ == 0 && Kind == LabelKind::UserInterface))
        raster_ = Font::RasterSize(pixels);
    else if (raster_ == 0 || pixels < raster * kKeepDown || pixels > raster * kKeepUp)
        raster_ = Font::MovingRasterSize(std::max(pixels * kKeepUp, kSmallest));
    return raster_;
}

void RichTextLabel::Populate(UiMesh& mesh, const GraphicDrawContext& context) const {
    const std::shared_ptr<Font> font = Font::Default();
    if (!font || text_.empty())
        return;
    const std::vector<RichTextChar> chars = RichText::Parse(text_, faceColor_);
    const float emLocal = EmSize();
    // Rasterise at the size the text has on screen; lay out in those pixels, then scale back.
    const int raster = RasterFor(emLocal * context.pixelsPerUnit);
    const float em = static_cast<float>(raster);
    const float k = emLocal / em; // local units per raster pixel
    const Rect rect = GetRectTransform().GetRect();
    const std::vector<Line> lines = BreakLines(chars, *font, em, WordWrap ? rect.width / k : 0.f);
    const glm::vec2 align = AlignmentFactors(TextAlignment);
    const float lineHeight = font->LineHeight(em) * k;
    const float blockHeight = static_cast<float>(lines.size()) * lineHeight;
    const float top = rect.y + blockHeight + (rect.height - blockHeight) * align.y;
    const int outline =
        OutlineWidth > 0.f ? std::max(1, static_cast<int>(std::lround(OutlineWidth * em * 0.1f))) : 0;

    auto toWorld = [&](float x, float y) {
        return glm::vec3(context.localToWorld * glm::vec4(x, y, 0.f, 1.f));
    };
    auto emit = [&](const Glyph& g, float penX, float baseline, const Color& color) {
        if (g.size.x <= 0)
            return;
        const float x0 = penX + static_cast<float>(g.offset.x) * k;
        const float y0 = baseline - static_cast<float>(g.offset.y) * k;
        const float x1 = x0 + static_cast<float>(g.size.x) * k;
        const float y1 = y0 - static_cast<float>(g.size.y) * k;
        const float s = 1.f / static_cast<float>(Font::kAtlasSize);
        const glm::vec2 uv0 = glm::vec2(g.atlasPosition) * s;
        const glm::vec2 uv1 = glm::vec2(g.atlasPosition + g.size) * s;
        const glm::vec4 c = color.ToVec4();
        const float shade = static_cast<float>(UiShade::Glyph);
        mesh.AddQuad({toWorld(x0, y1), {uv0.x, uv1.y}, c, shade}, {toWorld(x0, y0), {uv0.x, uv0.y}, c, shade},
                     {toWorld(x1, y0), {uv1.x, uv0.y}, c, shade},
                     {toWorld(x1, y1), {uv1.x, uv1.y}, c, shade});
    };
    const Color outlineColor = DrawColor(outlineColor_.ToColor(), context.alpha);
    for (int pass = outline > 0 ? 0 : 1; pass < 2; ++pass) {
        for (size_t l = 0; l < lines.size(); ++l) {
            const Line& line = lines[l];
            float penX = rect.x + (rect.width - line.width * k) * align.x;
            float baseline = top - font->Ascent(em) * k - static_cast<float>(l) * lineHeight;
            if (context.snapToPixels && context.pixelsPerUnit > 0.f) {
                // Whole pixels for the pen's start keep the glyphs' texels on the screen's.
                const glm::vec3 at = toWorld(penX, baseline);
                penX += (std::round(at.x) - at.x) / context.pixelsPerUnit;
                baseline += (std::round(at.y) - at.y) / context.pixelsPerUnit;
            }
            for (size_t i = line.begin; i < line.end; ++i) {
                const char32_t c = chars[i].codepoint;
                const char32_t next = i + 1 < line.end ? chars[i + 1].codepoint : 0;
                const float x = std::round(penX / k) * k;
                if (pass == 0)
                    emit(font->GetGlyph(c, raster, outline), x, baseline, outlineColor);
                else
                    emit(font->GetGlyph(c, raster), x, baseline,
                         DrawColor(chars[i].color.ToColor(), context.alpha));
                penX += AdvanceOf(font.get(), c, next, em) * k;
            }
        }
    }
}

void RichTextLabel::OnEnable() {
    Graphic::OnEnable();
    JoinService<CanvasSystem>(*this);
}

void RichTextLabel::OnDisable() {
    LeaveService<CanvasSystem>(*this);
    Graphic::OnDisable();
}

void RichTextLabel::Reflect(Fields& f) {
    // The face colour takes the graphic's "color" key, kept as 8 bits a channel.
    f("Color", faceColor_).Alias("color");
    f("RaycastTarget", RaycastTarget).Alias("raycastTarget");
    f("Kind", Kind).Alias("kind");
    f("Text", text_).Alias("text");
    f("FontSize", FontSize).Alias("fontSize");
    f("Alignment", TextAlignment).Alias("alignment");
    f("WordWrap", WordWrap).Alias("wordWrap");
    f("OutlineWidth", OutlineWidth).Alias("outlineWidth");
    f("OutlineColor", outlineColor_).Alias("outlineColor");
}

} // namespace engine
