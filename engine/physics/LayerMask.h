#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace engine {

class Fields;

// A set of layers as a bit mask; bit i is layer i. Layer names come from content/settings.json.
struct LayerMask {
    uint32_t value = 0;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(uint32_t bits) : value(bits) {}

    static constexpr LayerMask Everything() { return LayerMask(~0u); }
    static constexpr LayerMask Nothing() { return LayerMask(0u); }
    // Every layer but "Ignore Raycast": what casts use unless told otherwise.
    static LayerMask DefaultRaycastLayers();
    // The mask of the named layers; an unknown name throws MissingKeyError.
    static LayerMask GetMask(std::initializer_list<std::string> layerNames);
    template <class... Names> static LayerMask GetMask(const Names&... names) {
        return GetMask({std::string(names)...});
    }
    // -1 for a name that is no layer.
    static int NameToLayer(const std::string& name);
    static std::string LayerToName(int layer);

    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
    constexpr LayerMask With(int layer) const { return LayerMask(value | (1u << layer)); }
    constexpr LayerMask Without(int layer) const { return LayerMask(value & ~(1u << layer)); }
    friend constexpr bool operator==(LayerMask a, LayerMask b) { return a.value == b.value; }

    void Reflect(Fields& f);
};

} // namespace engine
