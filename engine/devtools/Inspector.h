#pragma once

#include "engine/devtools/DevToolsWindow.h"
#include "engine/devtools/InspectorModel.h"

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

struct Field;

// The inspector window: time controls, the hierarchy of every loaded scene, picking an object by
// pressing it in the view, and the selected object's keys and component fields, edited live with
// undo and redo and saved back to their content file. What it does lives in the InspectorModel; this
// draws the model with ImGui.
class Inspector final : public DevToolsWindow {
public:
    InspectorModel& Model();
    // Selects the object and opens the hierarchy down to it.
    void Select(SceneObject* object);
    // Picking: the next press outside the tool windows selects what is under it and reaches nothing else.
    bool Picking() const { return picking_; }
    void SetPicking(bool picking) { picking_ = picking; }
    // The last save's or failed edit's message.
    const std::string& Status() const { return status_; }

    const char* Title() const override { return "Inspector"; }
    DevToolsPlacement DefaultPlacement(glm::vec2 screen) const override;
    bool CapturesPointerOutside() const override { return picking_; }
    // Opaque: the game's own text under it would mix with the fields.
    float BackgroundAlpha() const override { return 1.f; }
    void BuildContents(World& world) override;

private:
    void BuildToolbar(World& world);
    void BuildHierarchy(World& world);
    void BuildObjectRow(SceneObject& object);
    void BuildSelection(World& world, SceneObject& object);
    void BuildField(Component& component, const Field& field, int index);
    void Commit(Component& component, const Field& field, const nlohmann::json& value, bool continuing);
    void PickUnderPointer(World& world);
    void BuildDebugViewToggles(World& world);

    std::unique_ptr<InspectorModel> model_;
    bool picking_ = false;
    bool revealSelection_ = false;
    unsigned mergeItem_ = 0; // the ImGui item whose drag extends the last edit
    size_t saveTarget_ = 0;
    std::string status_;
};

} // namespace engine
