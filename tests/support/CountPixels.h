#pragma once

#include "engine/render/RenderDevice.h"

namespace volleytest {

// How many pixels of the rectangle [x0, x1) × [yTop0, yTop1) (rows from the top) `pick` accepts.
inline int CountPixels(const engine::Image& image, int x0, int yTop0, int x1, int yTop1,
                       bool (*pick)(glm::u8vec4)) {
    int n = 0;
    for (int y = yTop0; y < yTop1; ++y)
        for (int x = x0; x < x1; ++x)
            n += pick(image.Pixel(x, y)) ? 1 : 0;
    return n;
}

} // namespace volleytest
