#pragma once

#include "engine/core/Asset.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

namespace engine {

// One sine wave of a shake: its frequency and its amplitude along (or about) each axis.
struct ShakeOctave {
    float Frequency = 10.f; // Hz
    glm::vec3 Amplitude{0.f};

    void Reflect(Fields& fields);
};

// A shake at one moment: a move along the camera's own axes (metres) and a turn about them (Euler
// degrees: x tips the view down, y turns it right, z rolls it).
struct ShakeSample {
    glm::vec3 position{0.f};
    glm::vec3 rotation{0.f};

    ShakeSample& operator+=(const ShakeSample& other) {
        position += other.position;
        rotation += other.rotation;
        return *this;
    }
};

// The shape of a camera shake, shared by the impulses that play it:
//
//     {"type": "ShakeSignal", "Attack": 0.03, "Sustain": 0.1, "Decay": 0.35,
//      "Position": [{"Frequency": 14, "Amplitude": [0.05, 0.08, 0]}, {"Frequency": 31, "Amplitude": [0.02,
//      0.02, 0]}], "Rotation": [{"Frequency": 9, "Amplitude": [1.5, 0.5, 2]}]}
//
// Each axis sums its octaves' sines, each with a phase drawn from the impulse's seed, so one seed always
// gives the same shake and different seeds give different ones. The envelope rises over Attack, holds
// over Sustain and falls over Decay (smooth ramps, so the camera never jerks at the ends) and is 0
// outside its duration. An impulse of another length keeps Attack and Decay (shortened in proportion
// when they do not fit) and stretches or shrinks Sustain.
class ShakeSignal : public Asset {
public:
    std::vector<ShakeOctave> Position;
    std::vector<ShakeOctave> Rotation;
    float Attack = 0.05f;
    float Sustain = 0.2f;
    float Decay = 0.25f;

    // Attack + Sustain + Decay.
    float Duration() const;
    // In [0, 1]: the envelope at `t` seconds into an impulse lasting `duration` seconds.
    float Envelope(float t, float duration) const;
    // The octaves alone, without the envelope; `frequencyGain` speeds every octave up.
    ShakeSample Noise(float t, float frequencyGain, uint32_t seed) const;
    // Noise shaped by the envelope.
    ShakeSample Sample(float t, float duration, float frequencyGain, uint32_t seed) const;

    void Reflect(Fields& fields) override;
    void Validate(ContentReader& reader) override;
};

} // namespace engine
