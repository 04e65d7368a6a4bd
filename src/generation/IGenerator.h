#pragma once

#include "src/ArcadeNamespace.h"
#include "src/generation/PartnerSlot.h"

namespace arcade {

// IGenerator<TOutValue, TInValue> makes a TOutValue from a TInValue; IGenerator<> takes and gives
// nothing.
template <class... Ts> class IGenerator;

template <class TOutValue, class TInValue> class IGenerator<TOutValue, TInValue> {
public:
    virtual ~IGenerator() = default;
    virtual GenerationValue<TOutValue> Generate(const GenerationValue<TInValue>& inValue) = 0;
};

template <> class IGenerator<> {
public:
    virtual ~IGenerator() = default;
    virtual void Generate() = 0;
};

} // namespace arcade
