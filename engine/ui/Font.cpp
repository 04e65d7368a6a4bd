/*
 * Turns characters into greyscale bitmaps through stb_truetype and packs them into one square
 * atlas kept in memory. GetGlyph drives the work: a cache lookup first, then on a miss it measures
 * the glyph, reserves a place, copies the pixels in and logs the changed rectangle under a new
 * version. When no place is left, the atlas is emptied and refilled, so positions returned earlier
 * stop being valid. Metrics are scaled from font units on request and never touch the atlas.
 */
#include "engine/ui/Font.h"

#include "engine/core/Log.h"
#include "engine/ui/GlyphOutline.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stb/stb_truetype.h>

namespace engine {

struct Font::Impl {
    // The stb font info points into these bytes, so they must stay unmoved and unchanged as long
    // as info is used.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;

    float Scale(float em) const { return stbtt_ScaleForMappingEmToPixels(&info, em); }
};

namespace {
constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Packs the codepoint into the low 32 bits, the em size into the next 16 and the outline into the
// top 16. 'A' (0x41) at em 24 with outline 2 gives 0x0002001800000041.
uint64_t GlyphKey(char32_t codepoint, int em, int outline) {
    return static_cast<uint64_t>(codepoint) | static_cast<uint64_t>(em & 0xFFFF) << 32 |
           static_cast<uint64_t>(outline & 0xFFFF) << 48;
}
} // namespace

// Defined here because destroying the unique_ptr needs Impl to be a complete type.
Font::~Font() = default;

std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font;
    static std::once_flag once;
    // A failed load is final too: later calls return the same nullptr without trying the file
    // again.
    std::call_once(once, [] {
        std::string error;
        font = Load(kDefaultFont, error);
        if (!font)
            Log::Error("Text cannot be drawn: " + error + " (the fonts-dejavu-core package provides it).");
    });
    return font;
}

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the font '" + file.string() + "'";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Index 0 picks the first font when the file is a collection; a negative offset means the data
    // is no font.
    const int offset = stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset)) {
        error = std::string("'").append(file.string()) + "' is not a TrueType font";
        return nullptr;
    }
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    std::shared_ptr<Font> font(new Font());
    // Moving the pointer leaves Impl at its address, so info still points at valid data.
    font->impl_ = std::move(impl);
    font->atlas_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
    return font;
}

float Font::Ascent(float em) const {
    return static_cast<float>(impl_->ascent) * impl_->Scale(em);
}
float Font::Descent(float em) const {
    return static_cast<float>(impl_->descent) * impl_->Scale(em);
}
float Font::LineHeight(float em) const {
    // Descent is negative, so subtracting it adds its depth: 1900 - (-500) + 0 gives 2400 font
    // units before scaling.
    return static_cast<float>(impl_->ascent - impl_->descent + impl_->lineGap) * impl_->Scale(em);
}

float Font::Advance(char32_t codepoint, float em) const {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(codepoint), &advance, &bearing);
    return static_cast<float>(advance) * impl_->Scale(em);
}

float Font::Kerning(char32_t left, char32_t right, float em) const {
    return static_cast<float>(
               stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left), static_cast<int>(right))) *
           impl_->Scale(em);
}

void Font::ClearAtlas() {
    std::fill(atlas_.begin(), atlas_.end(), uint8_t{0});
    glyphs_.clear();
    shelves_.clear();
    // Row 0 stays empty, as column 0 does through a shelf's starting x of 1, so edge glyphs have a
    // clear border too.
    nextShelfY_ = 1;
    ++version_;
    ++clears_;
    changes_.clear(); // a copy from before now needs the whole atlas
}

bool Font::Reserve(glm::ivec2 size, glm::ivec2& at) {
    // One pixel of clear space around every glyph keeps linear filtering from bleeding neighbours in.
    const glm::ivec2 padded = size + 1;
    // Equality fails as well, because placement starts at 1 and leaves 2047 usable pixels each
    // way.
    if (padded.x >= kAtlasSize || padded.y >= kAtlasSize)
        return false;
    // Shelves by height class (a quarter more a class): a glyph goes on the first shelf of its class
    // with room left, else on a new shelf of that class below the last. One shelf for all heights
    // would waste the rows above small glyphs that share it with a tall one.
    int height = 8;
    // The classes run 8, 12, 16, 20, 25, 31 and so on; a padded height of 18 lands on a shelf of
    // 20.
    while (height < padded.y)
        height += std::max(4, height / 4);
    Shelf* best = nullptr;
    for (Shelf& shelf : shelves_)
        if (shelf.height == height && shelf.x + padded.x <= kAtlasSize) {
            best = &shelf;
            break;
        }
    if (!best) {
        // Nothing has been changed yet at this point, so the caller can clear the atlas and ask
        // again.
        if (nextShelfY_ + height > kAtlasSize)
            return false;
        shelves_.push_back({nextShelfY_, height, 1});
        nextShelfY_ += height;
        best = &shelves_.back();
    }
    at = {best->x, best->y};
    best->x += padded.x;
    return true;
}

