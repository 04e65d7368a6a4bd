/*
 * Forwards template requests to the selector and reflects the two lists it draws from, but not the
 * selection history.
 */
#include "src/generation/LevelProvider.h"

#include "engine/core/Fields.h"
#include "src/Namespace.h"

namespace volley {

VOLLEY_COMPONENT(LevelProvider);

Ref<SceneObject> LevelProvider::Provide() {
    return Partner(selector).Select();
}

Ref<SceneObject> LevelProvider::Provide(int level) {
    return Partner(selector).Select(level);
}

void LevelProvider::AddEditorLevel(const Ref<SceneObject>& go) {
    // The selector turns to regular levels only when no special piece applies, so this entry keeps
    // them out while its template exists.
    specialLevels.push_back(SpecialPiece{go, 1, 1});
}

void LevelProvider::Reflect(Fields& fields) {
    Provider::Reflect(fields);
    fields("levels", levels);
    fields("specialLevels", specialLevels);
}

} // namespace volley
