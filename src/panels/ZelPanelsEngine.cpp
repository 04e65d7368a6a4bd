/*
 * Creates the one engine on first use, drops it through the load hook, and has Instance refresh a
 * stale tree before handing the engine out.
 */
#include "src/panels/ZelPanelsEngine.h"

#include "engine/core/World.h"

namespace arcade {

const bool ZelPanelsEngine::loadHookRegistered = RegisterLoadHook(&ZelPanelsEngine::ResetOnLoad);

void ZelPanelsEngine::ResetOnLoad() { instance.reset(); }

ZelPanelsEngine& ZelPanelsEngine::Instance() {
    if (!instance)
        instance = std::make_unique<ZelPanelsEngine>();
    instance->TryToRebuildIfNecessary();
    return *instance;
}

ZelPanelsEngine* ZelPanelsEngine::InstanceIfExists() { return instance.get(); }

} // namespace arcade
