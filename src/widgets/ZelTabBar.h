#pragma once

#include "src/ArcadeNamespace.h"
#include "src/panels/ZelPanel.h"

namespace arcade {

// A panel that holds tab buttons; it opens and closes with its parent like any panel.
class ZelTabBar : public ZelPanel {
public:
    static void Operations(OperationTable<ZelTabBar>& table) { AddPanelOperations(table); }
};

} // namespace arcade
