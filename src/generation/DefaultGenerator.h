#pragma once

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "src/ArcadeNamespace.h"
#include "src/generation/DefaultCollector.h"
#include "src/generation/DoublePointInterval.h"
#include "src/generation/DefaultPositioner.h"
#include "src/generation/Generator.h"

#include <optional>

namespace arcade {

// Clones pieces under a root and chains them end to end. An end-point marker of its own follows the
// end of every new piece, so removing old pieces never breaks the chain.
class DefaultGenerator : public Generator<DefaultGenerator, DefaultCollector, DefaultPositioner,
                                          DefaultPositionerData, SceneObject> {
public:
    using DefaultPositioner = arcade::DefaultPositioner;
    using Base = Generator<DefaultGenerator, DefaultCollector, DefaultPositioner, DefaultPositionerData,
                           SceneObject>;

    // Clones `entity` under the root, places it after the last piece and collects it. An empty
    // template throws InvalidReferenceError before anything is made.
    Ref<SceneObject> Generate(const Ref<SceneObject>& entity, int entityNumber);
    // With the current level number.
    Ref<SceneObject> Generate(const Ref<SceneObject>& entity) override;

    // Where the content ends: the last piece's ending while it exists, otherwise the marker.
    Transform& EndPoint();
    Transform& Root() const { return *_root; }
    void SetRoot(Ref<Transform> root) { _root = std::move(root); }

    // Builds the positioner, then hands it this generator.
    void Initialize() override;
    // The next piece is placed at the generator again; the end point goes to the world origin.
    void ResetPosition() override;

    const std::optional<DoublePointInterval>& LastGeneratedEntity() const { return lastGeneratedEntity; }

    // Makes the root when none is set, and the end-point marker.
    void OnCreate() override;
    void Reflect(Fields& fields) override;

private:
    friend class arcade::DefaultPositioner;

    std::optional<DoublePointInterval> lastGeneratedEntity;
    Ref<Transform> _temporaryEndPoint;
    Ref<Transform> _endPoint;
    Ref<Transform> _root;
};

} // namespace arcade
