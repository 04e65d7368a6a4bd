#pragma once

#include "engine/core/ContentPatch.h"
#include "engine/core/Ref.h"

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class SceneObject;
class World;

// What the inspector does, apart from how it is drawn: the selection, picking, live edits of objects
// and of their components' reflected fields with undo and redo, and saving the edits back to the
// content file an object came from. Edits are written as content writes them (JSON, as Field::Save
// gives a value), so a live edit and a saved one read the same way.
class InspectorModel {
public:
    explicit InspectorModel(World& world) : world_(world) {}

    // An object key ("active", "layer") or a component's field, with the values before and after.
    struct Edit {
        Ref<SceneObject> object;
        Ref<Component> component; // empty for an object key
        std::string key;
        nlohmann::json before, after;
        bool objectKey = false;
    };

    void Select(SceneObject* object) { selected_ = Ref<SceneObject>(object); }
    SceneObject* Selected() const { return selected_.Get(); }

    // What lies under a screen point (pixels from the bottom-left): the top-most interface graphic that
    // shows something (an invisible press catcher is looked through), else the renderer whose world
    // bounds the main camera's ray meets with the shortest longest side; nullptr when nothing is there.
    SceneObject* PickAt(glm::vec2 screenPoint) const;
    SceneObject* PickInterface(glm::vec2 screenPoint) const;
    SceneObject* PickInView(glm::vec2 screenPoint) const;

    // Apply at once and go on the undo stack (clearing what could be redone). A value the field does
    // not take leaves everything as it was and gives the content error's message in `error`.
    // `extendLast`: a drag going on, which stays one edit on the stack while it changes the same field.
    bool SetField(Component& component, std::string_view field, const nlohmann::json& value,
                  std::string& error, bool extendLast = false);
    bool SetActive(SceneObject& object, bool active);
    bool SetLayer(SceneObject& object, int layer);

    bool CanUndo() const { return cursor_ > 0; }
    bool CanRedo() const { return cursor_ < history_.size(); }
    // An edit whose object or component is gone is skipped. False when there was nothing to do.
    bool Undo();
    bool Redo();
    const std::vector<Edit>& History() const { return history_; }

    // A field's value as content writes it; a reference names objects by the path its file uses.
    nlohmann::json ValueOf(const Component& component, std::string_view field) const;
    // The path by which `object`'s file names `target` ("." for a prefab file's root); empty when the
    // target is outside that file.
    std::string PathInFile(const SceneObject& object, const SceneObject& target) const;

    // Objects with edits not yet saved.
    bool HasUnsavedEdits(const SceneObject& object) const;
    size_t UnsavedCount() const { return unsaved_.size(); }
    // The files `object`'s edits can go to: the one it came from first (as overrides when it came with
    // a prefab instance), then the prefabs defining it. Empty for an object made at run time.
    std::vector<ContentPatch::Target> SaveTargets(const SceneObject& object) const;
    // Writes the object's unsaved edits into the file of SaveTargets(object)[target], keeping the rest
    // of the file as written, after checking that the new text loads; the World's copy of a prefab
    // file, and of the prefabs nesting it, is reloaded too, so the next clone of them has the edits. On
    // failure nothing is written and `message` says why; on success it names the file.
    bool Save(SceneObject& object, size_t target, std::string& message);
    // Every object's unsaved edits, each to the file it came from.
    bool SaveAll(std::string& message);

private:
    struct Unsaved {
        Ref<SceneObject> object;
        Ref<Component> component;
        std::string key;
        bool objectKey = false;
    };
    bool Apply(const Edit& edit, const nlohmann::json& value, std::string& error);
    void Push(Edit edit, bool extendLast = false);
    void MarkUnsaved(const Edit& edit);
    nlohmann::json ObjectKeyValue(const SceneObject& object, const std::string& key) const;
    // The object highest up whose entry is in the same file as `object`'s.
    const SceneObject* FileRoot(const SceneObject& object) const;
    SceneObject* FindInFile(const SceneObject& object, const std::string& path) const;
    void RewriteReferences(const SceneObject& object, nlohmann::json& value) const;
    // The World's copy of a saved prefab or template takes the new text, and so does every loaded
    // prefab that nests it, so the next clone of any of them (the next level built) has the edits.
    void RefreshLoaded(const std::string& file);

    World& world_;
    Ref<SceneObject> selected_;
    std::vector<Edit> history_;
    size_t cursor_ = 0; // edits before it are done, those from it on undone
    std::vector<Unsaved> unsaved_;
};

} // namespace engine
