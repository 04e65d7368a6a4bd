#pragma once

#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

// A template pinned to level From and, with a Repeat above 0, to every Repeat-th level after it.
struct SpecialPiece {
    Ref<SceneObject> Template;
    int From = 0;
    // 0: only at From.
    int Repeat = 0;

    // Whether the piece is a candidate for `level`.
    bool AppliesTo(int level) const {
        if (level < From)
            return false;
        return level == From || (Repeat != 0 && (level - From) % Repeat == 0);
    }

    void Reflect(Fields& fields) {
        fields("Template", Template);
        fields("From", From);
        fields("Repeat", Repeat);
    }
};

} // namespace arcade
