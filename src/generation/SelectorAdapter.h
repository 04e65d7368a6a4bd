#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Errors.h"
#include "src/ArcadeNamespace.h"
#include "src/generation/ISelector.h"
#include "src/generation/PartnerSlot.h"
#include "src/generation/Selector.h"

#include <type_traits>

namespace arcade {

// A data asset holding a selector, so that the choice of selector is content.
// SelectorAdapter<TSelector, TProvider, TProviderData, TData>, or SelectorAdapter<TProvider,
// TProviderData, TData> holding the generic Selector.
template <class... Ts> class SelectorAdapter;

template <class TSelector, class TProvider, class TProviderData, class TData>
class SelectorAdapter<TSelector, TProvider, TProviderData, TData>
    : public Asset, public ISelector<TProvider, TProviderData, TData> {
public:
    PartnerSlot<TSelector> Selector{};

    GenerationValue<TData> Select() override { return Partner(Selector).Select(); }
    // An adapter cannot rewind its selector.
    void Reset() override { throw NotImplementedError(); }
    void Initialize(TProvider& provider) override { Partner(Selector).Initialize(provider); }

protected:
    SelectorAdapter() {
        static_assert(std::is_base_of_v<::arcade::Selector<TProvider, TProviderData, TData>, TSelector>);
    }
};

template <class TProvider, class TProviderData, class TData>
class SelectorAdapter<TProvider, TProviderData, TData>
    : public SelectorAdapter<Selector<TProvider, TProviderData, TData>, TProvider, TProviderData, TData> {
protected:
    SelectorAdapter() = default;
};

} // namespace arcade
