#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "src/ArcadeNamespace.h"
#include "src/generation/IProvider.h"
#include "src/generation/ISelector.h"
#include "src/generation/PartnerSlot.h"
#include "src/generation/Selector.h"

#include <type_traits>

namespace arcade {

// The generic provider, in three forms:
//   Provider<TSelf, TSelector, TProviderData, TSelectorData>  leaves Provide and ResetState open;
//   Provider<TSelf, TSelector, TData>                          provides what its selector selects;
//   Provider<TSelf, TData>                                     with the generic Selector.
// TSelf is the concrete provider; the selector (scene data) is handed it by Initialize.
template <class TSelf, class... Ts> class Provider;

template <class TSelf, class TSelector, class TProviderData, class TSelectorData>
class Provider<TSelf, TSelector, TProviderData, TSelectorData> : public Component,
                                                                 public IProvider<TProviderData> {
public:
    PartnerSlot<TSelector> selector{};

    // Not called by itself: the manager calls it.
    virtual void Initialize() { Partner(selector).Initialize(static_cast<TSelf&>(*this)); }
    GenerationValue<TProviderData> Provide() override = 0;
    void ResetState() override = 0;

    void Reflect(Fields& fields) override { ReflectPartner(fields, "Selector", selector, "selector"); }

protected:
    Provider() {
        static_assert(std::is_base_of_v<Provider, TSelf>, "TSelf names the concrete provider.");
        static_assert(std::is_base_of_v<ISelector<TSelf, TProviderData, TSelectorData>, TSelector>);
    }
};

template <class TSelf, class TSelector, class TData>
class Provider<TSelf, TSelector, TData> : public Provider<TSelf, TSelector, TData, TData> {
public:
    GenerationValue<TData> Provide() override { return Partner(this->selector).Select(); }
    void ResetState() override { Partner(this->selector).Reset(); }

protected:
    Provider() = default;
};

template <class TSelf, class TData>
class Provider<TSelf, TData> : public Provider<TSelf, Selector<TSelf, TData, TData>, TData> {
protected:
    Provider() = default;
};

} // namespace arcade
