/*
 * Does the inspector's work on live objects: picking, reading and changing values, undo and redo,
 * and saving to content files. A change goes through Apply, which loads a JSON value into the
 * object with a ContentReader, and then through Push, which adds it to the history and the unsaved
 * list. Undo and Redo run the same Apply with the stored value from before or after the edit. Save
 * ignores those stored values: it reads the live ones for each unsaved key, patches them into the
 * file's JSON and drops the object's entries once the file is written.
 */
#include "engine/devtools/InspectorModel.h"

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/ContentPath.h"
#include "engine/core/ContentReader.h"
#include "engine/core/ContentWriter.h"
#include "engine/core/DetachedContent.h"
#include "engine/core/Errors.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Settings.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace engine {

using nlohmann::json;

namespace {

// Graphics fainter than this only catch presses: picking looks through them.
constexpr float kVisibleAlpha = 0.02f;

// Searching backwards from position 0 can match only at the start, so this is a plain prefix test.
bool IsSceneEntry(const ContentOrigin& origin) {
    return origin.entry.rfind("/objects/", 0) == 0;
}

// Splits at slashes and drops empty parts and ".", so "Body//./Hand" gives Body and Hand, while
// "." gives no segments and stands for the starting object itself. ".." gets no special meaning
// and stays a name.
std::vector<std::string> Segments(const std::string& path) {
    std::vector<std::string> out;
    for (size_t start = 0; start <= path.size();) {
        // Without a further slash the end is cut to the path's length, so the next start lies past
        // it and the loop ends.
        const size_t slash = std::min(path.find('/', start), path.size());
        std::string segment = path.substr(start, slash - start);
        if (!segment.empty() && segment != ".")
            out.push_back(std::move(segment));
        start = slash + 1;
    }
    return out;
}

// Goes down one child per name, beginning at segments[first]. Among children of equal name the
// first is taken without trying the others. With no names left the start object is returned, with
// an unknown name null.
SceneObject* FindBySegments(SceneObject* from, const std::vector<std::string>& segments, size_t first) {
    for (size_t i = first; i < segments.size() && from; ++i) {
        SceneObject* next = nullptr;
        for (const auto& child : from->Children())
            if (child->Name() == segments[i]) {
                next = child.get();
                break;
            }
        from = next;
    }
    return from;
}

// The ray's distance to the box, or a negative number when it misses.
float RayBoxDistance(const Ray& ray, const Bounds& box) {
    // Narrows the stretch of the ray that lies inside the box, axis by axis. From the origin along
    // +z, a box from z 2 to 4 around the axis gives near 2 and far 4, so the distance is 2. A box
    // from -4 to -2 gives far -2 below near 0, a miss.
    float near = 0.f, far = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis) {
        const float d = ray.direction[axis], o = ray.origin[axis];
        // A ray parallel to this pair of faces never crosses them, and dividing by its direction
        // would blow up; it misses unless it starts between them.
        if (std::abs(d) < 1e-9f) {
            if (o < box.min[axis] || o > box.max[axis])
                return -1.f;
            continue;
        }
        float t0 = (box.min[axis] - o) / d, t1 = (box.max[axis] - o) / d;
        if (t0 > t1)
            std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
        if (near > far)
            return -1.f;
    }
    // A ray that starts inside the box returns 0, so callers must count 0 as a hit.
    return near;
}

// "position", "rotation" or "scale" for those fields of the object's own transform, else empty.
std::string TransformKeyOf(const Component& component, std::string_view field) {
    // Compares addresses, so only the owner's own transform qualifies. The name is matched in
    // lower case: "Position" and "position" both give "position".
    if (&component != &component.Owner().GetTransform())
        return {};
    std::string key(field);
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key == "position" || key == "rotation" || key == "scale" ? key : std::string();
}

bool IsTransformKey(const Component& component, std::string_view field) {
    return !TransformKeyOf(component, field).empty();
}

} // namespace

// The interface is asked first, so the view behind it is tried only where no visible graphic was
// hit.
SceneObject* InspectorModel::PickAt(glm::vec2 screenPoint) const {
    if (SceneObject* inInterface = PickInterface(screenPoint))
        return inInterface;
    return PickInView(screenPoint);
}

SceneObject* InspectorModel::PickInterface(glm::vec2 screenPoint) const {
    const EventSystem* events = world_.FindService<EventSystem>();
    if (!events)
        return nullptr;
    // Takes the first hit, in the order RaycastAll gives them, whose object still exists and whose
    // own colour is visible enough.
    for (const RaycastResult& hit : events->RaycastAll(screenPoint))
        if (hit.graphic && hit.object && hit.graphic->GetColor().a >= kVisibleAlpha)
            return hit.object.Get();
    return nullptr;
}

