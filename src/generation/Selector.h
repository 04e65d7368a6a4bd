#pragma once

#include "engine/core/Ref.h"
#include "src/ArcadeNamespace.h"
#include "src/generation/IProvider.h"
#include "src/generation/ISelector.h"

#include <type_traits>

namespace arcade {

// The generic selector: a plain object that a provider initialises with itself.
template <class TProvider, class TProviderData, class TData>
class Selector : public ISelector<TProvider, TProviderData, TData> {
public:
    void Initialize(TProvider& provider) override {
        static_assert(std::is_base_of_v<IProvider<TProviderData>, TProvider>);
        this->provider = Ref<TProvider>(&provider);
    }
    GenerationValue<TData> Select() override = 0;
    void Reset() override = 0;

protected:
    Ref<TProvider> provider;
};

} // namespace arcade