int Font::RasterSize(float pixels) {
    // Written as a negation so that NaN also ends up here.
    if (!(pixels > 0.f))
        return 1;
    if (pixels <= static_cast<float>(kExactRasterSize))
        return std::max(1, static_cast<int>(std::lround(pixels)));
    // For 50 pixels, 12 * log2(50 / 24) is about 12.7 and rounds to step 13, which gives 24 *
    // 2^(13/12), or 51.
    const float steps = std::round(kRasterStepsPerOctave * std::log2(pixels / kExactRasterSize));
    const float snapped = kExactRasterSize * std::exp2(steps / kRasterStepsPerOctave);
    return std::min(kMaxRasterSize, static_cast<int>(std::lround(snapped)));
}

int Font::MovingRasterSize(float pixels) {
    constexpr int kStepsPerOctave = kRasterStepsPerOctave / 3;
    if (!(pixels > 0.f))
        return 1;
    // Halving, rounding and doubling yields even sizes: 15 becomes 16 and 17 becomes 18.
    if (pixels <= static_cast<float>(kExactRasterSize))
        return std::max(2, 2 * static_cast<int>(std::lround(pixels * 0.5f)));
    // With 4 steps an octave, 50 pixels falls on step 4 and gives 48.
    const float steps = std::round(kStepsPerOctave * std::log2(pixels / kExactRasterSize));
    const float snapped = kExactRasterSize * std::exp2(steps / kStepsPerOctave);
    return std::min(kMaxRasterSize, static_cast<int>(std::lround(snapped)));
}

Glyph Font::GetGlyph(char32_t codepoint, int em, int outline) {
    // Clamping before the key is built lets out-of-range requests share one entry and keeps both
    // values within their 16 bits.
    em = std::clamp(em, 1, 1024);
    outline = std::clamp(outline, 0, 64);
    const uint64_t key = GlyphKey(codepoint, em, outline);
    if (auto it = glyphs_.find(key); it != glyphs_.end())
        return it->second;

    const float scale = impl_->Scale(static_cast<float>(em));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&impl_->info, static_cast<int>(codepoint), scale, scale, &x0, &y0, &x1, &y1);
    Glyph glyph;
    const glm::ivec2 inner(x1 - x0, y1 - y0);
    // The empty glyph is cached without a version change, since no pixel was written.
    if (inner.x <= 0 || inner.y <= 0)
        return glyphs_[key] = glyph; // a space: nothing to draw
    glyph.size = inner + 2 * outline;
    // The outline grows the bitmap on every side, so its top-left corner moves up and left by the
    // same amount.
    glyph.offset = glm::ivec2(x0, y0) - outline;
    glm::ivec2 at;
    if (!Reserve(glyph.size, at)) {
        ClearAtlas();
        // Failing on an empty atlas means the glyph can never fit. Caching an empty one stops the
        // next request from clearing the atlas again.
        if (!Reserve(glyph.size, at))
            return glyphs_[key] = Glyph{};
    }
    glyph.atlasPosition = at;
    std::vector<uint8_t> bitmap(static_cast<size_t>(inner.x) * static_cast<size_t>(inner.y));
    stbtt_MakeCodepointBitmap(&impl_->info, bitmap.data(), inner.x, inner.y, inner.x, scale, scale,
                              static_cast<int>(codepoint));
    auto atlasAt = [&](int x, int y) -> uint8_t& {
        return atlas_[static_cast<size_t>(at.y + y) * kAtlasSize + static_cast<size_t>(at.x + x)];
    };
    if (outline == 0) {
        for (int y = 0; y < inner.y; ++y)
            for (int x = 0; x < inner.x; ++x)
                atlasAt(x, y) = bitmap[static_cast<size_t>(y * inner.x + x)];
    } else {
        // The grown bitmap measures inner plus the outline on both sides, which equals glyph.size,
        // so the same indices fit both.
        const std::vector<uint8_t> grown = OutlineGlyph(bitmap, inner, outline);
        for (int y = 0; y < glyph.size.y; ++y)
            for (int x = 0; x < glyph.size.x; ++x)
                atlasAt(x, y) = grown[static_cast<size_t>(y * glyph.size.x + x)];
    }
    ++version_;
    ++misses_;
    // A device this far behind uploads the whole atlas anyway; keep the log short.
    constexpr size_t kKeptChanges = 2048;
    // Dropping the older half at once, rather than one entry per glyph, keeps the shifting of the
    // vector rare.
    if (changes_.size() >= kKeptChanges)
        changes_.erase(changes_.begin(), changes_.begin() + kKeptChanges / 2);
    changes_.push_back({version_, at, glyph.size});
    return glyphs_[key] = glyph;
}

} // namespace engine