SceneObject* InspectorModel::PickInView(glm::vec2 screenPoint) const {
    const Camera* camera = Camera::main();
    if (!camera)
        return nullptr;
    const Ray ray = camera->ScreenPointToRay(screenPoint);
    // Of the boxes the ray meets, the one with the shortest longest side: the ground, a sky dome or a
    // long line lie behind or around what was pressed, and their boxes hold much of the view.
    SceneObject* nearest = nullptr;
    float smallest = std::numeric_limits<float>::max();
    for (Renderer* renderer : world_.FindAll<Renderer>()) {
        if (!renderer->Enabled() || !renderer->Visible)
            continue;
        const Bounds bounds = renderer->WorldBounds();
        const glm::vec3 size = bounds.Size();
        // A box without size has nothing to press, and one around the ray's origin would be hit by
        // every press.
        if (size == glm::vec3(0.f) || bounds.Contains(ray.origin))
            continue;
        const float longest = std::max({size.x, size.y, size.z});
        // The distance serves only as hit or miss; size decides. A crate with a longest side of 1
        // wins over a ground of 100 even where the ground is nearer. Of equal sizes the first
        // found stays.
        if (longest < smallest && RayBoxDistance(ray, bounds) >= 0.f) {
            smallest = longest;
            nearest = &renderer->Owner();
        }
    }
    return nearest;
}

// Climbs while the parent comes from the same file and returns the topmost such object. It stops
// at a parent from another file or without an origin, and an object without an origin is its own
// root.
const SceneObject* InspectorModel::FileRoot(const SceneObject& object) const {
    const SceneObject* root = &object;
    if (!object.Origin())
        return root;
    const std::string& file = object.Origin()->file;
    while (root->Parent() && root->Parent()->Origin() && root->Parent()->Origin()->file == file)
        root = root->Parent();
    return root;
}

std::string InspectorModel::PathInFile(const SceneObject& object, const SceneObject& target) const {
    const SceneObject* root = FileRoot(object);
    // In a scene file, paths start at the scene's top objects. The target can be named only if its
    // top object belongs to the same scene and the same file; otherwise the empty result says no
    // path exists.
    if (root->Origin() && IsSceneEntry(*root->Origin())) {
        const SceneObject* top = &target;
        while (top->Parent())
            top = top->Parent();
        if (top->GetScene() != root->GetScene() || !top->Origin() ||
            top->Origin()->file != root->Origin()->file)
            return {};
        return target.Path();
    }
    // Elsewhere paths are relative to the file's root. The name is built from the target upwards,
    // "Hand" and then "Body/Hand", until the root is met. The root itself is ".", and a target
    // outside it gives an empty path.
    std::string path;
    for (const SceneObject* at = &target; at; at = at->Parent()) {
        if (at == root)
            return path.empty() ? "." : path;
        path = path.empty() ? at->Name() : at->Name() + "/" + path;
    }
    return {};
}

SceneObject* InspectorModel::FindInFile(const SceneObject& object, const std::string& path) const {
    const SceneObject* root = FileRoot(object);
    const std::vector<std::string> segments = Segments(path);
    // Outside scene files a path counts from the file's root first, the way PathInFile writes it,
    // and "." finds the root. Only when that fails are the scenes searched.
    if (!(root->Origin() && IsSceneEntry(*root->Origin()))) {
        if (SceneObject* found = FindBySegments(const_cast<SceneObject*>(root), segments, 0))
            return found;
    }
    // A scene's path, or a live object's whole path from its root.
    if (segments.empty())
        return nullptr;
    // The first name has to be a scene's top object, and the rest is followed from there. If that
    // fails, the next top object of the same name is tried.
    for (const Scene* scene : world_.Scenes())
        for (const auto& top : scene->Roots())
            if (top->Name() == segments.front())
                if (SceneObject* found = FindBySegments(top.get(), segments, 1))
                    return found;
    return nullptr;
}

