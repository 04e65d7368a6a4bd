#pragma once

#include "engine/core/EnumNames.h"
#include "src/ArcadeNamespace.h"

#include <cstdint>

namespace arcade {

// Dependent siblings exclude one another: opening one closes the others.
enum class PanelType : int32_t { Dependent = 0, Independent = 1 };
ENGINE_ENUM_NAMES(PanelType, "Dependent", "Independent");

// The engine never assigns IsBeingDragged; a drag is tracked on the node.
enum class PanelState : int32_t {
    NotDefined = 0,
    Opened = 1,
    Closed = 2,
    IsOpening = 3,
    IsClosing = 4,
    IsWaitingToOpen = 5,
    IsWaitingToClose = 6,
    IsBeingDragged = 7,
};
ENGINE_ENUM_NAMES(PanelState, "NotDefined", "Opened", "Closed", "IsOpening", "IsClosing", "IsWaitingToOpen",
                  "IsWaitingToClose", "IsBeingDragged");

} // namespace arcade
