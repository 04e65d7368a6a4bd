/*
 * Evaluates a colour gradient by sampling colour keys and alpha keys separately at the same
 * clamped time. Keys given in code pass through SetKeys, which clamps and sorts them, while
 * Reflect exposes the stored vectors directly, so Sample does not rely on order.
 */
#include "engine/render/Gradient.h"

#include "engine/core/Fields.h"

#include <algorithm>

namespace engine {
namespace {

// The value of the keys at `time`; `value(key)` reads what a key holds. Keys may come in any order
// (content lists them as it likes), so neighbours are searched rather than assumed sorted.
template <class Key, class Value, class Read>
Value Sample(const std::vector<Key>& keys, float time, GradientMode mode, Value fallback, Read value) {
    const Key* prev = nullptr; // the latest key at or before `time`
    const Key* next = nullptr; // the earliest key at or after `time`
    for (const Key& k : keys) {
        // On equal times prev takes the last key listed and next the first, so two keys at 0.5
        // make a hard step: Blend nears the first from below and returns the second at 0.5 itself.
        if (k.time <= time && (!prev || k.time >= prev->time))
            prev = &k;
        if (k.time >= time && (!next || k.time < next->time))
            next = &k;
    }
    if (!prev && !next)
        return fallback;
    if (!prev)
        return value(*next);
    if (!next)
        return value(*prev);
    // A time exactly on a key makes both neighbours share that time; returning here keeps the
    // division below from dividing by zero.
    if (mode == GradientMode::Fixed || next->time <= prev->time)
        return value(mode == GradientMode::Fixed ? *next : *prev);
    // Keys at 0.2 and 0.6 sampled at 0.3 give t = 0.25, a quarter of the way to the next value.
    const float t = (time - prev->time) / (next->time - prev->time);
    return value(*prev) + (value(*next) - value(*prev)) * t;
}

template <class Key> void SortByTime(std::vector<Key>& keys) {
    for (Key& k : keys)
        k.time = std::clamp(k.time, 0.f, 1.f);
    // The sort must be stable, since the listed order of keys with equal times decides which side
    // of a step each one colours.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

} // namespace

void GradientColorKey::Reflect(Fields& f) {
    f("Color", color).Alias("color");
    f("Time", time).Alias("time");
}

void GradientAlphaKey::Reflect(Fields& f) {
    f("Alpha", alpha).Alias("alpha");
    f("Time", time).Alias("time");
}

Gradient::Gradient()
    : colorKeys_{{Color::White(), 0.f}, {Color::White(), 1.f}}, alphaKeys_{{1.f, 0.f}, {1.f, 1.f}} {}

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
                   GradientMode mode)
    : mode_(mode) {
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

// Alpha gets its own keys because Evaluate ignores the alpha inside colour keys.
Gradient Gradient::Between(const Color& from, const Color& to) {
    return Gradient({{from, 0.f}, {to, 1.f}}, {{from.a, 0.f}, {to.a, 1.f}});
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
    SortByTime(colorKeys_);
    SortByTime(alphaKeys_);
}

Color Gradient::Evaluate(float time) const {
    time = std::clamp(time, 0.f, 1.f);
    const glm::vec3 rgb = Sample(colorKeys_, time, mode_, glm::vec3(1.f), [](const GradientColorKey& k) {
        return glm::vec3(k.color.r, k.color.g, k.color.b);
    });
    const float alpha =
        Sample(alphaKeys_, time, mode_, 1.f, [](const GradientAlphaKey& k) { return k.alpha; });
    return {rgb.r, rgb.g, rgb.b, alpha};
}

void Gradient::Reflect(Fields& f) {
    f("ColorKeys", colorKeys_).Alias("colorKeys");
    f("AlphaKeys", alphaKeys_).Alias("alphaKeys");
    f("Mode", mode_).Alias("mode");
}

} // namespace engine
