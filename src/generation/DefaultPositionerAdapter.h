#pragma once

#include "src/ArcadeNamespace.h"
#include "src/generation/DefaultPositioner.h"
#include "src/generation/PositionerAdapter.h"

namespace arcade {

class DefaultGenerator;

// The default positioner as content; each Initialize replaces it with a fresh one.
class DefaultPositionerAdapter
    : public PositionerAdapter<DefaultPositioner, DefaultPositionerData, DefaultGenerator> {
public:
    void Initialize(DefaultGenerator& generator) override;
};

} // namespace arcade
