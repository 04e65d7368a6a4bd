#include "src/generation/DefaultCollector.h"

#include "engine/core/Errors.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "src/ArcadeNamespace.h"

#include <algorithm>

namespace arcade {

ENGINE_COMPONENT(DefaultCollector);

void DefaultCollector::Collect(const Ref<SceneObject>& entity) {
    collection.push_back(entity);
}

void DefaultCollector::Clear() {
    // Destroying is deferred to the end of the frame, so no handler can change the list under the loop;
    // a copy still keeps the loop safe should a collector ever be cleared from a destruction handler.
    const std::vector<Ref<SceneObject>> listed = collection;
    for (const Ref<SceneObject>& entity : listed)
        Destroy(entity);
    collection.clear();
}

void DefaultCollector::Clear(const Ref<Object>& object) {
    const Ref<SceneObject> entity = object.As<SceneObject>();
    if (object && !entity)
        throw InvalidCastError("A collector clears scene objects only, not " + object->TypeName() + ".");
    const auto it = std::find(collection.begin(), collection.end(), entity);
    if (it == collection.end())
        return;
    collection.erase(it);
    Destroy(entity);
}

void DefaultCollector::ClearFirst() {
    if (collection.empty())
        return;
    const Ref<SceneObject> first = collection.front();
    collection.erase(collection.begin());
    Destroy(first);
}

void DefaultCollector::ClearLast() {
    if (collection.empty())
        return;
    const Ref<SceneObject> last = collection.back();
    collection.pop_back();
    Destroy(last);
}

Ref<SceneObject> DefaultCollector::FirstCollectedEntity() const {
    return collection.empty() ? Ref<SceneObject>() : collection.front();
}

Ref<SceneObject> DefaultCollector::LastCollectedEntity() const {
    return collection.empty() ? Ref<SceneObject>() : collection.back();
}

void DefaultCollector::Reflect(Fields& fields) {
    fields("Collection", collection).Alias("collection");
}

} // namespace arcade
