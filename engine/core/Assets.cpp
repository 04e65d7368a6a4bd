/*
 * Loads content files into assets and prefab trees and keeps them by path in assets_ and prefabs_.
 * A lookup checks the path, tries what is already held, then reads the file, sorts it by kind and
 * builds it. Content is registered while it is still being built, so files can refer to themselves
 * and each other. Assets are shared pointers whose deleter is Release, which frees an asset or
 * parks it in graveyard_ until its destruction is done. Of must have set world_ before a path is
 * looked up.
 */
#include "engine/core/Assets.h"

#include "engine/core/ContentBuilder.h"
#include "engine/core/ContentPath.h"
#include "engine/core/ContentReader.h"
#include "engine/core/DetachedContent.h"
#include "engine/core/Errors.h"
#include "engine/core/Fields.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace engine {

using nlohmann::json;

namespace {
// Call it only from inside a catch block: the world's log takes the exception from
// std::current_exception.
void LogAssetHandlerError(const Asset& asset, const char* handler) {
    if (World* world = World::CurrentOrNull())
        world->LogHandlerException(asset, handler, std::current_exception());
    else
        Log::Error(std::string("Exception in ") + handler + " of " + asset.DescribeForLog());
}

// A path without a slash is returned whole; "skins/sunset" gives "sunset".
std::string LastSegment(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

Assets::Assets() = default;

Assets::~Assets() {
    prefabs_.clear();
    assets_.clear();
    SweepGraveyard();
    // What the sweep left is marked but not yet destroyed. No later sweep will come, so it is
    // deleted here without running its handlers.
    for (Asset* asset : graveyard_)
        delete asset;
}

Assets& Assets::Of(World& world) {
    Assets& assets = world.Service<Assets>();
    // Set on each access, because the constructor is given no world and the loading methods depend
    // on this pointer.
    assets.world_ = &world;
    return assets;
}

Assets& Assets::Current() {
    return Of(World::Current());
}

const SceneObject* Assets::LoadPrefab(const std::string& path) {
    return Current().Prefab(path);
}

// Takes ownership of `asset`: the last shared pointer to go calls Release instead of a plain
// delete. Sharing a new asset is also a moment to free those whose destruction has finished.
std::shared_ptr<Asset> Assets::Share(Asset* asset) {
    if (World* world = World::CurrentOrNull())
        if (Assets* assets = world->FindService<Assets>())
            assets->SweepGraveyard();
    return std::shared_ptr<Asset>(asset, &Assets::Release);
}

// An exception from a handler is logged and goes no further, so OnEnable runs even after OnCreate
// has thrown. live_ is set before OnEnable, so an asset whose OnEnable threw still gets its
// OnDisable.
void Assets::RunCreate(Asset& asset) {
    asset.created_ = true;
    try {
        asset.OnCreate();
    } catch (...) {
        LogAssetHandlerError(asset, "OnCreate");
    }
    asset.live_ = true;
    try {
        asset.OnEnable();
    } catch (...) {
        LogAssetHandlerError(asset, "OnEnable");
    }
}

void Assets::Release(Asset* asset) {
    // Destroy leaves the handlers to the end of the frame, so an asset whose last owner lets go
    // before then must outlive that owner. With no world, or one that has quit, it is not parked
    // and its handlers run below.
    if (asset->IsMarkedForDestruction() && !asset->IsDestroyed())
        if (World* world = World::CurrentOrNull(); world && !world->HasQuit()) {
            Of(*world).graveyard_.push_back(asset);
            return;
        }
    // A destroyed asset has already had its handlers and is only deleted. The flags limit the
    // others to what was begun: one that failed while loading was never created or live, so
    // neither handler runs.
    if (!asset->IsDestroyed()) {
        if (asset->live_) {
            asset->live_ = false;
            try {
                asset->OnDisable();
            } catch (...) {
                LogAssetHandlerError(*asset, "OnDisable");
            }
        }
        if (asset->created_) {
            try {
                asset->OnDestroy();
            } catch (...) {
                LogAssetHandlerError(*asset, "OnDestroy");
            }
        }
    }
    delete asset;
}

void Assets::SweepGraveyard() {
    auto dead = std::stable_partition(graveyard_.begin(), graveyard_.end(),
                                      [](Asset* a) { return !a->IsDestroyed(); });
    // Deleting an asset can drop the last hold on another, whose Release may add to graveyard_.
    // The finished ones are therefore moved to a list of their own before the first delete.
    std::vector<Asset*> released(dead, graveyard_.end());
    graveyard_.erase(dead, graveyard_.end());
    for (Asset* asset : released)
        delete asset;
}

// Empty means there is no regular file at the path, which callers answer with null or with an
// error. A file that exists but cannot be opened throws.
std::optional<json> Assets::ReadDocument(const std::string& path) const {
    const std::filesystem::path file = ContentPath::File(world_->ContentDirOf(path), path);
    std::error_code error;
    // The error_code form makes a failed file check count as no file instead of throwing.
    if (!std::filesystem::is_regular_file(file, error))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw ContentError(path, "", "", "the file cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    return ParseJsonText(text.str(), path);
}

Assets::FileKind Assets::KindOf(const std::string& path, const json& document) {
    if (!document.is_object())
        throw ContentError(path, "", "", "expected a JSON object at the top of the file");
    // "type" is tested first, so a file with both "type" and "objects" is an asset. An object with
    // neither is taken as a prefab.
    if (document.contains("type"))
        return FileKind::Asset;
    if (document.contains("objects"))
        return FileKind::Scene;
    return FileKind::Prefab;
}

const char* Assets::KindName(FileKind kind) {
    switch (kind) {
    case FileKind::Asset:
        return "an asset";
    case FileKind::Prefab:
        return "a prefab";
    case FileKind::Scene:
        return "a scene";
    }
    return "";
}

void Assets::ThrowWrongType(const std::string& path, const Asset& asset, const std::string& wanted) {
    throw ContentError(path, "", "type",
                       "the file holds a " + RegisteredTypeName(asset) + ", not a " + wanted);
}

// Returns null only when the file does not exist; a bad path or a file of another kind throws.
std::shared_ptr<Asset> Assets::LoadAsset(const std::string& path) {
    if (std::string problem = ContentPath::Problem(world_->ContentDirOf(path), path); !problem.empty())
        throw ContentError(path, "", "", problem);
    // A destroyed asset can still stand in the map. It is passed over here and replaced when the
    // file is built again.
    if (auto it = assets_.find(path); it != assets_.end() && !it->second->IsDestroyed())
        return it->second;
    std::optional<json> document = ReadDocument(path);
    if (!document)
        return nullptr;
    if (FileKind kind = KindOf(path, *document); kind != FileKind::Asset)
        throw ContentError(path, "", "", std::string("the file is ") + KindName(kind) + ", not an asset");
    return FindOrBuildAsset(path, *document);
}

// The tree stays owned by prefabs_; callers get a plain pointer. As in LoadAsset, a missing file
// gives null and another kind of file throws.
SceneObject* Assets::Prefab(const std::string& path) {
    if (std::string problem = ContentPath::Problem(world_->ContentDirOf(path), path); !problem.empty())
        throw ContentError(path, "", "", problem);
    if (auto it = prefabs_.find(path); it != prefabs_.end())
        return it->second.get();
    std::optional<json> document = ReadDocument(path);
    if (!document)
        return nullptr;
    if (FileKind kind = KindOf(path, *document); kind != FileKind::Prefab)
        throw ContentError(path, "", "", std::string("the file is ") + KindName(kind) + ", not a prefab");
    return FindOrBuildPrefab(path, *document);
}

// Resolves a reference met while content is being read, so a missing file is an error here, not
// null. The code relies on reader.Fail not returning: the document is dereferenced right after the
// check.
Object* Assets::ResolveContent(const std::string& path, ContentReader& reader) {
    if (std::string problem = ContentPath::Problem(world_->ContentDirOf(path), path); !problem.empty())
        reader.Fail(problem);
    if (auto it = assets_.find(path); it != assets_.end() && !it->second->IsDestroyed())
        return it->second.get();
    if (auto it = prefabs_.find(path); it != prefabs_.end())
        return it->second.get();
    // A prefab that refers to its own file, directly or through another, gets the root still under
    // construction. Reading the file again instead would be wasted work.
    if (auto it = prefabsLoading_.find(path); it != prefabsLoading_.end())
        return it->second;
    std::optional<json> document = ReadDocument(path);
    if (!document)
        reader.Fail("there is no content file '" + path + "'");
    switch (KindOf(path, *document)) {
    case FileKind::Asset:
        return FindOrBuildAsset(path, *document).get();
    case FileKind::Prefab:
        return FindOrBuildPrefab(path, *document);
    case FileKind::Scene:
        break;
    }
    reader.Fail("'" + path + "' is a scene; only assets and prefabs can be referred to");
}

std::shared_ptr<Asset> Assets::ResolveSharedAsset(const std::string& path, ContentReader& reader) {
    if (std::string problem = ContentPath::Problem(world_->ContentDirOf(path), path); !problem.empty())
        reader.Fail(problem);
    if (auto it = assets_.find(path); it != assets_.end() && !it->second->IsDestroyed())
        return it->second;
    std::optional<json> document = ReadDocument(path);
    if (!document)
        reader.Fail("there is no content file '" + path + "'");
    if (FileKind kind = KindOf(path, *document); kind != FileKind::Asset)
        reader.Fail("'" + path + "' is " + KindName(kind) + ", not an asset");
    return FindOrBuildAsset(path, *document);
}

const SceneObject& Assets::PrefabToNest(const std::string& path, ContentReader& reader) {
    if (std::string problem = ContentPath::Problem(world_->ContentDirOf(path), path); !problem.empty())
        reader.Fail(problem);
    // This must catch a cycle before the build below, which would hand back the unfinished root
    // from prefabsLoading_. With a chain of a, b, c, nesting b reports "b -> c -> b".
    if (auto it = std::find(prefabChain_.begin(), prefabChain_.end(), path); it != prefabChain_.end()) {
        std::string chain;
        for (; it != prefabChain_.end(); ++it)
            chain += *it + " -> ";
        reader.Fail("prefab cycle: " + chain + path);
    }
    // Each nested file is built inside the one that nests it; a long enough chain would exhaust the stack.
    if (prefabChain_.size() >= static_cast<size_t>(ContentBuilder::kMaxObjectDepth))
        reader.Fail("prefabs are nested more than " + std::to_string(ContentBuilder::kMaxObjectDepth) +
                    " files deep");
    // A reload of `path` rebuilds what nests it.
    if (!prefabChain_.empty()) {
        // Noted before the lookup in prefabs_, so a prefab that is already built is recorded too.
        // Only the direct nester, the last in the chain, is added, and only once.
        std::vector<std::string>& nesting = nestedIn_[path];
        if (std::find(nesting.begin(), nesting.end(), prefabChain_.back()) == nesting.end())
            nesting.push_back(prefabChain_.back());
    }
    if (auto it = prefabs_.find(path); it != prefabs_.end())
        return *it->second;
    std::optional<json> document = ReadDocument(path);
    if (!document)
        reader.Fail("there is no prefab file '" + path + "'");
    if (FileKind kind = KindOf(path, *document); kind != FileKind::Prefab)
        reader.Fail("'" + path + "' is " + KindName(kind) + ", not a prefab");
    return *FindOrBuildPrefab(path, *document);
}

// Compares addresses, so only the root itself matches, not a copy or a child. The result points at
// a map key and is good only while that entry stays; for a prefab still loading that ends with its
// build.
const std::string* Assets::PrefabPathOf(const SceneObject& root) const {
    for (const auto& [path, prefab] : prefabs_)
        if (prefab.get() == &root)
            return &path;
    for (const auto& [path, prefab] : prefabsLoading_)
        if (prefab == &root)
            return &path;
    return nullptr;
}

std::shared_ptr<Asset> Assets::FindOrBuildAsset(const std::string& path, const json& document) {
    if (auto it = assets_.find(path); it != assets_.end() && !it->second->IsDestroyed())
        return it->second;
    return BuildAsset(path, document);
}

std::shared_ptr<Asset> Assets::BuildAsset(const std::string& path, const json& document) {
    ContentReader reader(path, world_);
    // The type is settled before anything is made or registered, so an unknown or unsuitable one
    // leaves assets_ untouched.
    const TypeInfo* info = nullptr;
    {
        auto scope = reader.EnterField("type");
        const json& type = document["type"];
        reader.Expect(type.is_string(), type, "a type name");
        info = TypeRegistry::Find(type.get<std::string>());
        if (!info)
            reader.Fail("unknown type '" + type.get<std::string>() + "'");
        if (info->kind != TypeKind::Asset || !info->create)
            reader.Fail("'" + info->name + "' is not a data asset type");
    }
    std::unique_ptr<Object> made = info->create();
    auto* asset = dynamic_cast<Asset*>(made.get());
    if (!asset)
        reader.Fail("'" + info->name + "' did not make a data asset");
    // The unique_ptr lets go only after the cast has succeeded, so an object of the wrong type is
    // still deleted when Fail throws. From here Share owns it.
    made.release();
    std::shared_ptr<Asset> shared = Share(asset);
    asset->path_ = path;
    asset->name_ = LastSegment(path);
    // Visible while its fields load, so assets that refer to each other resolve.
    assets_[path] = shared;
    try {
        FieldsOf(*asset).Load(document, reader, {"type"});
        asset->Validate(reader);
    } catch (...) {
        // A half-loaded asset must not stay findable; with the entry gone, the next request reads
        // the file afresh.
        assets_.erase(path);
        throw;
    }
    // Runs last so that OnCreate and OnEnable see loaded and validated fields.
    RunCreate(*asset);
    return shared;
}

SceneObject* Assets::FindOrBuildPrefab(const std::string& path, const json& document) {
    if (auto it = prefabs_.find(path); it != prefabs_.end())
        return it->second.get();
    // Returns the unfinished root to a request made during its own build, which would otherwise
    // start the same build again without end.
    if (auto it = prefabsLoading_.find(path); it != prefabsLoading_.end())
        return it->second;
    std::unique_ptr<SceneObject> root = BuildPrefabTree(path, document);
    SceneObject* raw = root.get();
    // Stored only once complete: a build that throws leaves no entry in prefabs_.
    prefabs_[path] = std::move(root);
    return raw;
}

std::unique_ptr<SceneObject> Assets::BuildPrefabTree(const std::string& path, const json& document) {
    prefabChain_.push_back(path);
    // The destructor runs on return and on a throw alike, so a failed build does not leave its
    // path in the chain, where it would later look like a cycle.
    struct Unwind {
        Assets& self;
        const std::string& path;
        ~Unwind() {
            self.prefabChain_.pop_back();
            self.prefabsLoading_.erase(path);
        }
    } unwind{*this, path};
    ContentBuilder builder(*world_, path);
    // The builder passes the root to the callback, which registers it under its path for
    // references made during the build.
    return builder.BuildPrefab(document, [this, &path](SceneObject& r) { prefabsLoading_[path] = &r; });
}

// Builds from the given document instead of the file and hands the result to the caller. Neither a
// prefab nor a scene built here is stored under `path`, though other content it refers to may be
// loaded and kept as usual.
DetachedContent Assets::BuildDetached(const std::string& path, const json& document) {
    if (std::string problem = ContentPath::Problem(world_->ContentDirOf(path), path); !problem.empty())
        throw ContentError(path, "", "", problem);
    DetachedContent content;
    switch (KindOf(path, document)) {
    case FileKind::Scene: {
        content.kind = DetachedContent::Kind::Scene;
        ContentBuilder builder(*world_, path);
        content.roots = builder.BuildScene(document, content.sceneName);
        break;
    }
    case FileKind::Prefab:
        content.kind = DetachedContent::Kind::Prefab;
        content.roots.push_back(BuildPrefabTree(path, document));
        break;
    case FileKind::Asset: {
        content.kind = DetachedContent::Kind::Asset;
        // The asset stands under its path while it loads, as a file's does, so it can refer to itself;
        // what the World had under that path comes back afterwards.
        std::shared_ptr<Asset> kept;
        // The copy keeps the earlier asset alive while BuildAsset puts the new one in its place.
        if (auto it = assets_.find(path); it != assets_.end())
            kept = it->second;
        struct Restore {
            Assets& self;
            const std::string& path;
            std::shared_ptr<Asset>& kept;
            ~Restore() {
                // Also runs when the build throws. If nothing stood under the path before, it ends
                // up empty again, and content.asset keeps the new asset alive.
                self.assets_.erase(path);
                if (kept)
                    self.assets_[path] = std::move(kept);
            }
        } restore{*this, path, kept};
        content.asset = BuildAsset(path, document);
        break;
    }
    }
    return content;
}

} // namespace engine
