#pragma once

#include "engine/core/ContentOrigin.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Value.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;
class Scene;
class Transform;
class World;

// A node of a scene: a name, a tag, a layer, active flags, a Transform (always its first component)
// and more components; it owns its children and its components.
class SceneObject : public Object {
public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer);
    // Looks the name up in the layer table of content/settings.json; an unknown name throws MissingKeyError.
    void SetLayer(const std::string& layerName);

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& GetTransform() const { return *transform_; }
    Scene* GetScene() const { return scene_; }
    SceneObject* Parent() const { return parent_; }
    size_t ChildCount() const { return children_.size(); }
    SceneObject& Child(size_t index) const;
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }
    // Finds a descendant by a path of child names ("Body/Hand"); nullptr when there is none.
    SceneObject* Find(const std::string& path) const;
    // The names from the root down to this object ("Level/Body/Hand").
    std::string Path() const;

    // The content file entry this object was built from; nullptr for one made at run time. Clones
    // share their original's.
    const ContentOrigin* Origin() const { return origin_.get(); }
    void SetOrigin(std::shared_ptr<const ContentOrigin> origin) { origin_ = std::move(origin); }
    const std::shared_ptr<const ContentOrigin>& SharedOrigin() const { return origin_; }

    // Reparents under `parent` (nullptr: a root of the same scene), as the last child.
    void SetParent(SceneObject* parent, bool keepWorldPosition = true);
    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }

    // Components. AddComponent runs OnCreate and OnEnable before returning when the object is active.
    // A type derived from Transform replaces the plain Transform in place, keeping its local pose.
    template <class T> T& AddComponent() { return static_cast<T&>(AddComponent(TypeRegistry::Of<T>())); }
    Component& AddComponent(const TypeInfo& type);
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    // Pre-order over the subtree, this object first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its parents upward.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

    // Calls the operation of that name on every component that declares it, in component order, while
    // the object is active in the hierarchy and not marked for destruction.
    void SendHook(const std::string& name, const Value& arg = {});
    // Calls `fn` on every enabled component implementing I on the first active object, from this one
    // upward, that has one. Returns whether such an object was found.
    template <class I, class F> bool SendUpward(F&& fn);

    std::string DescribeForLog() const override { return "'" + name_ + "'"; }
    std::string TypeName() const override { return "SceneObject"; }

    // Pre-order walk of the subtree: this object, then each child's subtree.
    template <class F> void Walk(F&& fn) {
        fn(*this);
        for (size_t i = 0; i < children_.size(); ++i)
            children_[i]->Walk(fn);
    }
    template <class F> void Walk(F&& fn) const {
        fn(*this);
        for (size_t i = 0; i < children_.size(); ++i)
            static_cast<const SceneObject&>(*children_[i]).Walk(fn);
    }

private:
    friend class Scene;
    friend class World;
    friend class Transform;
    friend class Cloner;
    friend class TemplateMerge;

    void AttachChild(std::unique_ptr<SceneObject> child, size_t index);
    std::unique_ptr<SceneObject> DetachChild(SceneObject& child);
    void SetSceneRecursive(Scene* scene);
    Component& ReplaceTransform(std::unique_ptr<Transform> replacement);
    World* GetWorld() const;

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false; // true only inside a scene
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<const ContentOrigin> origin_;
};

template <class T> T* SceneObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()))
            return t;
    return nullptr;
}

template <class T> std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()))
            out.push_back(t);
    return out;
}

template <class T> T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_)
        return nullptr;
    if (T* t = GetComponent<T>())
        return t;
    for (const auto& child : children_)
        if (T* t = child->GetComponentInChildren<T>(includeInactive))
            return t;
    return nullptr;
}

template <class T> std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    Walk([&](const SceneObject& o) {
        if (!includeInactive && !o.activeInHierarchy_)
            return;
        for (const auto& c : o.components_)
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
    });
    return out;
}

template <class T> T* SceneObject::GetComponentInParent(bool includeInactive) const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (includeInactive || o->activeInHierarchy_)
            if (T* t = o->GetComponent<T>())
                return t;
    return nullptr;
}

template <class T> std::vector<T*> SceneObject::GetComponentsInParent(bool includeInactive) const {
    std::vector<T*> out;
    for (const SceneObject* o = this; o; o = o->parent_)
        if (includeInactive || o->activeInHierarchy_)
            for (T* t : o->GetComponents<T>())
                out.push_back(t);
    return out;
}

} // namespace engine
