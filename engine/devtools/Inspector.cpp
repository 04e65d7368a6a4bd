/*
 * Draws the inspector window with ImGui when BuildContents runs: the toolbar, then the scene tree,
 * then the selected object's keys and component fields. Rows read the current values from the
 * InspectorModel, and a changed field goes back to it through Commit or a model setter, which
 * records the change for undo. A selection made through Select also sets a reveal flag, which the
 * next hierarchy pass uses and clears. ImGui's Begin/End and Push/Pop calls have to stay paired on
 * every path, early returns included.
 */
#include "engine/devtools/Inspector.h"

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Settings.h"
#include "engine/core/TimeControl.h"
#include "engine/core/World.h"
#include "engine/devtools/DebugViews.h"
#include "engine/devtools/DevToolsSystem.h"

#include <algorithm>
#include <cmath>
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>
#include <nlohmann/json.hpp>

namespace engine {

using nlohmann::json;

namespace {

// In step with the four floats of ImGui's colour editor, so alpha must stay last: index 3 gets the
// opaque default in BuildField.
constexpr const char* kChannels[] = {"r", "g", "b", "a"};

// Climbs the parent chain from the object itself, so an object counts as its own ancestor and a
// null one has none. BuildObjectRow rules out the selected row before asking.
bool IsAncestorOf(const SceneObject& ancestor, const SceneObject* object) {
    for (; object; object = object->Parent())
        if (object == &ancestor)
            return true;
    return false;
}

// How a reference is shown and typed: the path its file names it by, "asset PATH" for a content file.
std::string ReferenceText(const json& value) {
    if (value.is_object() && value.contains("ref"))
        return value["ref"].get<std::string>();
    // A value {"asset": "ui/icon"} becomes "asset ui/icon". Null or another shape ends as empty
    // text, which ReferenceValue turns into null.
    if (value.is_object() && value.contains("asset"))
        return "asset " + value["asset"].get<std::string>();
    return {};
}

// The reverse of ReferenceText: "asset ui/icon" loses its six-character prefix and becomes
// {"asset": "ui/icon"}, "Body/Hand" becomes {"ref": "Body/Hand"}, and empty text clears the
// reference with null.
json ReferenceValue(const std::string& text) {
    if (text.empty())
        return nullptr;
    if (text.rfind("asset ", 0) == 0)
        return json{{"asset", text.substr(6)}};
    return json{{"ref", text}};
}

// A drag moves a number by about a hundredth of its size a pixel.
float DragSpeed(float value) {
    // The floor keeps a zero draggable, since a hundredth of 0 would not move at all: 50 gives 0.5
    // a pixel, -3 gives 0.03, 0 gives 0.001.
    return std::max(0.001f, std::abs(value) * 0.01f);
}

} // namespace

// Made on the first call and bound to the world that is current then; later calls return the same
// model.
InspectorModel& Inspector::Model() {
    if (!model_)
        model_ = std::make_unique<InspectorModel>(World::Current());
    return *model_;
}

// The reveal is only requested here: the next BuildHierarchy opens the rows above the object and
// scrolls to it. Null clears the selection and leaves nothing to reveal.
void Inspector::Select(SceneObject* object) {
    Model().Select(object);
    revealSelection_ = object != nullptr;
}

DevToolsPlacement Inspector::DefaultPlacement(glm::vec2 screen) const {
    // The lower part of a tall screen, so the view above stays free for picking; a wide one's right side.
    if (screen.y >= screen.x)
        return {{0.f, screen.y * 0.5f}, {screen.x, screen.y * 0.5f}, {0.f, 0.f}};
    // A screen 1000 wide gives a panel of 450; one 1920 wide stops at the cap of 560 instead of
    // 864.
    return {{screen.x, 0.f}, {std::min(screen.x * 0.45f, 560.f), screen.y}, {1.f, 0.f}};
}

void Inspector::BuildContents(World& world) {
    InspectorModel& model = Model();
    // Picking runs before anything is drawn, so the tree and the selection below show the picked
    // object in this same pass.
    if (picking_)
        PickUnderPointer(world);
    BuildToolbar(world);
    ImGui::Separator();
    const float height = ImGui::GetContentRegionAvail().y;
    // The tree takes 40 percent of the height left but at least 60: 500 gives 200, 100 gives 60.
    // The selection fills the rest.
    ImGui::BeginChild("hierarchy", ImVec2(0.f, std::max(60.f, height * 0.4f)), true);
    BuildHierarchy(world);
    ImGui::EndChild();
    ImGui::BeginChild("selection", ImVec2(0.f, 0.f), true);
    // Asked for after the tree is built, because a click on a row there may just have changed it.
    if (SceneObject* selected = model.Selected())
        BuildSelection(world, *selected);
    else
        ImGui::TextWrapped("Select an object in the list, or press Pick and then the object in the game.");
    ImGui::EndChild();
}

void Inspector::BuildToolbar(World& world) {
    InspectorModel& model = Model();
    if (TimeControl* time = world.FindFirst<TimeControl>()) {
        // Read once before the button, so Step stays disabled in the pass where Pause is pressed
        // and becomes usable in the next.
        const bool held = time->IsHeld();
        if (ImGui::Button(held ? "Resume" : "Pause"))
            time->SetHeld(!held);
        ImGui::SameLine();
        ImGui::BeginDisabled(!held);
        if (ImGui::Button("Step"))
            time->StepOneFrame();
        ImGui::EndDisabled();
        ImGui::SameLine();
        float speed = time->Speed();
        ImGui::SetNextItemWidth(std::max(80.f, ImGui::GetContentRegionAvail().x));
        if (ImGui::SliderFloat("##speed", &speed, TimeControl::kMinSpeed, TimeControl::kMaxSpeed,
                               "speed x%.2f", ImGuiSliderFlags_Logarithmic))
            time->SetSpeed(speed);
    } else {
        ImGui::TextDisabled("No time control in this game.");
    }
    if (ImGui::Button(picking_ ? "Picking..." : "Pick"))
        picking_ = !picking_;
    ImGui::SameLine();
    // BeginDisabled takes the condition as an argument instead of standing inside an if, so its
    // EndDisabled must run in either case.
    ImGui::BeginDisabled(!model.CanUndo());
    if (ImGui::Button("Undo"))
        model.Undo();
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::BeginDisabled(!model.CanRedo());
    if (ImGui::Button("Redo"))
        model.Redo();
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::BeginDisabled(model.UnsavedCount() == 0);
    if (ImGui::Button("Save all"))
        model.SaveAll(status_);
    ImGui::EndDisabled();
    // Passed through "%s" because the message holds names and paths, and a percent sign in one
    // would be read as a format code.
    if (!status_.empty())
        ImGui::TextWrapped("%s", status_.c_str());
    BuildDebugViewToggles(world);
}

void Inspector::BuildDebugViewToggles(World& world) {
    DebugViews* views = world.FindService<DebugViews>();
    if (!views || views->Views().empty())
        return;
    // ImGui builds the id from "###views" alone, so the header stays open when the count in its
    // text changes.
    const std::string label = "Debug views (" + std::to_string(views->EnabledCount()) + " on)###views";
    if (ImGui::CollapsingHeader(label.c_str()))
        views->BuildToggles();
}

void Inspector::PickUnderPointer(World& world) {
    const InputState& input = world.GetInput();
    // A touch that began this frame replaces the mouse press, and of several new touches the last
    // in the list counts.
    std::optional<glm::vec2> press;
    if (input.mouseButtonsDown[0])
        press = input.mousePosition;
    for (const Touch& touch : input.touches)
        if (touch.phase == TouchPhase::Began)
            press = touch.position;
    // A press on a tool window is the window's.
    if (!press || ImGui::GetIO().WantCaptureMouse)
        return;
    // Picking ends with the first press that reaches the view, even when it hits nothing, which
    // also clears the selection. A press taken by a tool window returned above and leaves picking
    // on.
    picking_ = false;
    SceneObject* picked = Model().PickAt(*press);
    Select(picked);
    status_ = picked ? "Picked '" + picked->Path() + "'." : "Nothing there to pick.";
}

void Inspector::BuildHierarchy(World& world) {
    int index = 0;
    for (Scene* scene : world.Scenes()) {
        // Scenes with equal names would share an ImGui id, so the position in the list keeps them
        // apart.
        ImGui::PushID(index++);
        if (revealSelection_)
            ImGui::SetNextItemOpen(true);
        const std::string label = "Scene " + scene->Name();
        if (ImGui::TreeNodeEx(label.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            for (const auto& root : scene->Roots())
                BuildObjectRow(*root);
            ImGui::TreePop();
        }
        ImGui::PopID();
    }
    // Cleared only after the whole tree is drawn, since rows at every depth read it. Left set, it
    // would force the tree open and scroll it on each pass.
    revealSelection_ = false;
}

// Draws one row and, when it is open, its children by recursion. During a reveal the ancestors are
// forced open on the way down, so a single pass reaches the selected row and can scroll to it.
void Inspector::BuildObjectRow(SceneObject& object) {
    InspectorModel& model = Model();
    SceneObject* selected = model.Selected();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (object.ChildCount() == 0)
        flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected == &object)
        flags |= ImGuiTreeNodeFlags_Selected;
    if (revealSelection_ && selected != &object && IsAncestorOf(object, selected))
        ImGui::SetNextItemOpen(true);
    if (!object.ActiveInHierarchy())
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    // The object's address is the id, so the row keeps its open state when the name changes or the
    // unsaved mark appears.
    const bool open = ImGui::TreeNodeEx(&object, flags, "%s%s", object.Name().c_str(),
                                        model.HasUnsavedEdits(object) ? " *" : "");
    // Repeats the test made before the push, so nothing between the two may switch the object on
    // or off.
    if (!object.ActiveInHierarchy())
        ImGui::PopStyleColor();
    // A click on the arrow only folds the row. The model is called directly and not through
    // Select, because the clicked row is already in view and a reveal would make the list jump.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen())
        model.Select(&object);
    if (revealSelection_ && selected == &object)
        ImGui::SetScrollHereY(0.5f);
    // The components, after the name, dimmed; the transform every object has is left out.
    std::string components;
    for (size_t i = 1; i < object.Components().size(); ++i)
        components += (components.empty() ? "" : ", ") + object.Components()[i]->TypeName();
    if (!components.empty()) {
        ImGui::SameLine();
        ImGui::TextDisabled("%s", components.c_str());
    }
    // ImGui reports a leaf as open too, so TreePop also runs for rows without children.
    if (open) {
        for (const auto& child : object.Children())
            BuildObjectRow(*child);
        ImGui::TreePop();
    }
}

void Inspector::BuildSelection(World& world, SceneObject& object) {
    InspectorModel& model = Model();
    // A root has no parent; with the button disabled there, the Select below does not get null
    // from it.
    ImGui::BeginDisabled(object.Parent() == nullptr);
    if (ImGui::ArrowButton("parent", ImGuiDir_Up)) {
        Select(object.Parent());
        // The rest of the panel would still draw the old object, so the method leaves here, and
        // the disabled block has to be closed first.
        ImGui::EndDisabled();
        return;
    }
    ImGui::EndDisabled();
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("Select the parent");
    ImGui::SameLine();
    ImGui::TextWrapped("%s", object.Path().c_str());
    bool active = object.ActiveSelf();
    if (ImGui::Checkbox("Active", &active))
        model.SetActive(object, active);
    ImGui::SameLine();
    const Settings& settings = Settings::Of(world);
    const std::string& layerName = settings.NameOf(object.Layer());
    const std::string current = std::to_string(object.Layer()) + " " + layerName;
    ImGui::SetNextItemWidth(std::max(100.f, ImGui::GetContentRegionAvail().x * 0.6f));
    if (ImGui::BeginCombo("Layer", current.c_str())) {
        for (int layer = 0; layer < Settings::kLayerCount; ++layer) {
            const std::string& name = settings.NameOf(layer);
            // Unnamed layers are left out, except the one the object is on, so its present layer
            // stays visible in the list.
            if (name.empty() && layer != object.Layer())
                continue;
            const std::string item = std::to_string(layer) + " " + name;
            if (ImGui::Selectable(item.c_str(), layer == object.Layer()))
                model.SetLayer(object, layer);
        }
        ImGui::EndCombo();
    }

    // Where Save writes: the file the object came from, or a prefab that defines it.
    const std::vector<ContentPatch::Target> targets = model.SaveTargets(object);
    if (targets.empty()) {
        ImGui::TextDisabled("Made at run time: no file to save it to.");
    } else {
        // The choice carries over from one object to the next, which may have fewer targets: index
        // 2 with two targets becomes 1. The list is not empty here, so the subtraction cannot
        // wrap.
        saveTarget_ = std::min(saveTarget_, targets.size() - 1);
        const auto describe = [](const ContentPatch::Target& t, size_t i) {
            std::string text = t.origin.file;
            if (t.origin.fromInstance)
                text += " (override of " + t.prefab + ")";
            return i == 0 ? text : text;
        };
        ImGui::BeginDisabled(!model.HasUnsavedEdits(object));
        if (ImGui::Button("Save"))
            model.Save(object, saveTarget_, status_);
        ImGui::EndDisabled();
        ImGui::SameLine();
        ImGui::SetNextItemWidth(-1.f);
        if (ImGui::BeginCombo("##target", describe(targets[saveTarget_], saveTarget_).c_str())) {
            for (size_t i = 0; i < targets.size(); ++i)
                if (ImGui::Selectable(describe(targets[i], i).c_str(), i == saveTarget_))
                    saveTarget_ = i;
            ImGui::EndCombo();
        }
    }

    const auto& components = object.Components();
    for (size_t c = 0; c < components.size(); ++c) {
        Component& component = *components[c];
        // Two components of one type would have equal headers and field ids; the index keeps them
        // apart.
        ImGui::PushID(static_cast<int>(c));
        const std::string header = component.TypeName() + (component.Enabled() ? "" : " (disabled)");
        if (ImGui::CollapsingHeader(header.c_str(), c == 0 ? 0 : ImGuiTreeNodeFlags_DefaultOpen)) {
            const Fields fields = FieldsOf(component);
            if (fields.Count() == 0)
                ImGui::TextDisabled("no fields");
            // Names in a column of their own, cut where the values begin; the values fill the rest.
            if (fields.Count() > 0 && ImGui::BeginTable("fields", 2, ImGuiTableFlags_SizingStretchProp)) {
                ImGui::TableSetupColumn("name", ImGuiTableColumnFlags_WidthStretch, 0.4f);
                ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch, 0.6f);
                int index = 0;
                for (const Field& field : fields.List())
                    BuildField(component, field, index++);
                ImGui::EndTable();
            }
        }
        ImGui::PopID();
    }
}

