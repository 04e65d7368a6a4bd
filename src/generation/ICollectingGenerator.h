#pragma once

#include "engine/core/Ref.h"
#include "src/ArcadeNamespace.h"
#include "src/generation/Collector.h"
#include "src/generation/IGenerator.h"

namespace arcade {

// A generator that keeps what it made in a collector, so it can take it away again.
template <class... Ts> class ICollectingGenerator;

template <class TOutValue, class TInValue>
class ICollectingGenerator<TOutValue, TInValue> : public IGenerator<TOutValue, TInValue> {
public:
    virtual Ref<Collector> BaseCollector() = 0;
    virtual void Clear() = 0;
    virtual void Clear(const Ref<Object>& object) = 0;
    virtual void ResetPosition() = 0;
};

template <> class ICollectingGenerator<> : public IGenerator<> {
public:
    virtual Ref<Collector> BaseCollector() = 0;
    virtual void Clear() = 0;
    virtual void Clear(const Ref<Object>& object) = 0;
};

} // namespace arcade
