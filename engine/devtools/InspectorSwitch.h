#pragma once

#include "engine/core/Ref.h"
#include "engine/core/SystemOrder.h"
#include "engine/core/WorldSystem.h"

namespace engine {

class Inspector;

// Puts the inspector within reach of every game on the engine: F1 shows or hides it, and so does the
// log console's "Inspector" button. The inspector is made the first time it is shown, on an object
// kept across scene loads. The application adds this system when the developer tools are on.
class InspectorSwitch final : public WorldSystem {
public:
    // In the input step, after the interface has had the frame's presses.
    static constexpr int kFrameOrder = SystemOrder::EventSystem + 10;

    void Toggle(World& world);
    bool Shown() const;
    // The inspector, made on first use (hidden when it was never shown).
    Inspector& Get(World& world);

    void OnInput(World& world) override;

private:
    Ref<Inspector> inspector_;
};

} // namespace engine