// Walks the whole JSON value and turns references by live path into paths the object's own file
// can use. For an object from a file rooted at Door, "Level/Door/Handle#Collider" becomes
// "Handle#Collider".
void InspectorModel::RewriteReferences(const SceneObject& object, json& value) const {
    if (value.is_array()) {
        for (json& item : value)
            RewriteReferences(object, item);
        return;
    }
    if (!value.is_object())
        return;
    // Only an object whose single key is "ref" counts as a reference; a record that has such a key
    // among others is searched like any other.
    if (value.size() == 1 && value.contains("ref") && value["ref"].is_string()) {
        const auto [path, type] = SplitTypeSuffix(value["ref"].get<std::string>());
        std::vector<std::string> segments = Segments(path);
        SceneObject* target = nullptr;
        for (const Scene* scene : world_.Scenes())
            for (const auto& top : scene->Roots())
                if (!target && !segments.empty() && top->Name() == segments.front())
                    target = FindBySegments(top.get(), segments, 1);
        // A path that finds no live object, or one this file cannot name, keeps its text as it
        // was.
        if (target)
            if (const std::string inFile = PathInFile(object, *target); !inFile.empty())
                value["ref"] = type.empty() ? inFile : inFile + "#" + type;
        return;
    }
    for (auto& [key, item] : value.items())
        RewriteReferences(object, item);
}

// Saves the field and rewrites its references, so the result can be shown, put in the history and
// written to the file alike. The const_cast only satisfies FieldsOf. An unknown field throws,
// which BuildField catches and shows.
json InspectorModel::ValueOf(const Component& component, std::string_view field) const {
    const Fields fields = FieldsOf(const_cast<Component&>(component));
    const Field* found = fields.Find(field);
    if (!found)
        throw EngineError(component.TypeName() + " has no field '" + std::string(field) + "'.");
    json value = found->Save();
    RewriteReferences(component.Owner(), value);
    return value;
}

json InspectorModel::ObjectKeyValue(const SceneObject& object, const std::string& key) const {
    if (key == "active")
        return object.ActiveSelf();
    if (key == "layer") {
        const std::string& name = Settings::Of(world_).NameOf(object.Layer());
        // The name is preferred over the number, and Apply accepts both forms.
        return name.empty() ? json(object.Layer()) : json(name);
    }
    throw EngineError("'" + key + "' is not an object key the inspector edits.");
}

// Sets one value on the live object; first edits, undo and redo all pass through here. Content and
// engine errors end as false with their text in `error`, so callers need no catch for these.
bool InspectorModel::Apply(const Edit& edit, const json& value, std::string& error) {
    SceneObject& object = *edit.object;
    ContentReader reader(object.Origin() ? object.Origin()->file : std::string(), &world_);
    reader.SetObjectPath(object.Path());
    // Resolves paths with FindInFile, so a reference that ValueOf made relative to the file finds
    // its object again on undo.
    reader.SetObjectFinder([this, &object](const std::string& path) { return FindInFile(object, path); });
    try {
        if (edit.objectKey) {
            auto scope = reader.EnterField(edit.key);
            if (edit.key == "active") {
                reader.Expect(value.is_boolean(), value, "true or false");
                object.SetActive(value.get<bool>());
            } else if (value.is_string()) {
                object.SetLayer(Settings::Of(world_).IndexOf(value.get<std::string>()));
            } else {
                const int64_t layer = detail::ReadSigned(value, reader, 0, Settings::kLayerCount - 1);
                object.SetLayer(static_cast<int>(layer));
            }
            return true;
        }
        Component& component = *edit.component;
        if (IsTransformKey(component, edit.key)) {
            // Through the transform's setters, so world poses and what follows them update.
            Transform& transform = object.GetTransform();
            auto scope = reader.EnterField(edit.key);
            const std::string key = TransformKeyOf(component, edit.key);
            if (key == "rotation") {
                glm::quat rotation;
                FieldOpsFor<glm::quat>().load(&rotation, value, reader);
                transform.SetLocalRotation(rotation);
            } else {
                glm::vec3 vector;
                FieldOpsFor<glm::vec3>().load(&vector, value, reader);
                key == "position" ? transform.SetLocalPosition(vector) : transform.SetLocalScale(vector);
            }
            return true;
        }
        const Fields fields = FieldsOf(component);
        const Field* field = fields.Find(edit.key);
        if (!field) {
            error = component.TypeName() + " has no field '" + edit.key + "'.";
            return false;
        }
        // Kept so that a value refused by Load or by the component's Validate can be taken back.
        // The old value is loaded again before the error goes on to the outer catch.
        const json before = field->Save();
        reader.SetDetail("in component " + component.TypeName());
        try {
            field->Load(value, reader);
            component.Validate(reader);
        } catch (const ContentError&) {
            field->Load(before, reader);
            throw;
        }
        return true;
    } catch (const ContentError& e) {
        error = e.what();
    } catch (const EngineError& e) {
        error = e.what();
    }
    return false;
}

