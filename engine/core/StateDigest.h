#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A simulation's state as named items, each a 64-bit hash of its values' bits, so two runs can be
// compared frame by frame and the first item that differs named. Items keep the order they were
// added in, which must not depend on addresses or instance ids: those differ between runs.
class StateDigest {
public:
    struct Item {
        std::string name;
        uint64_t hash = 0;
        bool operator==(const Item&) const = default;
    };

    // FNV-1a over the exact bits of what it is given: -0 and 0 differ, as they may in a simulation.
    class Hasher {
    public:
        Hasher& Add(uint64_t value);
        Hasher& Add(int64_t value) { return Add(static_cast<uint64_t>(value)); }
        Hasher& Add(int32_t value) { return Add(static_cast<uint64_t>(static_cast<uint32_t>(value))); }
        Hasher& Add(uint32_t value) { return Add(static_cast<uint64_t>(value)); }
        Hasher& Add(bool value) { return Add(static_cast<uint64_t>(value)); }
        Hasher& Add(float value);
        Hasher& Add(double value);
        Hasher& Add(glm::vec2 value) { return Add(value.x).Add(value.y); }
        Hasher& Add(glm::vec3 value) { return Add(value.x).Add(value.y).Add(value.z); }
        Hasher& Add(glm::quat value) { return Add(value.w).Add(value.x).Add(value.y).Add(value.z); }
        Hasher& Add(std::string_view text);
        uint64_t Value() const { return hash_; }

    private:
        uint64_t hash_ = 14695981039346656037ull;
    };

    void Add(std::string name, uint64_t hash) { items_.push_back({std::move(name), hash}); }
    void Add(std::string name, const Hasher& hasher) { Add(std::move(name), hasher.Value()); }
    const std::vector<Item>& Items() const { return items_; }
    // Over every item's name and hash, in order: an item that appears or goes changes it too.
    uint64_t Total() const;

private:
    std::vector<Item> items_;
};

} // namespace engine
