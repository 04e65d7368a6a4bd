/*
 * Turns the settings text into layer names, tags and collision masks. Of() loads them on first use
 * and hands out the World's own copy; FromContentDir finds the file or falls back to the built-in
 * layers, and FromText parses it. Layers must be read before the collision matrix, whose pairs are
 * resolved through IndexOf. Parsing fills a fresh Settings, so a ContentError leaves the World's
 * copy as it was.
 */
#include "engine/core/Settings.h"

#include "engine/core/Assets.h"
#include "engine/core/ContentPath.h"
#include "engine/core/Errors.h"
#include "engine/core/Json.h"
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

// {"ignore": [["LayerA", "LayerB"], ...]}, layers named as in `settings`.
std::array<uint32_t, Settings::kLayerCount> ReadCollisionMatrix(const json& matrix,
                                                                const Settings& settings) {
    std::array<uint32_t, Settings::kLayerCount> collides;
    // Every layer collides with all others and itself until a pair clears a bit.
    collides.fill(~0u);
    const std::string field = "collisionMatrix";
    const char* path = Settings::kPath;
    if (!matrix.is_object())
        throw ContentError(path, "", field, "expected {\"ignore\": [[layer, layer], ...]}");
    // Unknown keys are refused so that a misspelt one does not pass unnoticed.
    for (const auto& [key, value] : matrix.items())
        if (key != "ignore")
            throw ContentError(path, "", field + "." + key, "unknown key (keys: ignore)");
    const auto ignore = matrix.find("ignore");
    if (ignore == matrix.end())
        return collides;
    if (!ignore->is_array())
        throw ContentError(path, "", field + ".ignore", "expected a list of layer pairs");
    for (size_t i = 0; i < ignore->size(); ++i) {
        const std::string at = field + ".ignore[" + std::to_string(i) + "]";
        const json& pair = (*ignore)[i];
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
            throw ContentError(path, "", at, "a pair is two layer names");
        int layers[2];
        for (int k = 0; k < 2; ++k) {
            try {
                // IndexOf knows only the name, so its error is turned into one that gives the file
                // and the pair.
                layers[k] = settings.IndexOf(pair[k].get<std::string>());
            } catch (const MissingKeyError&) {
                throw ContentError(path, "", at, "'" + pair[k].get<std::string>() + "' is no layer");
            }
        }
        // Clears both directions to keep the masks symmetric: for layers 8 and 9, mask 8 becomes
        // 0xfffffdff and mask 9 becomes 0xfffffeff. Naming one layer twice stops it colliding with
        // itself.
        collides[layers[0]] &= ~(1u << layers[1]);
        collides[layers[1]] &= ~(1u << layers[0]);
    }
    return collides;
}
} // namespace

Settings::Settings() {
    // Number 3 and those from 6 up stay unnamed, so IndexOf cannot return them.
    layers_[0] = "Default";
    layers_[1] = "TransparentFX";
    layers_[2] = kIgnoreRaycast;
    layers_[4] = "Water";
    layers_[5] = "UI";
    collidesWith_.fill(~0u);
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
        // The assignment also copies loaded_, which is false in a freshly read Settings, so the
        // flag is set afterwards. If reading throws, it stays false and the next call tries again.
        settings = FromContentDir(world.ContentDir());
        settings.loaded_ = true;
    }
    return settings;
}

Settings Settings::FromContentDir(const std::filesystem::path& contentDir) {
    Settings settings;
    const std::filesystem::path file = ContentPath::File(contentDir, kPath);
    std::error_code error;
    // With the error_code form, a path that cannot be examined counts as no file instead of
    // throwing. A file that exists but does not open is an error below, not a reason to use the
    // built-in layers.
    if (!std::filesystem::is_regular_file(file, error))
        return settings;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw ContentError(kPath, "", "", "the file cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    return FromText(text.str());
}

Settings Settings::FromText(const std::string& text) {
    Settings settings;
    const json document = ParseJsonText(text, kPath);
    if (!document.is_object())
        throw ContentError(kPath, "", "", "expected a JSON object at the top of the file");
    for (const auto& [key, value] : document.items())
        if (key != "layers" && key != "tags" && key != "collisionMatrix")
            throw ContentError(kPath, "", key, "unknown key (keys: layers, tags, collisionMatrix)");

    if (auto it = document.find("layers"); it != document.end()) {
        if (!it->is_object())
            throw ContentError(kPath, "", "layers", "expected an object of layer numbers to names");
        // A given list replaces the built-in names altogether; the two are not merged.
        settings.layers_ = {};
        for (const auto& [key, value] : it->items()) {
            const std::string field = "layers." + key;
            int index = -1;
            const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), index);
            // The whole key must be a number: "8x" parses as 8 but stops before the x, while "-1"
            // and "32" parse fully and fail the range.
            if (ec != std::errc() || end != key.data() + key.size() || index < 0 || index >= kLayerCount)
                throw ContentError(kPath, "", field, "a layer number is 0 to 31");
            if (!value.is_string() || value.get<std::string>().empty())
                throw ContentError(kPath, "", field, "a layer name is a non-empty string");
            const std::string name = value.get<std::string>();
            // IndexOf returns the first match, so a second layer of the same name could not be
            // reached by name.
            for (int other = 0; other < kLayerCount; ++other)
                if (settings.layers_[other] == name)
                    throw ContentError(kPath, "", field,
                                       "the layer name '" + name + "' is also layer " +
                                           std::to_string(other));
            settings.layers_[index] = name;
        }
        // Checked only for a given list, as the built-in one has the name; it may sit at any
        // number.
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
    // Comes last so that pairs resolve against the file's own layers, or the built-in ones when it
    // lists none.
    if (auto it = document.find("collisionMatrix"); it != document.end())
        settings.collidesWith_ = ReadCollisionMatrix(*it, settings);
    return settings;
}

int Settings::IndexOf(const std::string& layerName) const {
    // Unnamed layers are skipped, so an empty name throws instead of matching the first gap.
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
    // A detached object has no World of its own and uses the current one's layers. An unknown name
    // throws before layer_ changes.
    World* world = GetWorld();
    SetLayer(Settings::Of(world ? *world : World::Current()).IndexOf(layerName));
}

} // namespace engine
