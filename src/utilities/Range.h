#pragma once

#include "engine/core/Fields.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

// Two bounds set by a designer, and a random value drawn between them. Ranges are plain records held
// by components and edited in content; nothing changes them at run time.
template <class T> class Range {
public:
    T Min{};
    T Max{};

    Range() = default;
    Range(T min, T max) : Min(min), Max(max) {}
    virtual ~Range() = default;

    virtual T GetRandom() const = 0;

    void Reflect(Fields& fields) {
        fields("Min", Min);
        fields("Max", Max);
    }
};

} // namespace arcade
