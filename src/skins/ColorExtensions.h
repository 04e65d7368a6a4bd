#pragma once

#include "engine/core/Color.h"
#include "src/ArcadeNamespace.h"

#include <vector>

namespace arcade {

struct ColorExtensions {
    // The overlay drawn over the colour with its own alpha, on all four channels.
    static Color NormalBlend(const Color& color, const Color& overlayColor) {
        const float keep = (1.f - overlayColor.a) * color.a;
        const float over = overlayColor.a;
        return {color.r * keep + overlayColor.r * over, color.g * keep + overlayColor.g * over,
                color.b * keep + overlayColor.b * over, color.a * keep + overlayColor.a * over};
    }

    // The values of a map-like container in its own order.
    template <class Dictionary> static auto ValuesToArray(const Dictionary& dictionary) {
        std::vector<typename Dictionary::mapped_type> values;
        values.reserve(dictionary.size());
        for (const auto& entry : dictionary)
            values.push_back(entry.second);
        return values;
    }
};

} // namespace arcade
