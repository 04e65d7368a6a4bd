/*
 * Gives the provider a new selector at each initialisation and binds its piece lists to scene
 * data.
 */
#include "src/generation/DefaultProvider.h"

#include "engine/core/Fields.h"
#include "src/ArcadeNamespace.h"

#include <memory>

namespace arcade {

ENGINE_COMPONENT(DefaultProvider);

void DefaultProvider::Initialize() {
    // Assigned before the framework's Initialize, so the earlier selector is already replaced when
    // that runs.
    selector = std::make_shared<Selector>();
    SceneObjectProvider::Initialize();
}

void DefaultProvider::Reflect(Fields& fields) {
    // The selector is built by Initialize, never content.
    fields("Pieces", pieces).Alias("pieces");
    fields("SpecialPieces", specialPieces).Alias("specialPieces");
    fields("KeepSameLevels", KeepSameLevels);
}

} // namespace arcade
