#pragma once

#include "engine/render/UiVertex.h"

#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// A glyph rasterised at one pixel size into the font's atlas. Offsets are in pixels from the pen on
// the baseline to the bitmap's top-left corner, y down.
struct Glyph {
    glm::ivec2 atlasPosition{0};
    glm::ivec2 size{0};
    glm::ivec2 offset{0};
};

// A TrueType font through stb_truetype, with one greyscale atlas of the glyphs drawn so far. Glyphs
// are rasterised at the pixel size they are shown at, so text stays crisp at any scale; outlined
// glyphs are the glyph grown by the outline's radius. Metrics take an em size in pixels.
class Font {
public:
    // Room for the glyphs a whole game shows, so a steady game never starts the atlas afresh; a
    // device takes only the rectangles added, so the size costs memory, not uploads.
    static constexpr int kAtlasSize = 2048;
    // Larger text is drawn from glyphs of this size, scaled: a label seen very close (a post's sign as
    // the camera flies past) would otherwise fill the whole atlas with a few glyphs in one frame.
    static constexpr int kMaxRasterSize = 256;
    // Up to this em size glyphs are rasterised at the exact whole pixel size they are shown at.
    static constexpr int kExactRasterSize = 24;
    static constexpr int kRasterStepsPerOctave = 12;

    // DejaVu Sans from fonts-dejavu-core, loaded once; nullptr (logged once) when the file is missing.
    static std::shared_ptr<Font> Default();
    static std::shared_ptr<Font> Load(const std::filesystem::path& file, std::string& error);
    ~Font();

    float Ascent(float em) const;
    float Descent(float em) const; // negative: below the baseline
    float LineHeight(float em) const;
    float Advance(char32_t codepoint, float em) const;
    float Kerning(char32_t left, char32_t right, float em) const;

    // The em size, in whole pixels, at which text shown `pixels` high is rasterised: exact up to
    // kExactRasterSize, above it the nearest step of a ladder of kRasterStepsPerOctave steps an octave
    // (at most 3% off; the quads scale the rest). Text whose size moves every frame (a label in the
    // scene as the camera flies, a punching pop-up) then reuses a few sizes instead of rasterising
    // new glyphs each frame until the atlas overflows and everything is rasterised again.
    static int RasterSize(float pixels);
    // A coarser ladder for text whose size keeps changing (a quarter octave a step above
    // kExactRasterSize, every other whole size below): few sizes, shared by all such text.
    static int MovingRasterSize(float pixels);

    // The glyph at that em size in whole pixels, grown by `outline` pixels when above zero. Filling a
    // full atlas starts it afresh (Version changes), so the glyphs of one frame must fit in it.
    Glyph GetGlyph(char32_t codepoint, int em, int outline = 0);

    const std::vector<uint8_t>& AtlasPixels() const { return atlas_; }
    // Changes whenever the atlas's pixels do.
    uint64_t Version() const { return version_; }
    // How many times a full atlas was started afresh: every glyph handed out before is gone.
    uint64_t Clears() const { return clears_; }
    // The glyphs rasterised so far, each one new to the atlas.
    uint64_t Misses() const { return misses_; }
    // The rectangles the latest versions changed, one a version, for uploading only those.
    std::span<const AtlasChange> AtlasChanges() const { return changes_; }

private:
    struct Impl;
    Font() = default;

    bool Reserve(glm::ivec2 size, glm::ivec2& at);
    void ClearAtlas();

    std::unique_ptr<Impl> impl_;
    std::vector<uint8_t> atlas_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    struct Shelf {
        int y = 0, height = 0;
        int x = 1; // where the next glyph on it goes
    };
    std::vector<Shelf> shelves_;
    int nextShelfY_ = 1;
    uint64_t version_ = 1;
    uint64_t clears_ = 0;
    uint64_t misses_ = 0;
    std::vector<AtlasChange> changes_;
};

} // namespace engine
