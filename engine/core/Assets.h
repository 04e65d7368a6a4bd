#pragma once

#include "engine/core/Asset.h"
#include "engine/core/TypeRegistry.h"

#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class ContentReader;
class SceneObject;
class World;
struct DetachedContent;

// The content a World has loaded: data assets and prefab templates, each loaded once per World from
// its content dir and kept until the World ends. Code uses the static functions, which work on the
// current World:
//     std::shared_ptr<SkinAsset> skin = Assets::Load<SkinAsset>("skins/sunset");
//     auto palette = Assets::Create<PaletteAsset>();
// An asset file is {"type": "SkinAsset", ...fields}. Loading and Create run OnCreate then OnEnable;
// an asset released (its last shared_ptr gone) or destroyed gets OnDisable then OnDestroy.
class Assets {
public:
    // Loads once per World; nullptr when there is no such file. Bad content, or a file that is not an
    // asset of type T, throws ContentError.
    template <class T> static std::shared_ptr<T> Load(const std::string& path);
    // A runtime asset, shared, released when nothing refers to it any more.
    template <class T> static std::shared_ptr<T> Create();
    // The detached template tree of a prefab (never in a scene, so its components get no handlers);
    // nullptr when there is no such file. Instantiate it to place a copy.
    static const SceneObject* LoadPrefab(const std::string& path);

    static Assets& Of(World& world);
    static Assets& Current();

    // The World side of the functions above.
    std::shared_ptr<Asset> LoadAsset(const std::string& path);
    SceneObject* Prefab(const std::string& path);

    // Content loading: resolve {"asset": "path"} for `reader`, failing through it (naming the file that
    // refers) when there is no such file or it is a scene. Gives an asset or a prefab's template root.
    Object* ResolveContent(const std::string& path, ContentReader& reader);
    std::shared_ptr<Asset> ResolveSharedAsset(const std::string& path, ContentReader& reader);
    // A prefab to nest inside another file; a prefab still being loaded means the nesting is a cycle.
    const SceneObject& PrefabToNest(const std::string& path, ContentReader& reader);
    // The content path of a prefab template root, nullptr for anything else.
    const std::string* PrefabPathOf(const SceneObject& root) const;

    // Reads the content file at `path` again into what this World loaded from it. An asset changes in
    // place, so everything that holds it sees the new fields; a prefab's template takes the new tree,
    // its objects and components kept where the file still has them (so references into the template
    // stay good), and so does each loaded prefab that nests it: the next Instantiate clones the new
    // content. Gives the content paths reloaded, `path` first; empty when nothing loaded came from the
    // file. Bad content throws ContentError naming the file, object and field, and leaves the content
    // of that file as it was.
    std::vector<std::string> Reload(const std::string& path);
    bool IsLoaded(const std::string& path) const;

    // The parsed file; nullopt when it does not exist. An invalid path or bad JSON throws ContentError.
    std::optional<nlohmann::json> ReadDocument(const std::string& path) const;
    // A scene, prefab or asset document built as the file at `path` would be, but kept out of this
    // World's content: the next load of `path` reads the file again (DetachedContent::Load).
    DetachedContent BuildDetached(const std::string& path, const nlohmann::json& document);

    Assets();
    ~Assets();
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

private:
    enum class FileKind { Asset, Prefab, Scene };
    static FileKind KindOf(const std::string& path, const nlohmann::json& document);
    static const char* KindName(FileKind kind);

    std::shared_ptr<Asset> FindOrBuildAsset(const std::string& path, const nlohmann::json& document);
    // Builds and keeps the asset under `path`, replacing what was there.
    std::shared_ptr<Asset> BuildAsset(const std::string& path, const nlohmann::json& document);
    SceneObject* FindOrBuildPrefab(const std::string& path, const nlohmann::json& document);
    // A prefab's template tree; a file it nests that nests `path` again is a prefab cycle.
    std::unique_ptr<SceneObject> BuildPrefabTree(const std::string& path, const nlohmann::json& document);
    [[noreturn]] static void ThrowWrongType(const std::string& path, const Asset& asset,
                                            const std::string& wanted);

    void ReloadAsset(const std::string& path, const nlohmann::json& document);
    void ReloadPrefab(const std::string& path, const nlohmann::json& document);

    static std::shared_ptr<Asset> Share(Asset* asset);
    static void RunCreate(Asset& asset);
    static void Release(Asset* asset);
    void SweepGraveyard();

    World* world_ = nullptr;
    // Assets released while marked for destruction: the World still holds them until its batch has
    // run their handlers, so their memory goes only after that.
    std::vector<Asset*> graveyard_;
    std::map<std::string, std::shared_ptr<Asset>> assets_; // loaded or being loaded
    std::map<std::string, std::unique_ptr<SceneObject>> prefabs_;
    std::map<std::string, SceneObject*> prefabsLoading_;       // roots of templates being built
    std::vector<std::string> prefabChain_;                     // prefabs being built, outermost first
    std::map<std::string, std::vector<std::string>> nestedIn_; // a prefab's path to the prefabs nesting it
};

template <class T> std::shared_ptr<T> Assets::Load(const std::string& path) {
    static_assert(std::is_base_of_v<Asset, T>, "Assets::Load loads data assets.");
    std::shared_ptr<Asset> asset = Current().LoadAsset(path);
    if (!asset)
        return nullptr;
    std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(asset);
    if (!typed)
        ThrowWrongType(path, *asset, TypeRegistry::Of<T>().name);
    return typed;
}

template <class T> std::shared_ptr<T> Assets::Create() {
    static_assert(std::is_base_of_v<Asset, T>, "Assets::Create makes data assets.");
    T* made = new T();
    std::shared_ptr<Asset> shared = Share(made);
    RunCreate(*made);
    return std::static_pointer_cast<T>(shared);
}

} // namespace engine
