/*
 * Ties a window's membership in the DevToolsSystem service to its enabled state: it joins on
 * enable and leaves on disable.
 */
#include "engine/devtools/DevToolsWindow.h"

#include "engine/core/ServiceMembership.h"
#include "engine/core/World.h"
#include "engine/devtools/DevToolsSystem.h"

namespace engine {

void DevToolsWindow::OnEnable() {
    JoinService<DevToolsSystem>(*this);
}

void DevToolsWindow::OnDisable() {
    LeaveService<DevToolsSystem>(*this);
}

} // namespace engine
