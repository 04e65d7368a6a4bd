#pragma once

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "src/ArcadeNamespace.h"
#include "src/generation/DefaultGenerator.h"
#include "src/generation/GenerationManager.h"
#include "src/generation/SceneObjectProvider.h"

#include <vector>

namespace arcade {

// The non-generic GenerationManager (GenerationManager<>, registered for content as
// "GenerationManager"): pieces from a SceneObjectProvider laid end to end by a DefaultGenerator. The
// provider and the generator are initialised just before the first generation, so a scene can set
// them up after the manager is created.
template <>
class GenerationManager<>
    : public GenerationManager<GenerationManager<>, SceneObjectProvider, DefaultGenerator, SceneObject,
                               SceneObject> {
public:
    using Base =
        GenerationManager<GenerationManager<>, SceneObjectProvider, DefaultGenerator, SceneObject, SceneObject>;

    Transform& EndPoint() override { return Generator().EndPoint(); }
    Transform& Root() const { return Generator().Root(); }
    const std::vector<Ref<SceneObject>>& GetGeneratedObjects() const { return Generator().Collector().Collection(); }
    void ClearFirst() { Generator().Collector().ClearFirst(); }
    void ClearLast() { Generator().Collector().ClearLast(); }

    // The finish template through the framework's Generate(object), events included; the clone.
    Ref<SceneObject> GenerateFinish();
    // Back to piece 1 (the provider's history stays) and to the generator's own position.
    void ResetGeneration();

    const Ref<SceneObject>& FinishTemplate() const { return _finishTemplate; }
    void SetFinishTemplate(Ref<SceneObject> value) { _finishTemplate = std::move(value); }
    bool IsInitialized() const { return isInitialized; }

    void OnCreate() override;
    void Reflect(Fields& fields) override;

private:
    void InitializeIfNeeded();

    bool isInitialized = false;
    Ref<SceneObject> _finishTemplate;
};

using DefaultGenerationManager = GenerationManager<>;

} // namespace arcade
