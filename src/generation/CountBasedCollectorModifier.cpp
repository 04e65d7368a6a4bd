/*
 * Trims the collector on the same object every frame, dropping front entries until the list fits
 * the limit.
 */
#include "src/generation/CountBasedCollectorModifier.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

ENGINE_COMPONENT(CountBasedCollectorModifier);

void CountBasedCollectorModifier::OnCreate() {
    _collector = Ref<Collector>(Owner().GetComponent<Collector>());
}

void CountBasedCollectorModifier::OnUpdate() {
    Collector& collector = *_collector;
    // A negative limit counts as 0 and empties the list; cast directly, -1 would become a huge
    // size_t.
    while (collector.Collection().size() > static_cast<size_t>(std::max(_maxCount, 0)))
        collector.ClearFirst();
}

void CountBasedCollectorModifier::Reflect(Fields& fields) {
    fields("MaxCount", _maxCount).Alias("_maxCount");
}

} // namespace arcade