void InspectorModel::Push(Edit edit, bool extendLast) {
    // Entries from the cursor on are undone edits; a new edit drops them, so they cannot be redone
    // on top of it.
    history_.resize(cursor_);
    if (extendLast && !history_.empty()) {
        Edit& last = history_.back();
        if (!last.objectKey && last.component.Get() == edit.component.Get() && last.key == edit.key) {
            // Keeps the old `before` and takes the new `after`: a drag over 1, 2 and 3 ends as one
            // entry from 1 to 3, and undo returns to 1.
            last.after = std::move(edit.after);
            MarkUnsaved(last);
            return;
        }
    }
    // Has to come before the move below, which empties the edit.
    MarkUnsaved(edit);
    history_.push_back(std::move(edit));
    cursor_ = history_.size();
}

// Notes that a key differs from its file, once per object, component and key. No value is stored,
// since Save reads the live one. Entries whose object is gone are dropped on the way.
void InspectorModel::MarkUnsaved(const Edit& edit) {
    std::erase_if(unsaved_, [](const Unsaved& u) { return !u.object; });
    for (const Unsaved& u : unsaved_)
        if (u.object.Get() == edit.object.Get() && u.component.Get() == edit.component.Get() &&
            u.key == edit.key)
            return;
    unsaved_.push_back({edit.object, edit.component, edit.key, edit.objectKey});
}

bool InspectorModel::SetField(Component& component, std::string_view field, const json& value,
                              std::string& error, bool extendLast) {
    Edit edit{
        Ref<SceneObject>(&component.Owner()), Ref<Component>(&component), std::string(field), {}, {}, false};
    if (IsTransformKey(component, field)) {
        edit.before = FieldsOf(component).Find(field)->Save();
    } else {
        if (!FieldsOf(component).Find(field)) {
            error = component.TypeName() + " has no field '" + std::string(field) + "'.";
            return false;
        }
        edit.before = ValueOf(component, field);
    }
    if (!Apply(edit, value, error))
        return false;
    // Read back instead of taking `value`, because loading may store it in another form, for
    // example rounded to a float. If nothing changed, the call succeeds without a history entry.
    edit.after = ValueOf(component, field);
    if (edit.after == edit.before)
        return true;
    Push(std::move(edit), extendLast);
    return true;
}

bool InspectorModel::SetActive(SceneObject& object, bool active) {
    if (object.ActiveSelf() == active)
        return true;
    Edit edit{Ref<SceneObject>(&object), {}, "active", object.ActiveSelf(), active, true};
    std::string ignored;
    if (!Apply(edit, edit.after, ignored))
        return false;
    Push(std::move(edit));
    return true;
}

bool InspectorModel::SetLayer(SceneObject& object, int layer) {
    // Setting the present layer succeeds without an edit, while a number out of range is refused
    // with false.
    if (object.Layer() == layer || layer < 0 || layer >= Settings::kLayerCount)
        return object.Layer() == layer;
    Edit edit{Ref<SceneObject>(&object), {}, "layer", object.Layer(), layer, true};
    std::string ignored;
    if (!Apply(edit, edit.after, ignored))
        return false;
    Push(std::move(edit));
    return true;
}

// The cursor counts the edits in force, so the one before it is undone: with three edits and
// cursor 3, entry 2 is taken back and the cursor becomes 2. Entries whose object or component is
// gone, or that fail to apply, are passed over.
bool InspectorModel::Undo() {
    while (cursor_ > 0) {
        const Edit& edit = history_[--cursor_];
        std::string ignored;
        if (!edit.object || (!edit.objectKey && !edit.component))
            continue;
        if (Apply(edit, edit.before, ignored)) {
            // The edit may have been saved since, and taking it back makes the object differ from
            // its file again.
            MarkUnsaved(edit);
            return true;
        }
    }
    return false;
}

// Mirrors Undo: applies the entry at the cursor and then moves past it, so cursor 2 redoes entry 2
// and becomes 3.
bool InspectorModel::Redo() {
    while (cursor_ < history_.size()) {
        const Edit& edit = history_[cursor_++];
        std::string ignored;
        if (!edit.object || (!edit.objectKey && !edit.component))
            continue;
        if (Apply(edit, edit.after, ignored)) {
            MarkUnsaved(edit);
            return true;
        }
    }
    return false;
}

bool InspectorModel::HasUnsavedEdits(const SceneObject& object) const {
    return std::any_of(unsaved_.begin(), unsaved_.end(),
                       [&](const Unsaved& u) { return u.object.Get() == &object; });
}

