#include "engine/ui/GlyphOutline.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

namespace {

struct RimTap {
    int dx = 0, dy = 0;
    float reach = 0.f;
};

// The taps past the radius whose reach is above zero, strongest first: once a tap cannot beat the
// best coverage found, no later one can.
std::vector<RimTap> RimTaps(int radius) {
    std::vector<RimTap> taps;
    const int r2 = radius * radius;
    for (int dy = -radius - 1; dy <= radius + 1; ++dy)
        for (int dx = -radius - 1; dx <= radius + 1; ++dx) {
            const int d2 = dx * dx + dy * dy;
            if (d2 <= r2)
                continue;
            const float reach =
                std::clamp(static_cast<float>(radius) + 1.f - std::sqrt(static_cast<float>(d2)), 0.f, 1.f);
            if (reach > 0.f)
                taps.push_back({dx, dy, reach});
        }
    std::stable_sort(taps.begin(), taps.end(),
                     [](const RimTap& a, const RimTap& b) { return a.reach > b.reach; });
    return taps;
}

} // namespace

std::vector<uint8_t> OutlineGlyph(const std::vector<uint8_t>& coverage, glm::ivec2 size, int radius) {
    radius = std::max(radius, 0);
    const int outW = size.x + 2 * radius, outH = size.y + 2 * radius;
    std::vector<uint8_t> out(static_cast<size_t>(std::max(outW, 0)) * static_cast<size_t>(std::max(outH, 0)),
                             0);
    if (size.x <= 0 || size.y <= 0)
        return out;
    auto source = [&](int x, int y) -> int {
        return x < 0 || y < 0 || x >= size.x || y >= size.y ? 0
                                                            : coverage[static_cast<size_t>(y) * size.x + x];
    };

    // runs[w] holds, for every source row and output column, the maximum of the row over the columns
    // within w of the output column's centre; runs[w] comes from runs[w - 1] shifted one either way.
    // Runs reach one pixel past the radius too: where nothing within the rim beats the disc's maximum,
    // the rim's taps are skipped.
    const size_t plane = static_cast<size_t>(size.y) * outW;
    std::vector<uint8_t> runs(plane * static_cast<size_t>(radius + 2), 0);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < outW; ++x)
            runs[static_cast<size_t>(y) * outW + x] = static_cast<uint8_t>(source(x - radius, y));
    for (int w = 1; w <= radius + 1; ++w) {
        const uint8_t* previous = runs.data() + plane * static_cast<size_t>(w - 1);
        uint8_t* current = runs.data() + plane * static_cast<size_t>(w);
        for (int y = 0; y < size.y; ++y) {
            const uint8_t* from = previous + static_cast<size_t>(y) * outW;
            uint8_t* to = current + static_cast<size_t>(y) * outW;
            for (int x = 0; x < outW; ++x) {
                // Columns past the row's ends hold nothing: their runs are the row's zero border.
                const uint8_t left = x > 0 ? from[x - 1] : static_cast<uint8_t>(source(x - radius - w, y));
                const uint8_t right =
                    x + 1 < outW ? from[x + 1] : static_cast<uint8_t>(source(x - radius + w, y));
                to[x] = std::max({from[x], left, right});
            }
        }
    }
    // The half-width of the disc at each row offset (the widest run with w^2 + dy^2 <= radius^2), and
    // of the disc with its rim (w^2 + dy^2 < (radius + 1)^2).
    std::vector<int> halfWidth(static_cast<size_t>(2 * radius + 1));
    std::vector<int> rimHalfWidth(static_cast<size_t>(2 * radius + 3));
    for (int dy = -radius - 1; dy <= radius + 1; ++dy) {
        int w = 0;
        while ((w + 1) * (w + 1) + dy * dy < (radius + 1) * (radius + 1))
            ++w;
        rimHalfWidth[static_cast<size_t>(dy + radius + 1)] = w;
        if (dy < -radius || dy > radius)
            continue;
        w = 0;
        while ((w + 1) * (w + 1) + dy * dy <= radius * radius)
            ++w;
        halfWidth[static_cast<size_t>(dy + radius)] = w;
    }
    auto runMax = [&](const std::vector<int>& widths, int reach, int cy, int x) {
        int best = 0;
        for (int dy = -reach; dy <= reach && best < 255; ++dy) {
            const int sy = cy + dy;
            if (sy < 0 || sy >= size.y)
                continue;
            const size_t w = static_cast<size_t>(widths[static_cast<size_t>(dy + reach)]);
            best = std::max<int>(best, runs[plane * w + static_cast<size_t>(sy) * outW + x]);
        }
        return best;
    };
    const std::vector<RimTap> rim = RimTaps(radius);

    for (int y = 0; y < outH; ++y)
        for (int x = 0; x < outW; ++x) {
            const int cy = y - radius; // the centre's source row
            const int disc = runMax(halfWidth, radius, cy, x);
            float best = static_cast<float>(disc);
            if (disc < 255 && runMax(rimHalfWidth, radius + 1, cy, x) > disc)
                for (const RimTap& tap : rim) {
                    if (tap.reach * 255.f <= best)
                        break;
                    best = std::max(best,
                                    tap.reach * static_cast<float>(source(x - radius + tap.dx, cy + tap.dy)));
                }
            out[static_cast<size_t>(y) * outW + x] = static_cast<uint8_t>(std::lround(best));
        }
    return out;
}

} // namespace engine
