/*
 * Writes the signal for the requested strength into the impulse source's own definition, then
 * fires the source. The choice is left behind in that definition until the next strength
 * overwrites it.
 */
#include "src/gameplay/CameraImpulseController.h"

#include "engine/camera/ImpulseSource.h"
#include "engine/camera/ShakeSignal.h"
#include "engine/core/Fields.h"

namespace volley {

void CameraImpulseController::GenerateImpulse(ImpulseType impulseType) {
    // A reference, so each assignment below changes the source's definition itself rather than a
    // local pointer.
    std::shared_ptr<ShakeSignal>& signal = impulseSource->Definition.RawSignal;
    switch (impulseType) {
    case ImpulseType::Light:
        signal = lightSignal;
        break;
    case ImpulseType::Medium:
        signal = mediumSignal;
        break;
    case ImpulseType::Heavy:
        signal = heavySignal;
        break;
    }
    impulseSource->GenerateImpulse();
}

void CameraImpulseController::Reflect(Fields& f) {
    f("ImpulseSource", impulseSource).Alias("impulseSource");
    f("LightSignal", lightSignal).Alias("lightSignal");
    f("MediumSignal", mediumSignal).Alias("mediumSignal");
    f("HeavySignal", heavySignal).Alias("heavySignal");
}

} // namespace volley
