#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "src/ArcadeNamespace.h"
#include "src/panels/ZelDraggableContent.h"

namespace arcade {

// Drag settings of a panel: a panel naming its draggable content follows the finger between the poses
// of DragFrom and DragTo (or its content's own position when they are not set).
struct Movement {
    Ref<ZelDraggableContent> DraggableContent;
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

} // namespace arcade
