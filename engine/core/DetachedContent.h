#pragma once

#include "engine/core/Asset.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Settings.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;

// One content file given as its text instead of read from content/, loaded by the code that loads the
// game's own files, into things no scene holds: no object receives a handler (a data asset runs
// OnCreate and OnEnable, as it does whenever it loads). What the text refers to (nested prefabs,
// {"asset": ...}, layer names) comes from the World's content dir as usual; nothing is cached under the
// text's own path, so the same path can be loaded again with other text. The fuzz harnesses drive the
// loader through this.
struct DetachedContent {
    enum class Kind { Scene, Prefab, Asset, Settings };

    // `path` is the content path the text stands for: it names the file in errors, and Settings::kPath
    // reads the text as the project settings; any other path is a scene, prefab or asset by its keys,
    // as a file's kind is told. Bad content throws ContentError, as loading that file would.
    static DetachedContent Load(World& world, const std::string& path, const std::string& text);

    Kind kind = Kind::Prefab;
    std::string sceneName;
    // A scene's roots, or a prefab's one root.
    std::vector<std::unique_ptr<SceneObject>> roots;
    std::shared_ptr<Asset> asset;
    Settings settings;
};

} // namespace engine
