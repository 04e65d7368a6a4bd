/*
 * Builds a running scene in a temporary content directory for tests of pop-ups, camera shake and
 * confetti. Construction copies the needed game content, writes the scene text beside it, starts a
 * world on that directory, loads the scene and runs one frame. Tests then reach objects by their
 * scene path through the accessors, so the paths in the scene text and those used by tests must
 * stay in step.
 */
#pragma once

#include "engine/core/Errors.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TempContent.h"
#include "engine/platform/TestWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "support/FindObject.h"

#include <filesystem>
#include <string>

namespace volleytest {

// The feedback managers wired the way the game scene wires them, on the game's own prefabs and camera
// signals: a pop-up panel (open) with its Content, a second container beside it, the camera the game
// uses, an impulse source, and a confetti table with entries for Confetti_1 and Confetti_3 only.
class EffectsSceneFixture {
public:
    // Declared before the world because members are built in this order: the directory must be
    // filled before the world opens it, and it outlives the world on destruction.
    TempContent content;
    engine::TestWorld world;

    EffectsSceneFixture() : world(Options(content)) {
        // The size is set before the scene loads, so the first frame already runs at 1080 by 1920.
        world.Input().SetScreenSize({1080, 1920});
        world.LoadScene("scenes/effects");
        world.Step(1);
    }

    engine::SceneObject& Object(const std::string& path) const { return volleytest::FindObject(world, path); }
    // The object must carry a RectTransform, as "Canvas/PopUps" and "Canvas/Other" do, because the
    // component is dereferenced directly.
    engine::RectTransform& Rect(const std::string& path) const {
        return *Object(path).GetComponent<engine::RectTransform>();
    }
    engine::Camera& GameCamera() const { return *Object("Main Camera").GetComponent<engine::Camera>(); }

private:
    // Static because it runs while the world is still being constructed. Copying lets a test work
    // on its own files and leave the source content alone; a missing entry makes the copy throw.
    static engine::TestWorldOptions Options(const TempContent& content) {
        const std::filesystem::path game = VOLLEY_SOURCE_CONTENT_DIR;
        for (const char* entry : {"prefabs", "camera", "materials", "settings.json"})
            std::filesystem::copy(game / entry, content.Dir() / entry,
                                  std::filesystem::copy_options::recursive);
        // The name must match the one given to LoadScene in the constructor.
        content.Write("scenes/effects", kScene);
        return engine::TestWorldOptions{content.Dir()};
    }

    // Asset paths resolve inside the temporary directory, so an asset from a folder other than
    // those copied in Options needs that folder added there. A "ref" names an object by its path
    // and may point to one listed later, as Managers does with Shake.
    static constexpr const char* kScene = R"({"objects": [
    {"name": "Managers", "components": [
        {"type": "ScoreManager"}, {"type": "CoinsManager"}, {"type": "HapticManager"},
        {"type": "CameraManager", "ActiveCamera": {"ref": "Main Camera"}},
        {"type": "PopUpManager", "TextPopUpController": {"DefaultTextPopUpTemplate": {"asset": "prefabs/popups/standard"}}},
        {"type": "EffectsManager",
         "ImpulseController": {"ImpulseSource": {"ref": "Shake"}, "LightSignal": {"asset": "camera/light"},
                               "MediumSignal": {"asset": "camera/medium"}, "HeavySignal": {"asset": "camera/heavy"}},
         "Confettis": [{"ConfettiType": "Confetti_1", "Template": {"asset": "prefabs/confetti/confetti_1"}},
                       {"ConfettiType": "Confetti_3", "Template": {"asset": "prefabs/confetti/confetti_3"}}],
         "WorldSpaceTextPopUpTemplate": {"asset": "prefabs/popups/world"},
         "StandardTextPopUpTemplate": {"asset": "prefabs/popups/standard"},
         "BigTextPopUpTemplate": {"asset": "prefabs/popups/big"}}]},
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 6, -12], "rotation": [22, 0, 0],
     "components": [{"type": "Camera", "FieldOfView": 55}]},
    {"name": "Shake", "components": [{"type": "ImpulseSource"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "PopUps", "components": [
            {"type": "RectTransform", "AnchorMin": [0, 0], "AnchorMax": [1, 1], "SizeDelta": [0, 0]},
            {"type": "PopUpPanel", "Content": {"ref": "Canvas/PopUps/Content"}, "PanelType": "Independent",
             "PanelProperties": {"OnAwake": true, "ActiveWhenClosed": true}}],
         "children": [{"name": "Content", "components": [
            {"type": "RectTransform", "AnchorMin": [0, 0], "AnchorMax": [1, 1], "SizeDelta": [0, 0]}]}]},
        {"name": "Other", "components": [
            {"type": "RectTransform", "AnchorMin": [0, 0], "AnchorMax": [1, 1], "SizeDelta": [0, 0]}]}]},
    {"name": "Panel Manager", "components": [{"type": "PanelManager"}]}
]})";
};

} // namespace volleytest
