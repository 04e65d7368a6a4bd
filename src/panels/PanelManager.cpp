/*
 * Passes panel requests on to the ZelPanelsEngine and gives that engine its place in the scene's
 * life: built on create, animated on update, marked as not built on disable. The static calls look
 * up the manager through a cached instance and, when there is none, make the same engine call
 * themselves. Null panels are refused on both routes.
 */
#include "src/panels/PanelManager.h"

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace arcade {

ENGINE_COMPONENT(PanelManager);

// Registered during static initialisation, so no manager object has to exist for the hook to be in
// place.
const bool PanelManager::loadHookRegistered = RegisterLoadHook(&PanelManager::ResetOnLoad);

// Dropping the cached manager makes the next Instance() search the world again.
void PanelManager::ResetOnLoad() {
    instance.Reset();
}

PanelManager* PanelManager::Instance() {
    // A manager about to be destroyed is not handed out; the search below replaces it.
    if (instance && !instance->IsMarkedForDestruction())
        return instance.Get();
    World* world = World::CurrentOrNull();
    if (!world)
        return nullptr;
    const std::vector<PanelManager*> all = world->FindAll<PanelManager>();
    if (all.size() > 1)
        Log::Error("There should never be more than 1 Panel Manager!");
    // With several managers the first one found is used after the error is logged; with none the
    // cache stays empty and the next call searches again.
    instance.Reset(all.empty() ? nullptr : all.front());
    return instance.Get();
}

namespace {

ZelPanel& Required(ZelPanel* panel) {
    if (!panel)
        throw MissingKeyError("panel");
    return *panel;
}

} // namespace

// Without a manager in the scene the engine still serves the call: panels work in any scene.
ZelPanel* PanelManager::Open(ZelPanel* panel) {
    if (PanelManager* manager = Instance())
        manager->OpenPanel(panel);
    else
        ZelPanelsEngine::Instance().Open(Required(panel), true);
    return panel;
}

ZelPanel* PanelManager::Close(ZelPanel* panel) {
    if (PanelManager* manager = Instance())
        manager->ClosePanel(panel);
    else
        ZelPanelsEngine::Instance().Close(Required(panel), false, true);
    return panel;
}

// Goes through the panel, whose own Toggle picks Open or Close and comes back to the static calls
// above.
ZelPanel* PanelManager::Toggle(ZelPanel* panel) {
    Required(panel).Toggle();
    return panel;
}

void PanelManager::OpenPanel(ZelPanel* panel) {
    ZelPanelsEngine::Instance().Open(Required(panel), true);
}
void PanelManager::ClosePanel(ZelPanel* panel) {
    ZelPanelsEngine::Instance().Close(Required(panel), false, true);
}
void PanelManager::TogglePanel(ZelPanel* panel) {
    Required(panel).Toggle();
}

bool PanelManager::HasParent(const SceneObject& child, const SceneObject& parent) {
    // The walk starts at the child itself, so an object counts as its own parent.
    for (const SceneObject* o = &child; o; o = o->Parent())
        if (o == &parent)
            return true;
    return false;
}

void PanelManager::StartDragging(ZelPanel* panel) {
    ZelPanelsEngine::Instance().StartDragging(Required(panel));
}

void PanelManager::StopDragging(ZelPanel* panel) {
    ZelPanelsEngine::Instance().StopDragging(Required(panel));
}

// The delta is in simulated time, where 1 is the whole way from the start to the end pose.
void PanelManager::DragPanel(ZelPanel* panel, float delta) {
    ZelPanelsEngine::Instance().AddSimulatedTimeManually(Required(panel), delta);
}

void PanelManager::OnCreate() {
    // A manager created while another is cached leaves the cache alone but still rebuilds the
    // engine.
    if (!instance)
        instance.Reset(this);
    ZelPanelsEngine& engine = ZelPanelsEngine::Instance();
    // The order matters: the tree is built first, then everything is closed, and only then are the
    // OnAwake panels opened, or they would be closed again.
    engine.Rebuild();
    engine.CloseAll(false, true);
    engine.OpenAllOnAwake(false, true);
}

void PanelManager::OnDisable() {
    // InstanceIfExists avoids creating an engine just to mark it.
    if (ZelPanelsEngine* engine = ZelPanelsEngine::InstanceIfExists())
        engine->MarkNotBuilt();
}

void PanelManager::OnUpdate() {
    ZelPanelsEngine& engine = ZelPanelsEngine::Instance();
    engine.Animate();
    for (ZelPanel* panel : engine.Panels())
        panel->BaseUpdate();
    // Checked after the loop, so this rebuild does not happen while Panels() is being walked.
    if (engine.HasDestroyedPanel())
        engine.Rebuild();
}

} // namespace arcade
