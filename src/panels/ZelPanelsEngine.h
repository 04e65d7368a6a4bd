#pragma once

#include "src/ArcadeNamespace.h"
#include "src/panels/ZelPanelsEngineCore.h"

namespace arcade {

// The scene's one panel engine, made on first use. Every access through Instance first rebuilds the
// tree when it was never built or a registered panel has gone.
class ZelPanelsEngine : public ZelPanelsEngineCore {
public:
    static ZelPanelsEngine& Instance();
    // The engine when one exists, without rebuilding: for panels leaving during teardown.
    static ZelPanelsEngine* InstanceIfExists();

private:
    static void ResetOnLoad();
    static inline std::unique_ptr<ZelPanelsEngine> instance;
    static const bool loadHookRegistered;
};

} // namespace arcade
