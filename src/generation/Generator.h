#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "src/ArcadeNamespace.h"
#include "src/generation/Collector.h"
#include "src/generation/ICollectingGenerator.h"
#include "src/generation/IPositioner.h"
#include "src/generation/PartnerSlot.h"

#include <type_traits>

namespace arcade {

// The generic generator: clones what it is given, has its positioner place the clone and hands it to
// its collector (scene data). TSelf is the concrete generator; leaving out TInValue makes it TOutValue.
template <class TSelf, class TCollector, class TPositioner, class TPositionerData, class TOutValue,
          class TInValue = TOutValue>
class Generator : public Component, public ICollectingGenerator<TOutValue, TInValue> {
public:
    TCollector& Collector() const { return *collector; }
    void SetCollector(Ref<TCollector> value) { collector = std::move(value); }
    TPositioner& Positioner() { return Partner(positioner); }

    // The collector seen as the framework's collector; empty when none is set.
    Ref<::arcade::Collector> BaseCollector() final { return Ref<::arcade::Collector>(collector); }
    void Clear() override { Collector().Clear(); }
    void Clear(const Ref<Object>& object) override { Collector().Clear(object); }
    void ResetPosition() override = 0;
    // Hands the positioner this generator as its concrete type.
    virtual void Initialize() { Partner(positioner).Initialize(static_cast<TSelf&>(*this)); }
    GenerationValue<TOutValue> Generate(const GenerationValue<TInValue>& inValue) override = 0;

    void Reflect(Fields& fields) override {
        fields("Collector", collector).Alias("collector");
        ReflectPartner(fields, "Positioner", positioner, "positioner");
    }

protected:
    Generator() {
        static_assert(std::is_base_of_v<Generator, TSelf>, "TSelf names the concrete generator.");
        static_assert(std::is_base_of_v<::arcade::Collector, TCollector>);
        static_assert(std::is_base_of_v<IPositioner<TPositionerData, TSelf>, TPositioner>);
    }

    Ref<TCollector> collector;
    PartnerSlot<TPositioner> positioner{};
};

} // namespace arcade
