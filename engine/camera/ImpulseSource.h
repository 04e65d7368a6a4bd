#pragma once

#include "engine/camera/ImpulseDefinition.h"
#include "engine/core/Component.h"
#include "engine/core/Random.h"

#include <glm/vec3.hpp>
#include <optional>

namespace engine {

// Sends camera shakes that every ImpulseListener feels, weakened by its distance from where the shake
// was sent:
//
//     {"type": "ImpulseSource", "Definition": {"RawSignal": {"asset": "camera/heavy"}, "AmplitudeGain": 1.5,
//                                              "DissipationDistance": 60}}
//
// Each impulse takes its noise phases from a stream seeded with Seed, so a run replays the same shakes.
// Nothing is sent while Definition.RawSignal is empty. Content events can call "GenerateImpulse".
class ImpulseSource : public Component {
public:
    ImpulseDefinition Definition;
    int Seed = 0;

    // From this object's position, with force 1.
    void GenerateImpulse() { GenerateImpulse(1.f); }
    // From this object's position; `force` scales the amplitude.
    void GenerateImpulse(float force);
    void GenerateImpulseAt(const glm::vec3& position, float force);

    void Reflect(Fields& fields) override;
    static void Operations(OperationTable<ImpulseSource>& table);

private:
    std::optional<Xorshift128> seeds_;
};

} // namespace engine
