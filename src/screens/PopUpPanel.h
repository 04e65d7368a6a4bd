#pragma once

#include "src/Namespace.h"
#include "src/panels/ZelPanel.h"

namespace volley {

// The layer of screen-space pop-ups: its Content rectangle holds them. Keep it open (or active when
// closed) while pop-ups may show, since a pop-up under an inactive panel is never drawn.
class PopUpPanel : public ZelPanel {
public:
    // The Content of the scene's pop-up panel, looked up anew on every call. Without such a panel it
    // throws MissingKeyError.
    static Ref<RectTransform> SceneContent();

    static void Operations(OperationTable<PopUpPanel>& table) { AddPanelOperations(table); }
};

} // namespace volley
