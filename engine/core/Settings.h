#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class World;

// Project settings from content/settings.json: the names of the 32 layers, the tag list and the layer
// pairs that never collide.
//     {"layers": {"0": "Default", "2": "Ignore Raycast", "8": "PlayerBody"}, "tags": ["Enemy"],
//      "collisionMatrix": {"ignore": [["PlayerBody", "SimpleEnemy"]]}}
// Without the file the built-in layers apply (Default, TransparentFX, Ignore Raycast, Water, UI) and
// every layer collides with every other. A World reads and checks the whole file when it starts.
class Settings {
public:
    static constexpr int kLayerCount = 32;
    static constexpr const char* kPath = "settings";

    // On the current World. An unknown name throws MissingKeyError.
    static int LayerIndex(const std::string& name);
    // Empty for a layer without a name; outside 0..31 throws IndexOutOfRangeError.
    static std::string LayerName(int index);

    // Loaded from the World's content dir when it starts; bad settings throw ContentError there.
    static const Settings& Of(World& world);
    static Settings FromContentDir(const std::filesystem::path& contentDir);
    // The text of a settings file; bad settings throw ContentError.
    static Settings FromText(const std::string& text);

    int IndexOf(const std::string& layerName) const;
    const std::string& NameOf(int index) const;
    const std::vector<std::string>& Tags() const { return tags_; }
    // Per layer, the mask of the layers it collides with; symmetric.
    const std::array<uint32_t, kLayerCount>& CollisionMatrix() const { return collidesWith_; }

    Settings();

private:
    std::array<std::string, kLayerCount> layers_;
    std::vector<std::string> tags_;
    std::array<uint32_t, kLayerCount> collidesWith_;
    bool loaded_ = false;
};

} // namespace engine
