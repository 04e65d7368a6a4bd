/*
 * Compares OutlineGlyph with a slow reference that can be checked by reading it. Shapes supplies
 * the coverage images, OutlineByEveryTap computes the expected outline of each by trying each
 * nearby source pixel, and the first test demands byte-for-byte equality over a range of radii.
 * The second test does not use the reference: it pins a few pixels of a single grown dot to values
 * worked out by hand, so an error shared by both implementations would still show.
 */
#include "engine/ui/GlyphOutline.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace engine {
namespace {

// The outline as first written: every pixel tries every tap of the disc and its rim.
std::vector<uint8_t> OutlineByEveryTap(const std::vector<uint8_t>& coverage, glm::ivec2 size, int radius) {
    // The output is larger by the radius on each side, so source pixel (sx, sy) sits at (sx +
    // radius, sy + radius) in it.
    const int outW = size.x + 2 * radius, outH = size.y + 2 * radius;
    std::vector<uint8_t> out(static_cast<size_t>(outW * outH), 0);
    for (int y = 0; y < outH; ++y)
        for (int x = 0; x < outW; ++x) {
            float best = 0.f;
            // Goes one pixel past the radius to take in the soft rim. At radius 0 the neighbours
            // are at distance 1 or more and get a reach of 0, so the outline equals the coverage.
            for (int dy = -radius - 1; dy <= radius + 1; ++dy)
                for (int dx = -radius - 1; dx <= radius + 1; ++dx) {
                    // Weight is 1 up to the radius and falls linearly to 0 at radius + 1.
                    const float reach = std::clamp(static_cast<float>(radius) + 1.f -
                                                       std::sqrt(static_cast<float>(dx * dx + dy * dy)),
                                                   0.f, 1.f);
                    const int sx = x - radius + dx, sy = y - radius + dy;
                    if (sx < 0 || sy < 0 || sx >= size.x || sy >= size.y)
                        continue;
                    best = std::max(
                        best, reach * static_cast<float>(coverage[static_cast<size_t>(sy * size.x + sx)]));
                }
            out[static_cast<size_t>(y * outW + x)] = static_cast<uint8_t>(std::lround(best));
        }
    return out;
}

struct Shape {
    std::string name;
    glm::ivec2 size;
    std::vector<uint8_t> coverage;
};

std::vector<Shape> Shapes() {
    std::vector<Shape> shapes;
    // The fixed seed and plain modulo give the same shapes on every run and platform, because the
    // standard fixes this engine's sequence but not that of its distributions.
    std::mt19937 random(7);
    // Noise of every strength, and sparse noise whose pixels stand apart, so the rim decides most pixels.
    for (glm::ivec2 size : {glm::ivec2(1, 1), glm::ivec2(1, 9), glm::ivec2(9, 1), glm::ivec2(23, 17)}) {
        Shape noise{"noise " + std::to_string(size.x) + "x" + std::to_string(size.y), size, {}};
        Shape sparse{"sparse " + std::to_string(size.x) + "x" + std::to_string(size.y), size, {}};
        for (int i = 0; i < size.x * size.y; ++i) {
            noise.coverage.push_back(static_cast<uint8_t>(random() % 256));
            sparse.coverage.push_back(random() % 11 == 0 ? static_cast<uint8_t>(40 + random() % 216) : 0);
        }
        shapes.push_back(noise);
        shapes.push_back(sparse);
    }
    // A glyph-like ring with soft edges, and a single full pixel (the disc itself).
    Shape ring{"ring", {30, 30}, std::vector<uint8_t>(900, 0)};
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const float d = std::hypot(static_cast<float>(x) - 14.5f, static_cast<float>(y) - 14.5f);
            // Full strength lies between 8.5 and 12.5 from the centre, fading to 0 at 7.5 and
            // 13.5. At distance 8 the edge is 0.5.
            const float edge = std::clamp(std::min(d - 8.f, 13.f - d) + 0.5f, 0.f, 1.f);
            ring.coverage[static_cast<size_t>(y * 30 + x)] = static_cast<uint8_t>(std::lround(255.f * edge));
        }
    shapes.push_back(ring);
    shapes.push_back({"one full pixel", {1, 1}, {255}});
    return shapes;
}

TEST(GlyphOutline, MatchesTryingEveryTapForEveryRadius) {
    for (const Shape& shape : Shapes())
        for (int radius : {0, 1, 2, 3, 4, 5, 7, 8, 12, 16}) {
            const std::vector<uint8_t> expected = OutlineByEveryTap(shape.coverage, shape.size, radius);
            const std::vector<uint8_t> actual = OutlineGlyph(shape.coverage, shape.size, radius);
            // Must hold before std::mismatch, which walks the second range for the length of the
            // first.
            ASSERT_EQ(actual.size(), expected.size()) << shape.name << ", radius " << radius;
            const auto mismatch = std::mismatch(actual.begin(), actual.end(), expected.begin());
            if (mismatch.first != actual.end()) {
                const auto at = mismatch.first - actual.begin();
                const int width = shape.size.x + 2 * radius;
                ADD_FAILURE() << shape.name << ", radius " << radius << ": pixel (" << at % width << ", "
                              << at / width << ") is " << int(*mismatch.first) << ", should be "
                              << int(*mismatch.second);
            }
        }
}

TEST(GlyphOutline, AFullPixelGrowsIntoAFullDiscWithASoftRim) {
    const std::vector<uint8_t> disc = OutlineGlyph({255}, {1, 1}, 3);
    ASSERT_EQ(disc.size(), 49u);
    // Takes offsets from the dot's centre, -3 to 3, and maps them into the 7 x 7 output.
    auto at = [&](int x, int y) { return int(disc[static_cast<size_t>((y + 3) * 7 + x + 3)]); };
    EXPECT_EQ(at(0, 0), 255);
    EXPECT_EQ(at(3, 0), 255); // on the radius
    EXPECT_EQ(at(2, 2), 255); // 2.83 px out
    EXPECT_EQ(at(3, 3), 0);   // 4.24 px out: past the rim
    EXPECT_EQ(at(3, 1), 214); // 3.16 px out: 0.84 of full strength
}

} // namespace
} // namespace engine
