#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

namespace engine {

// A glyph's coverage grown by a disc of `radius` pixels, for outlined text: each pixel of the result
// (the glyph's size plus `radius` on every side) takes the strongest coverage within the radius, and
// the rim one pixel beyond it is softened by how far past the radius the source lies.
//
// The disc's full-strength part is a maximum over horizontal runs: the running maxima of every row for
// each half-width are built one from the other, so a pixel costs a few taps per radius rather than
// one per pixel of the disc; only the soft rim is tapped one by one.
std::vector<uint8_t> OutlineGlyph(const std::vector<uint8_t>& coverage, glm::ivec2 size, int radius);

} // namespace engine
