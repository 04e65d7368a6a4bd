#include "engine/core/Assets.h"
#include "engine/core/ContentBuilder.h"
#include "engine/core/Errors.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

namespace engine {

// Content errors surface before anything changes: the whole file, with every prefab and asset it
// uses, is built and resolved detached first. Then every root goes into the scene before any handler
// runs, so OnCreate queries already see the whole scene, and the roots are activated in scene order.
Scene& World::LoadScene(const std::string& contentPath, bool additive) {
    Assets& assets = Assets::Of(*this);
    std::optional<nlohmann::json> document = assets.ReadDocument(contentPath);
    if (!document)
        throw ContentError(contentPath, "", "", "there is no scene file '" + contentPath + "'");
    ContentBuilder builder(*this, contentPath);
    std::string name;
    std::vector<std::unique_ptr<SceneObject>> roots = builder.BuildScene(*document, name);

    if (!additive)
        for (Scene* scene : Scenes())
            if (scene != keptScene_)
                UnloadScene(*scene);
    scenes_.push_back(std::make_unique<Scene>(*this, name, contentPath));
    Scene& scene = *scenes_.back();
    activeScene_ = &scene;

    std::vector<SceneObject*> placed;
    for (auto& root : roots) {
        placed.push_back(root.get());
        root->SetSceneRecursive(&scene);
        scene.roots_.push_back(std::move(root));
    }
    RefreshActivation(placed);
    return scene;
}

} // namespace engine
