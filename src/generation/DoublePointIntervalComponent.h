#pragma once

#include "engine/core/Component.h"
#include "src/ArcadeNamespace.h"
#include "src/generation/DoublePointInterval.h"

namespace arcade {

// A piece whose three points are set by hand in the scene instead of found by name.
class DoublePointIntervalComponent : public Component {
public:
    const DoublePointInterval& Interval() const { return interval; }
    void SetInterval(const DoublePointInterval& value) { interval = value; }

    void Reflect(Fields& fields) override;

private:
    // Starts with no pivot; no search is made.
    DoublePointInterval interval;
};

} // namespace arcade
