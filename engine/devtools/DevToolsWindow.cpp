#include "engine/devtools/DevToolsWindow.h"

#include "engine/core/World.h"
#include "engine/devtools/DevToolsSystem.h"

namespace engine {

void DevToolsWindow::OnEnable() {
    World::Current().Service<DevToolsSystem>().Add(*this);
}

void DevToolsWindow::OnDisable() {
    if (DevToolsSystem* system = World::Current().FindService<DevToolsSystem>())
        system->Remove(*this);
}

} // namespace engine
