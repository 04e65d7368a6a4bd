#include "engine/core/Assets.h"
#include "engine/core/ContentPath.h"
#include "engine/core/ContentReader.h"
#include "engine/core/Errors.h"
#include "engine/core/Fields.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TemplateMerge.h"
#include "engine/core/World.h"

#include <algorithm>
#include <exception>

namespace engine {

using nlohmann::json;

bool Assets::IsLoaded(const std::string& path) const {
    if (auto it = assets_.find(path); it != assets_.end() && !it->second->IsDestroyed())
        return true;
    return prefabs_.count(path) > 0;
}

std::vector<std::string> Assets::Reload(const std::string& path) {
    std::vector<std::string> reloaded;
    if (!IsLoaded(path))
        return reloaded;
    if (std::string problem = ContentPath::Problem(world_->ContentDirOf(path), path); !problem.empty())
        throw ContentError(path, "", "", problem);
    std::optional<json> document = ReadDocument(path);
    if (!document)
        throw ContentError(path, "", "", "the file is gone; what was loaded from it stays");
    const FileKind kind = KindOf(path, *document);
    if (prefabs_.count(path)) {
        if (kind != FileKind::Prefab)
            throw ContentError(path, "", "",
                               std::string("the file is now ") + KindName(kind) + ", not a prefab");
        ReloadPrefab(path, *document);
    } else {
        if (kind != FileKind::Asset)
            throw ContentError(path, "", "",
                               std::string("the file is now ") + KindName(kind) + ", not an asset");
        ReloadAsset(path, *document);
    }
    reloaded.push_back(path);
    // The prefabs that nest it were built with its old tree inside; each is built again from its own
    // file, outermost last. One that fails keeps its old tree and says so; the others go on.
    for (size_t next = 0; next < reloaded.size(); ++next) {
        const auto nesting = nestedIn_.find(reloaded[next]);
        if (nesting == nestedIn_.end())
            continue;
        const std::vector<std::string> outer = nesting->second;
        for (const std::string& nester : outer) {
            if (std::find(reloaded.begin(), reloaded.end(), nester) != reloaded.end() ||
                !prefabs_.count(nester))
                continue;
            try {
                std::optional<json> nesterDocument = ReadDocument(nester);
                if (!nesterDocument || KindOf(nester, *nesterDocument) != FileKind::Prefab)
                    continue;
                ReloadPrefab(nester, *nesterDocument);
                reloaded.push_back(nester);
            } catch (const ContentError& e) {
                Log::Error(std::string(e.what()) + " (kept as it was: it nests " + reloaded[next] + ")");
            }
        }
    }
    return reloaded;
}

void Assets::ReloadAsset(const std::string& path, const json& document) {
    const std::shared_ptr<Asset> kept = assets_.at(path);
    // Built on its own first, so bad content fails before anything changes; while it loads, the new
    // one stands under the path, as a file's asset does, and the kept one comes back after.
    std::shared_ptr<Asset> fresh;
    {
        struct Restore {
            Assets& self;
            const std::string& path;
            const std::shared_ptr<Asset>& kept;
            ~Restore() { self.assets_[path] = kept; }
        } restore{*this, path, kept};
        fresh = BuildAsset(path, document);
    }
    const Asset& freshAsset = *fresh;
    const Asset& keptAsset = *kept;
    if (typeid(freshAsset) != typeid(keptAsset))
        throw ContentError(path, "", "type",
                           "the file now holds a " + RegisteredTypeName(*fresh) + ", not a " +
                               RegisteredTypeName(*kept) + "; restart to load it");
    if (std::string problem = kept->ReloadProblem(*fresh); !problem.empty())
        throw ContentError(path, "", "", problem + "; restart to use it");
    CloneMap map;
    map.Add(*fresh, *kept); // a field naming the asset itself keeps naming the one that stays
    FieldsOf(*fresh).CopyTo(FieldsOf(*kept), map);
    try {
        kept->OnReloaded();
    } catch (...) {
        world_->LogHandlerException(*kept, "OnReloaded", std::current_exception());
    }
}

void Assets::ReloadPrefab(const std::string& path, const json& document) {
    SceneObject& kept = *prefabs_.at(path);
    std::unique_ptr<SceneObject> fresh = BuildPrefabTree(path, document);
    TemplateMerge::Merge(kept, std::move(fresh));
}

} // namespace engine
