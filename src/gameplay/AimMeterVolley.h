#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/Namespace.h"

#include <cstdint>

namespace volley {

class ArcherBehaviour;

// Lets the HUD's swinging aim meter choose the size of each volley: the touch that loads a volley
// stops the needle, and the archer loads the count it points at; the needle swings again once the
// archer can load the next volley. It must come before the player's aiming on the object, so that
// its touch handler runs first and the count is set before the arrows are loaded.
class AimMeterVolley : public Component {
public:
    static constexpr const char* PERFECT_TEXT = "Perfect!";

    Ref<ArcherBehaviour> Archer;

    // The count the last touch chose; 0 before the first.
    int32_t LastCount() const { return lastCount; }

    void OnEnable() override;
    void OnUpdate() override;
    void Reflect(Fields& f) override;

private:
    void InputStart();

    bool meterStopped = false;
    int32_t lastCount = 0;
};

} // namespace volley
