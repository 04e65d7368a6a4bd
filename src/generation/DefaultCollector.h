#pragma once

#include "src/ArcadeNamespace.h"
#include "src/generation/Collector.h"

#include <vector>

namespace arcade {

// The standard collector: a list in collection order, kept with the component's scene data.
class DefaultCollector : public Collector {
public:
    const std::vector<Ref<SceneObject>>& Collection() const override { return collection; }
    // Appends as given: duplicates and empty references too.
    void Collect(const Ref<SceneObject>& entity) override;
    // Destroys every listed object in list order, then empties the list.
    void Clear() override;
    // Destroys the object only when it was listed, removing its first occurrence. Anything but a scene
    // object throws InvalidCastError.
    void Clear(const Ref<Object>& object) override;
    void ClearFirst() override;
    void ClearLast() override;
    Ref<SceneObject> FirstCollectedEntity() const override;
    Ref<SceneObject> LastCollectedEntity() const override;

    void Reflect(Fields& fields) override;

private:
    std::vector<Ref<SceneObject>> collection;
};

} // namespace arcade
