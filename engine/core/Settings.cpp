#include "engine/core/Settings.h"

#include "engine/core/Assets.h"
#include "engine/core/ContentPath.h"
#include "engine/core/Errors.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <cerrno>
#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

using nlohmann::json;

namespace {
constexpr const char* kIgnoreRaycast = "Ignore Raycast";
}

Settings::Settings() {
    layers_[0] = "Default";
    layers_[1] = "TransparentFX";
    layers_[2] = kIgnoreRaycast;
    layers_[4] = "Water";
    layers_[5] = "UI";
}

int Settings::LayerIndex(const std::string& name) {
    return Of(World::Current()).IndexOf(name);
}

std::string Settings::LayerName(int index) {
    return Of(World::Current()).NameOf(index);
}

const Settings& Settings::Of(World& world) {
    Settings& settings = world.Service<Settings>();
    if (!settings.loaded_) {
        settings = FromContentDir(world.ContentDir());
        settings.loaded_ = true;
    }
    return settings;
}

Settings Settings::FromContentDir(const std::filesystem::path& contentDir) {
    Settings settings;
    const std::filesystem::path file = ContentPath::File(contentDir, kPath);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return settings;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    json document;
    try {
        document = json::parse(text.str());
    } catch (const json::parse_error& e) {
        throw ContentError(kPath, "", "", std::string("invalid JSON: ") + e.what());
    }
    if (!document.is_object())
        throw ContentError(kPath, "", "", "expected a JSON object at the top of the file");
    for (const auto& [key, value] : document.items())
        // The physics module reads its own "collisionMatrix" from this file.
        if (key != "layers" && key != "tags" && key != "collisionMatrix")
            throw ContentError(kPath, "", key, "unknown key (keys: layers, tags, collisionMatrix)");

    if (auto it = document.find("layers"); it != document.end()) {
        if (!it->is_object())
            throw ContentError(kPath, "", "layers", "expected an object of layer numbers to names");
        settings.layers_ = {};
        for (const auto& [key, value] : it->items()) {
            const std::string field = "layers." + key;
            int index = -1;
            const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), index);
            if (ec != std::errc() || end != key.data() + key.size() || index < 0 || index >= kLayerCount)
                throw ContentError(kPath, "", field, "a layer number is 0 to 31");
            if (!value.is_string() || value.get<std::string>().empty())
                throw ContentError(kPath, "", field, "a layer name is a non-empty string");
            const std::string name = value.get<std::string>();
            for (int other = 0; other < kLayerCount; ++other)
                if (settings.layers_[other] == name)
                    throw ContentError(kPath, "", field,
                                       "the layer name '" + name + "' is also layer " +
                                           std::to_string(other));
            settings.layers_[index] = name;
        }
        bool hasIgnoreRaycast = false;
        for (const std::string& name : settings.layers_)
            hasIgnoreRaycast |= name == kIgnoreRaycast;
        if (!hasIgnoreRaycast)
            throw ContentError(kPath, "", "layers",
                               std::string("the layer '") + kIgnoreRaycast + "' is required");
    }
    if (auto it = document.find("tags"); it != document.end()) {
        if (!it->is_array())
            throw ContentError(kPath, "", "tags", "expected a list of tag names");
        for (size_t i = 0; i < it->size(); ++i) {
            if (!(*it)[i].is_string())
                throw ContentError(kPath, "", "tags[" + std::to_string(i) + "]", "a tag is a string");
            settings.tags_.push_back((*it)[i].get<std::string>());
        }
    }
    return settings;
}

int Settings::IndexOf(const std::string& layerName) const {
    for (int i = 0; i < kLayerCount; ++i)
        if (!layers_[i].empty() && layers_[i] == layerName)
            return i;
    throw MissingKeyError(layerName);
}

const std::string& Settings::NameOf(int index) const {
    if (index < 0 || index >= kLayerCount)
        throw IndexOutOfRangeError("Layer " + std::to_string(index) + " is outside 0..31.");
    return layers_[index];
}

void SceneObject::SetLayer(const std::string& layerName) {
    World* world = GetWorld();
    SetLayer(Settings::Of(world ? *world : World::Current()).IndexOf(layerName));
}

} // namespace engine
