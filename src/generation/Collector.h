#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "src/ArcadeNamespace.h"

#include <vector>

namespace arcade {

// Keeps generated clones so they can be removed again: first, last, one or all.
class Collector : public Component {
public:
    // The live list, destroyed entries included (they compare equal to empty).
    virtual const std::vector<Ref<SceneObject>>& Collection() const = 0;
    virtual void Collect(const Ref<SceneObject>& entity) = 0;
    virtual void Clear() = 0;
    virtual void Clear(const Ref<Object>& object) = 0;
    virtual void ClearFirst() = 0;
    virtual void ClearLast() = 0;
    virtual Ref<SceneObject> FirstCollectedEntity() const = 0;
    virtual Ref<SceneObject> LastCollectedEntity() const = 0;

protected:
    Collector() = default;
};

} // namespace arcade
