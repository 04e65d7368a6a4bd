/*
 * Computes a camera shake as a sum of sines shaped by an envelope. Sample asks Envelope for the
 * strength first and, unless that is 0, scales what Noise returns. Nothing is stored between
 * calls: the result depends only on the signal's fields and the arguments, so several impulses can
 * share one signal.
 */
#include "engine/camera/ShakeSignal.h"

#include "engine/core/ContentReader.h"
#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace engine {

ENGINE_ASSET(ShakeSignal);

namespace {

// Eases from 0 to 1 with no slope at either end: 0.25 gives 0.0625 × 2.5 = 0.15625.
float SmoothStep(float x) {
    x = std::clamp(x, 0.f, 1.f);
    return x * x * (3.f - 2.f * x);
}

// Position octaves draw their phases first, so adding rotation octaves leaves the positional shake as
// it was.
void AddOctaves(const std::vector<ShakeOctave>& octaves, float t, float frequencyGain, Xorshift128& phases,
                glm::vec3& out) {
    constexpr float kTau = 2.f * std::numbers::pi_v<float>;
    for (const ShakeOctave& octave : octaves) {
        const float angle = kTau * octave.Frequency * frequencyGain * t;
        for (int axis = 0; axis < 3; ++axis) {
            // A phase is drawn for each axis even when its amplitude is 0, so editing an amplitude
            // does not shift the phases of later axes and octaves.
            const float phase = kTau * Random::ValueFromBits(phases.NextUInt());
            out[axis] += octave.Amplitude[axis] * std::sin(angle + phase);
        }
    }
}

} // namespace

void ShakeOctave::Reflect(Fields& f) {
    f("Frequency", Frequency);
    f("Amplitude", Amplitude);
}

float ShakeSignal::Duration() const {
    return std::max(0.f, Attack) + std::max(0.f, Sustain) + std::max(0.f, Decay);
}

float ShakeSignal::Envelope(float t, float duration) const {
    // The negated comparisons also give 0 for a NaN time or duration.
    if (!(duration > 0.f) || !(t >= 0.f) || t >= duration)
        return 0.f;
    float attack = std::max(0.f, Attack);
    float decay = std::max(0.f, Decay);
    // Ramps too long for the impulse shrink by one factor: attack 0.05 and decay 0.25 in 0.15 s
    // give a fit of 0.5, so 0.025 and 0.125.
    if (attack + decay > duration) {
        const float fit = duration / (attack + decay);
        attack *= fit;
        decay *= fit;
    }
    float envelope = 1.f;
    if (attack > 0.f && t < attack)
        envelope = SmoothStep(t / attack);
    const float untilEnd = duration - t;
    if (decay > 0.f && untilEnd < decay)
        envelope = std::min(envelope, SmoothStep(untilEnd / decay));
    return envelope;
}

ShakeSample ShakeSignal::Noise(float t, float frequencyGain, uint32_t seed) const {
    // The stream is rebuilt from the seed on every call, so each sine keeps its phase from frame
    // to frame.
    Xorshift128 phases = Xorshift128::FromSeed(static_cast<int>(seed));
    ShakeSample out;
    AddOctaves(Position, t, frequencyGain, phases, out.position);
    AddOctaves(Rotation, t, frequencyGain, phases, out.rotation);
    return out;
}

ShakeSample ShakeSignal::Sample(float t, float duration, float frequencyGain, uint32_t seed) const {
    const float envelope = Envelope(t, duration);
    if (envelope == 0.f)
        return {};
    ShakeSample out = Noise(t, frequencyGain, seed);
    out.position *= envelope;
    out.rotation *= envelope;
    return out;
}

void ShakeSignal::Reflect(Fields& f) {
    f("Position", Position);
    f("Rotation", Rotation);
    f("Attack", Attack);
    f("Sustain", Sustain);
    f("Decay", Decay);
}

void ShakeSignal::Validate(ContentReader& reader) {
    if (Attack < 0.f || Sustain < 0.f || Decay < 0.f)
        reader.Fail("Attack, Sustain and Decay must not be negative");
    for (const std::vector<ShakeOctave>* octaves : {&Position, &Rotation})
        for (const ShakeOctave& octave : *octaves)
            if (!(octave.Frequency >= 0.f) || !std::isfinite(octave.Frequency))
                reader.Fail("an octave's Frequency must be a finite number of Hz, 0 or more");
}

} // namespace engine
