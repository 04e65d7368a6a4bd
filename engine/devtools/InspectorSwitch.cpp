/*
 * Creates the inspector lazily and flips its owner object's active flag, from the first function
 * key or a direct call to Toggle.
 */
#include "engine/devtools/InspectorSwitch.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/devtools/Inspector.h"

namespace engine {

Inspector& InspectorSwitch::Get(World& world) {
    if (!inspector_) {
        SceneObject& object = world.CreateObject("Inspector");
        // Starts inactive, so the first Toggle, which inverts ActiveSelf, shows it rather than
        // hiding what was just made.
        object.SetActive(false);
        world.KeepAcrossSceneLoads(object);
        inspector_ = Ref<Inspector>(&object.AddComponent<Inspector>());
    }
    return *inspector_;
}

bool InspectorSwitch::Shown() const {
    return inspector_ && inspector_->Owner().ActiveSelf();
}

void InspectorSwitch::Toggle(World& world) {
    SceneObject& object = Get(world).Owner();
    object.SetActive(!object.ActiveSelf());
}

void InspectorSwitch::OnInput(World& world) {
    if (world.GetInput().functionKeysDown[0])
        Toggle(world);
}

} // namespace engine
