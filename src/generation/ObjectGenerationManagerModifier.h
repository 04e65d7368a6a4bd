#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "src/ArcadeNamespace.h"
#include "src/generation/GenerationManagerModifier.h"
#include "src/generation/IGenerator.h"

namespace arcade {

// Generates one given template through the manager (placed and collected like any piece), and can
// clear it again.
class ObjectGenerationManagerModifier : public GenerationManagerModifier, public IGenerator<> {
public:
    void Generate() override;
    virtual void Clear();

    const Ref<Object>& GeneratedObject() const { return _generatedObject; }
    void SetTemplate(Ref<SceneObject> value) { _template = std::move(value); }

    void Reflect(Fields& fields) override;

protected:
    ObjectGenerationManagerModifier() = default;

    Ref<SceneObject> _template;
    Ref<Object> _generatedObject;
};

} // namespace arcade
