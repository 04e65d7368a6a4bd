#pragma once

#include "engine/core/Callbacks.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "src/ArcadeNamespace.h"
#include "src/generation/Collector.h"

namespace arcade {

// Ties a provider to a generator. The Generate forms are not virtual on purpose: a concrete manager
// may offer Generate forms of its own (returning the clone) that hide these, while code holding an
// IGenerationManager always reaches the framework's forms, events included.
class IGenerationManager {
public:
    virtual ~IGenerationManager() = default;

    virtual Callbacks<>& OnBeforeGenerate() = 0;
    void Generate() { GenerateOnce(); }
    // Zero or a negative count generates nothing.
    void Generate(int quantity) { GenerateQuantity(quantity); }
    // Generates from the given object instead of asking the provider.
    Ref<Object> Generate(const Ref<Object>& object) { return GenerateObject(object); }
    virtual Ref<Collector> BaseCollector() = 0;
    virtual void Clear() = 0;
    // After that many seconds of game (scaled) time; abandoned with the manager's object.
    virtual void Clear(float seconds) = 0;
    virtual void Clear(const Ref<Object>& object) = 0;
    virtual SceneObject& Self() = 0;
    // Where the generated content currently ends.
    virtual Transform& EndPoint() = 0;

protected:
    virtual void GenerateOnce() = 0;
    virtual void GenerateQuantity(int quantity) = 0;
    virtual Ref<Object> GenerateObject(const Ref<Object>& object) = 0;
};

} // namespace arcade