// Sends one edited value to the model and remembers the widget it came from. With `continuing`
// set, a commit from the same item as the one before extends the last history entry, so a drag
// from 1 to 5 over many frames is one undo step. It asks ImGui for the last item, so call it right
// after the widget.
void Inspector::Commit(Component& component, const Field& field, const json& value, bool continuing) {
    std::string error;
    const bool extend = continuing && mergeItem_ == ImGui::GetItemID();
    if (!Model().SetField(component, field.name, value, error, extend))
        status_ = error;
    mergeItem_ = ImGui::GetItemID();
}

void Inspector::BuildField(Component& component, const Field& field, int index) {
    InspectorModel& model = Model();
    // The editing widgets below are all labelled "##v", so this index is what tells a component's
    // fields apart.
    ImGui::PushID(index);
    const std::string name(field.name);
    json value;
    // Reading can throw. The row then shows the message in place of a widget, and the fields after
    // it are still drawn.
    try {
        value = model.ValueOf(component, field.name);
    } catch (const std::exception& e) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(name.c_str());
        ImGui::TableNextColumn();
        ImGui::TextDisabled("%s", e.what());
        ImGui::PopID();
        return;
    }
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(name.c_str());
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", name.c_str());
    ImGui::TableNextColumn();
    ImGui::SetNextItemWidth(-1.f);
    // The threshold of 0 replaces ImGui's default distance, so the first small moves of a drag
    // already count as part of it.
    const bool dragging = ImGui::IsMouseDragging(ImGuiMouseButton_Left, 0.f);
    // Lists, maps, records and events (and a value of an unexpected shape) as their content JSON,
    // applied on Enter.
    const auto asJson = [&] {
        std::string text = value.dump();
        if (ImGui::InputText("##v", &text, ImGuiInputTextFlags_EnterReturnsTrue)) {
            // The last argument turns parse exceptions off: bad text comes back as a discarded
            // value and changes only the status line.
            json parsed = json::parse(text, nullptr, false);
            if (parsed.is_discarded())
                status_ = name + ": that is not JSON.";
            else
                Commit(component, field, parsed, false);
        }
    };
    const auto asInteger = [&] {
        // Null would make the conversion below throw, and 1.5 would be cut to 1, so such values go
        // to the JSON editor.
        if (!value.is_number_integer()) {
            asJson();
            return;
        }
        int64_t n = value.get<int64_t>();
        const int64_t step = 1;
        // A commit that leaves the number as it was adds no undo step, because SetField compares
        // the values before and after.
        if (ImGui::InputScalar("##v", ImGuiDataType_S64, &n, &step, nullptr, "%lld",
                               ImGuiInputTextFlags_EnterReturnsTrue) ||
            ImGui::IsItemDeactivatedAfterEdit())
            Commit(component, field, n, false);
    };
    switch (field.Kind()) {
    case FieldKind::Bool: {
        bool b = value.is_boolean() && value.get<bool>();
        if (ImGui::Checkbox("##v", &b))
            Commit(component, field, b, false);
        break;
    }
    case FieldKind::Enum: {
        const std::span<const std::string_view> names =
            field.ops->enumNames ? field.ops->enumNames() : std::span<const std::string_view>();
        // Without names the number editor takes over, and that one falls back to JSON when the
        // value is no integer.
        if (names.empty() || !value.is_number_integer()) {
            asInteger();
            break;
        }
        // The value is an index into the names. One outside the list, such as 7 with four names,
        // is shown as a number.
        const int64_t current = value.get<int64_t>();
        const std::string shown = current >= 0 && static_cast<size_t>(current) < names.size()
                                      ? std::string(names[static_cast<size_t>(current)])
                                      : std::to_string(current);
        if (ImGui::BeginCombo("##v", shown.c_str())) {
            for (size_t i = 0; i < names.size(); ++i)
                if (ImGui::Selectable(std::string(names[i]).c_str(), static_cast<int64_t>(i) == current))
                    Commit(component, field, static_cast<int64_t>(i), false);
            ImGui::EndCombo();
        }
        break;
    }
    case FieldKind::Integer:
        asInteger();
        break;
    case FieldKind::Float: {
        if (!value.is_number()) {
            asJson();
            break;
        }
        float f = value.get<float>();
        // Equal limits of 0 mean no limits to ImGui.
        if (ImGui::DragFloat("##v", &f, DragSpeed(f), 0.f, 0.f, "%.4g"))
            Commit(component, field, f, dragging);
        break;
    }
    case FieldKind::Vector2:
    case FieldKind::Vector3:
    case FieldKind::Vector4:
    case FieldKind::Quaternion: {
        // The buffer below holds four numbers, so a longer array must not get past this test.
        if (!value.is_array() || value.size() < 2 || value.size() > 4) {
            asJson();
            break;
        }
        float v[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < value.size(); ++i)
            v[i] = value[i].is_number() ? value[i].get<float>() : 0.f;
        // All components share one speed, taken from the largest of the first three and at least
        // 1: (0, 20, 3) moves by 0.2 a pixel, (0, 0, 0) by 0.01.
        const float speed = DragSpeed(std::max({std::abs(v[0]), std::abs(v[1]), std::abs(v[2]), 1.f}));
        const int n = static_cast<int>(value.size());
        if (ImGui::DragScalarN("##v", ImGuiDataType_Float, v, n, speed, nullptr, nullptr, "%.3g")) {
            json out = json::array();
            for (int i = 0; i < n; ++i)
                out.push_back(v[i]);
            Commit(component, field, out, dragging);
        }
        break;
    }
    case FieldKind::Color: {
        if (!value.is_object()) {
            asJson();
            break;
        }
        float c[4];
        // A missing colour channel reads as 0 and a missing alpha as 1, so {"r": 1} opens as
        // opaque red.
        for (int i = 0; i < 4; ++i)
            c[i] = value.value(kChannels[i], i == 3 ? 1.f : 0.f);
        if (ImGui::ColorEdit4("##v", c, ImGuiColorEditFlags_Float | ImGuiColorEditFlags_AlphaBar))
            Commit(component, field, json{{"r", c[0]}, {"g", c[1]}, {"b", c[2]}, {"a", c[3]}}, dragging);
        break;
    }
    case FieldKind::String: {
        std::string text = value.is_string() ? value.get<std::string>() : std::string();
        if (ImGui::InputText("##v", &text, ImGuiInputTextFlags_EnterReturnsTrue))
            Commit(component, field, text, false);
        break;
    }
    case FieldKind::Reference: {
        std::string text = ReferenceText(value);
        // Only Enter commits, so a half-typed path is not looked up.
        if (ImGui::InputTextWithHint("##v", "path in the file, or asset PATH", &text,
                                     ImGuiInputTextFlags_EnterReturnsTrue))
            Commit(component, field, ReferenceValue(text), false);
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("A path of object names in this file (\"Body/Hand\", \"Body#Collider\"),\n"
                              "or \"asset\" and a content path. Enter applies it.");
        break;
    }
    default:
        asJson();
        break;
    }
    ImGui::PopID();
}

ENGINE_COMPONENT(Inspector);

} // namespace engine
