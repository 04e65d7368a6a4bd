#pragma once

#include "engine/core/Ref.h"
#include "src/Namespace.h"
#include "src/gameplay/ImpulseType.h"

#include <memory>

namespace engine {
class Fields;
class ImpulseSource;
class ShakeSignal;
} // namespace engine

namespace volley {

// Camera shakes of three strengths through one impulse source: each strength swaps in its own signal
// and sends an impulse with the source's own definition.
//
//     "ImpulseController": {"ImpulseSource": {"ref": "Shake#ImpulseSource"},
//                           "LightSignal": {"asset": "camera/light"}, "MediumSignal": {"asset":
//                           "camera/medium"}, "HeavySignal": {"asset": "camera/heavy"}}
class CameraImpulseController {
public:
    const Ref<engine::ImpulseSource>& ImpulseSource() const { return impulseSource; }

    // A value that is none of the three strengths shakes with the signal the source has.
    void GenerateImpulse(ImpulseType impulseType);

    void Reflect(Fields& f);

private:
    Ref<engine::ImpulseSource> impulseSource;
    std::shared_ptr<ShakeSignal> lightSignal;
    std::shared_ptr<ShakeSignal> mediumSignal;
    std::shared_ptr<ShakeSignal> heavySignal;
};

} // namespace volley
