#pragma once

#include "engine/core/Fields.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

// How a panel opens and closes relative to its relatives; designer values.
struct PanelProperties {
    // Opens by itself when registered and when the manager starts.
    bool OnAwake = false;
    // Opens together with its parent panel.
    bool WithParent = false;
    // Opening any child of this panel also opens this panel.
    bool WithChild = true;
    float OpeningSpeed = 1.f;
    float ClosingSpeed = 1.f;
    // A dependent panel starts opening once every other dependent sibling is at most 1 - this open.
    float SiblingsToClose = 0.5f;
    // A child starts opening once its parent is at least this open.
    float ParentToOpen = 0.5f;
    // A parent starts closing once no opened or closing child is more than 1 - this open.
    float ChildrenToClose = 0.5f;
    // Moved to the last place among its scene siblings (drawn on top) when it starts opening.
    bool AlwaysOnTop = false;
    bool ActiveWhenClosed = false;

    void Reflect(Fields& f) {
        f("OnAwake", OnAwake);
        f("WithParent", WithParent);
        f("WithChild", WithChild);
        f("OpeningSpeed", OpeningSpeed);
        f("ClosingSpeed", ClosingSpeed);
        f("SiblingsToClose", SiblingsToClose);
        f("ParentToOpen", ParentToOpen);
        f("ChildrenToClose", ChildrenToClose);
        f("AlwaysOnTop", AlwaysOnTop);
        f("ActiveWhenClosed", ActiveWhenClosed);
    }
};

} // namespace arcade
