#pragma once

#include "src/ArcadeNamespace.h"
#include "src/generation/PartnerSlot.h"

namespace arcade {

// The choice a provider delegates. TProvider implements IProvider<TProviderData>.
template <class TProvider, class TProviderData, class TData> class ISelector {
public:
    virtual ~ISelector() = default;
    virtual GenerationValue<TData> Select() = 0;
    virtual void Reset() = 0;
    virtual void Initialize(TProvider& provider) = 0;
};

} // namespace arcade
