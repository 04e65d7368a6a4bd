#pragma once

#include "engine/core/Component.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

// The level number of a built level, added to each level clone; components inside a level read it.
class LevelInfo : public Component {
public:
    int Level() const { return level; }
    void SetLevel(int value) { level = value; }

    void Reflect(Fields& fields) override;

private:
    int level = 0;
};

} // namespace arcade
