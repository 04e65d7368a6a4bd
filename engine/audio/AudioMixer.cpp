/*
 * Mixes voices in two passes: each unfinished voice is resampled and added to the buffer, then the
 * sum is soft-clipped. The control calls just change voice state, which the next Mix acts on.
 * Mixing marks an ended voice as finished, and it stays in voices_, hidden from Find and
 * IsPlaying, until RemoveFinished erases it.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float SoftClip(float x) {
    constexpr float knee = AudioMixer::kSoftClipKnee;
    const float a = std::fabs(x);
    if (a <= knee)
        return x;
    // Above the knee the curve approaches 1 asymptotically with a continuous slope of 1 at the knee.
    const float over = (a - knee) / (1.f - knee);
    // An input of 1 has over = 1 and comes out as 0.8 + 0.2 × 1/2 = 0.9.
    const float bent = knee + (1.f - knee) * over / (1.f + over);
    return std::copysign(bent, x);
}

} // namespace

// Both clamps keep later divisors and indices valid. At 48000 Hz the ramp spans 240 frames, so the
// step is 1/240: a swing from 0 to 1 takes the full 5 ms, a smaller change less.
AudioMixer::AudioMixer(int frequency, int channels)
    : frequency_(std::max(1, frequency)), channels_(std::clamp(channels, 1, 2)),
      rampStep_(1.f / std::max(1.f, kRampSeconds * static_cast<float>(frequency_))) {
    voices_.reserve(64);
}

AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
    for (Voice& v : voices_)
        if (v.id == id && !v.finished)
            return &v;
    return nullptr;
}

bool AudioMixer::IsPlaying(VoiceId id) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.id == id && !v.finished; });
}

// Empty clips are dropped here because MixVoice wraps by the length and reads frames, which needs
// at least one. Gain starts at its target, so a new voice has no fade-in.
void AudioMixer::Play(VoiceId id, std::shared_ptr<const AudioSamples> samples, float gain, bool loop) {
    if (!samples || samples->Frames() == 0)
        return;
    Voice v;
    v.id = id;
    v.samples = std::move(samples);
    v.gain = v.target = std::max(0.f, gain);
    v.loop = loop;
    voices_.push_back(std::move(v));
}

// A stopping voice ignores new gains; otherwise its fade would head for the new level and be cut
// off there with a click.
void AudioMixer::SetGain(VoiceId id, float gain) {
    if (Voice* v = Find(id); v && !v->stopping)
        v->target = std::max(0.f, gain);
}

void AudioMixer::SetLoop(VoiceId id, bool loop) {
    if (Voice* v = Find(id))
        v->loop = loop;
}

void AudioMixer::Stop(VoiceId id) {
    if (Voice* v = Find(id)) {
        v->stopping = true;
        v->target = 0.f;
    }
}

void AudioMixer::StopAll() {
    for (Voice& v : voices_) {
        v.stopping = true;
        v.target = 0.f;
    }
}

void AudioMixer::MixVoice(Voice& voice, float* out, int frames) {
    const AudioSamples& s = *voice.samples;
    const size_t length = s.Frames();
    // Source frames per output frame: a 22050 Hz clip in a 44100 Hz mix advances by 0.5.
    const double step = static_cast<double>(s.frequency) / frequency_;
    const int inChannels = s.channels;
    for (int f = 0; f < frames; ++f) {
        // min and max land the gain exactly on the target, so the comparison does become equal. A
        // stopping voice then finishes on the following frame.
        if (voice.gain != voice.target) {
            voice.gain = voice.gain < voice.target ? std::min(voice.target, voice.gain + rampStep_)
                                                   : std::max(voice.target, voice.gain - rampStep_);
        } else if (voice.stopping) {
            voice.finished = true;
            return;
        }
        if (voice.position >= static_cast<double>(length)) {
            if (!voice.loop) {
                voice.finished = true;
                return;
            }
            // Keeps the fraction past the end, so the loop does not drift: with 100 frames,
            // position 100.5 becomes 0.5.
            voice.position = std::fmod(voice.position, static_cast<double>(length));
        }
        const size_t i0 = static_cast<size_t>(voice.position);
        const float t = static_cast<float>(voice.position - static_cast<double>(i0));
        // The frame after the last is the first when looping, silence otherwise.
        const size_t i1 = i0 + 1 < length ? i0 + 1 : (voice.loop ? 0 : length);
        for (int c = 0; c < channels_; ++c) {
            // A mono clip feeds its single channel to both outputs.
            const int inC = std::min(c, inChannels - 1);
            const float a = s.data[i0 * inChannels + inC];
            const float b = i1 < length ? s.data[i1 * inChannels + inC] : 0.f;
            float value = a + (b - a) * t;
            // For stereo into mono, value already holds the left channel; the right is
            // interpolated the same way and the two are averaged.
            if (channels_ == 1 && inChannels == 2) {
                const float a2 = s.data[i0 * 2 + 1];
                const float b2 = i1 < length ? s.data[i1 * 2 + 1] : 0.f;
                value = 0.5f * (value + a2 + (b2 - a2) * t);
            }
            out[f * channels_ + c] += value * voice.gain;
        }
        voice.position += step;
    }
}

void AudioMixer::Mix(float* out, int frames) {
    // Voices add to the buffer, so it has to start at zero.
    std::fill(out, out + static_cast<size_t>(frames) * channels_, 0.f);
    for (Voice& v : voices_)
        if (!v.finished)
            MixVoice(v, out, frames);
    for (size_t i = 0, n = static_cast<size_t>(frames) * channels_; i < n; ++i)
        out[i] = SoftClip(out[i]);
}

size_t AudioMixer::RemoveFinished() {
    return std::erase_if(voices_, [](const Voice& v) { return v.finished; });
}

} // namespace engine
