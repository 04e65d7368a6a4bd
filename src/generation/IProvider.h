#pragma once

#include "src/ArcadeNamespace.h"
#include "src/generation/PartnerSlot.h"

namespace arcade {

// Decides which template comes next.
template <class TData> class IProvider {
public:
    virtual ~IProvider() = default;
    virtual GenerationValue<TData> Provide() = 0;
    virtual void ResetState() = 0;
};

} // namespace arcade
