#pragma once

#include "src/ArcadeNamespace.h"
#include "src/utilities/Range.h"

namespace arcade {

template <class T> class RangeVector : public Range<T> {
public:
    using Range<T>::Range;

    // A point on the segment from Min to Max: one random t in [0, 1] for every component.
    virtual T GetRandomPointOnLine() const = 0;
};

} // namespace arcade