std::vector<ContentPatch::Target> InspectorModel::SaveTargets(const SceneObject& object) const {
    return ContentPatch::TargetsOf(world_, object);
}

bool InspectorModel::Save(SceneObject& object, size_t targetIndex, std::string& message) {
    // A copy of the object's entries, without those whose component is gone, as they have no live
    // value left to write.
    std::vector<Unsaved> written;
    for (const Unsaved& u : unsaved_)
        if (u.object.Get() == &object && (u.component || u.objectKey))
            written.push_back(u);
    // Nothing to write counts as success, so the file is not touched.
    if (written.empty()) {
        message = "'" + object.Name() + "' has no unsaved edits.";
        return true;
    }
    try {
        const std::vector<ContentPatch::Target> targets = SaveTargets(object);
        if (targets.empty()) {
            message = "'" + object.Name() + "' was made at run time: no content file holds it.";
            return false;
        }
        if (targetIndex >= targets.size()) {
            message =
                "'" + object.Name() + "' can be saved to " + std::to_string(targets.size()) + " files only.";
            return false;
        }
        const ContentPatch::Target& target = targets[targetIndex];
        const std::string& file = target.origin.file;
        const std::filesystem::path path = ContentPath::File(world_.ContentDirOf(file), file);
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            message = "The content file '" + file + "' cannot be read.";
            return false;
        }
        std::stringstream writtenText;
        writtenText << in.rdbuf();
        // Read in order, so the file keeps its keys where they were.
        nlohmann::ordered_json document = nlohmann::ordered_json::parse(writtenText.str(), nullptr, false);
        if (document.is_discarded()) {
            message = "Not saved: " + file + " is not valid JSON any more.";
            Log::Error(message);
            return false;
        }
        // Patches only the edited keys into the parsed file, with the values the object has now,
        // so several edits of one key are written once.
        for (const Unsaved& u : written) {
            if (!u.objectKey)
                ContentPatch::SetField(world_, document, target, object, *u.component, u.key,
                                       ContentWriter::InContentOrder(ValueOf(*u.component, u.key)));
            else
                ContentPatch::SetObjectKey(document, target, u.key,
                                           ContentWriter::InContentOrder(ObjectKeyValue(object, u.key)));
        }
        // The text must load before it replaces the file.
        const std::string text = ContentWriter::Format(document);
        // Throws when the patched text does not load; the catch below then reports it, and the
        // file on disk stays as it was.
        DetachedContent::Load(world_, file, text);
        ContentWriter::WriteFile(path, document);
        RefreshLoaded(file);
        // Runs only after the write, so a failed save keeps its edits listed and can be tried
        // again. Entries of objects that are gone go too.
        std::erase_if(unsaved_, [&](const Unsaved& u) { return !u.object || u.object.Get() == &object; });
        message = "Saved " + std::to_string(written.size()) + (written.size() == 1 ? " edit" : " edits") +
                  " of '" + object.Name() + "' to " + file + ContentPath::kExtension + ".";
        Log::Info(message);
        return true;
    } catch (const ContentError& e) {
        message = std::string("Not saved: ") + e.what();
    } catch (const EngineError& e) {
        message = std::string("Not saved: ") + e.what();
    }
    Log::Error(message);
    return false;
}

bool InspectorModel::SaveAll(std::string& message) {
    // Gathered before saving, because Save removes entries from the unsaved list while it would
    // still be read. Each object is listed once, however many edits it has.
    std::vector<Ref<SceneObject>> objects;
    for (const Unsaved& u : unsaved_)
        if (u.object && std::none_of(objects.begin(), objects.end(),
                                     [&](const Ref<SceneObject>& o) { return o.Get() == u.object.Get(); }))
            objects.push_back(u.object);
    bool all = true;
    std::string messages;
    for (const Ref<SceneObject>& object : objects) {
        std::string one;
        // Uses the first save target, whatever the window has chosen. Save stands on the right of
        // &=, so it runs for the remaining objects even after one has failed.
        all &= Save(*object, 0, one);
        messages += (messages.empty() ? "" : "\n") + one;
    }
    message = objects.empty() ? "Nothing to save." : messages;
    return all;
}

// Brings the copy held by Assets up to date with the file just written. A failed reload is only
// logged, since the save itself has already succeeded.
void InspectorModel::RefreshLoaded(const std::string& file) {
    Assets& assets = Assets::Of(world_);
    if (!assets.IsLoaded(file))
        return;
    try {
        assets.Reload(file);
    } catch (const ContentError& e) {
        Log::Error(std::string("Saved, but the loaded copy kept the old content: ") + e.what());
    }
}

} // namespace engine
