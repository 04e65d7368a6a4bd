#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "src/Namespace.h"

namespace volley {

// Drag settings of a panel. The draggable content is held as a plain component reference until the
// draggable-content widget exists; no panel is draggable before then.
struct Movement {
    Ref<Component> DraggableContent;
    Ref<SceneObject> DragFrom;
    Ref<SceneObject> DragTo;
    Ref<SceneObject> DragFromAnchor;
    Ref<SceneObject> DragToAnchor;

    bool IsDraggable() const { return DraggableContent != nullptr; }

    void Reflect(Fields& f) {
        f("DraggableContent", DraggableContent);
        f("DragFrom", DragFrom);
        f("DragTo", DragTo);
        f("DragFromAnchor", DragFromAnchor);
        f("DragToAnchor", DragToAnchor);
    }
};

} // namespace volley
