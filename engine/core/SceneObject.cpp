/*
 * Keeps a tree of nodes in which a parent owns its children and a Scene owns its roots, so moving
 * a node means carrying its unique_ptr from one list to another. Each node also stores its own
 * scene_ pointer, which has to be rewritten over the whole subtree when the scene changes. The
 * tree is edited first, then the World is told, and component handlers come last, so they meet a
 * finished structure.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

// The Transform is wired by hand because AddComponent refuses the plain type. It must land in slot
// 0, which ReplaceTransform later overwrites.
SceneObject::SceneObject(std::string name) : name_(std::move(name)) {
    auto transform = std::make_unique<Transform>();
    transform->owner_ = this;
    transform->type_ = &TypeRegistry::Of<Transform>();
    transform_ = transform.get();
    components_.push_back(std::move(transform));
}

// Children and components go without handlers: whatever needed OnDisable/OnDestroy got them in the
// destruction batch before memory is released.
SceneObject::~SceneObject() {
    // Children go first, while this object's components still exist; the implicit order would drop
    // components_ first, as it is declared last.
    children_.clear();
    components_.clear();
}

World* SceneObject::GetWorld() const { return scene_ ? &scene_->GetWorld() : nullptr; }

void SceneObject::SetLayer(int layer) {
    // Settings uses the layer as a bit number in 32-bit collision masks, hence the upper limit of
    // 31.
    if (layer < 0 || layer > 31)
        throw IndexOutOfRangeError("Layer " + std::to_string(layer) + " is outside 0..31.");
    layer_ = layer;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    if (World* world = GetWorld())
        world->RefreshActivation(*this);
}

SceneObject& SceneObject::Child(size_t index) const {
    if (index >= children_.size())
        throw IndexOutOfRangeError("Child index " + std::to_string(index) + " is out of range.");
    return *children_[index];
}

// Goes down one name at a time; empty and "." segments stay where they are, so "Body//Hand" equals
// "Body/Hand" and an empty path gives this object. Among children of the same name the first is
// taken, with no going back to try the second.
SceneObject* SceneObject::Find(const std::string& path) const {
    const SceneObject* current = this;
    size_t start = 0;
    while (current && start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string segment = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!segment.empty() && segment != ".") {
            const SceneObject* next = nullptr;
            for (const auto& child : current->children_)
                if (child->name_ == segment) {
                    next = child.get();
                    break;
                }
            current = next;
        }
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return const_cast<SceneObject*>(current);
}

std::string SceneObject::Path() const { return parent_ ? parent_->Path() + "/" + name_ : name_; }

void SceneObject::AttachChild(std::unique_ptr<SceneObject> child, size_t index) {
    child->parent_ = this;
    // An index past the end appends. Setting scene_ and refreshing activation are left to the
    // caller.
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
}

std::unique_ptr<SceneObject> SceneObject::DetachChild(SceneObject& child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == &child; });
    if (it == children_.end())
        return nullptr;
    // Ownership is moved out before the erase, which would otherwise destroy the child. The
    // subtree still carries its old scene_.
    std::unique_ptr<SceneObject> owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    return owned;
}

void SceneObject::SetSceneRecursive(Scene* scene) {
    Walk([scene](SceneObject& o) { o.scene_ = scene; });
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPosition) {
    if (parent == parent_)
        return;
    // Climbs from the new parent; meeting this object would mean a cycle, a ring of nodes owning
    // each other.
    for (const SceneObject* p = parent; p; p = p->parent_)
        if (p == this) {
            Log::Error("Cannot make an object a child of itself or of its own descendant.", this);
            return;
        }
    // Read before the move, while the old parent is still linked.
    const glm::vec3 worldPosition = transform_->Position();
    const glm::quat worldRotation = transform_->Rotation();
    const glm::vec3 worldScale = transform_->LossyScale();

    std::unique_ptr<SceneObject> self;
    if (parent_) {
        self = parent_->DetachChild(*this);
    } else if (scene_) {
        auto& roots = scene_->roots_;
        auto it = std::find_if(roots.begin(), roots.end(), [&](const auto& r) { return r.get() == this; });
        self = std::move(*it);
        roots.erase(it);
    } else {
        Log::Error("A detached root cannot be reparented; attach it through the World.", this);
        return;
    }
    Scene* targetScene = parent ? parent->scene_ : scene_;
    if (parent)
        parent->AttachChild(std::move(self), parent->children_.size());
    else
        targetScene->roots_.push_back(std::move(self));
    if (targetScene != scene_)
        SetSceneRecursive(targetScene);

    if (keepWorldPosition) {
        transform_->SetPosition(worldPosition);
        transform_->SetRotation(worldRotation);
        // Local scale is world scale over parent scale per axis: 6 under a parent of 2 becomes 3.
        // A zero parent axis gives 0 rather than a division by zero.
        const glm::vec3 parentScale = parent ? parent->transform_->LossyScale() : glm::vec3(1.f);
        transform_->SetLocalScale(glm::vec3(parentScale.x != 0.f ? worldScale.x / parentScale.x : 0.f,
                                            parentScale.y != 0.f ? worldScale.y / parentScale.y : 0.f,
                                            parentScale.z != 0.f ? worldScale.z / parentScale.z : 0.f));
    } else {
        transform_->MarkChanged();
    }

    World* world = GetWorld();
    if (!world)
        return;
    world->TouchStructure();
    world->RefreshActivation(*this);
    // Collected before any call, because a handler may add components or move children and so
    // upset the lists being walked. The whole subtree is told, since its ancestors changed too.
    std::vector<Component*> notified;
    Walk([&](SceneObject& o) {
        for (const auto& c : o.components_)
            if (c->created_ && !c->creationFailed_ && !c->IsMarkedForDestruction())
                notified.push_back(c.get());
    });
    for (Component* c : notified)
        world->Invoke(*c, "OnParentChanged", [c] { c->OnParentChanged(); });
}

size_t SceneObject::SiblingIndex() const {
    // A detached root falls through to its own children_, which cannot contain it, so the result
    // is 0.
    const auto& list = parent_ ? parent_->children_ : scene_ ? scene_->roots_ : children_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this)
            return i;
    return 0;
}

void SceneObject::SetSiblingIndex(size_t index) {
    auto* list = parent_ ? &parent_->children_ : scene_ ? &scene_->roots_ : nullptr;
    if (!list)
        return;
    const size_t current = SiblingIndex();
    std::unique_ptr<SceneObject> self = std::move((*list)[current]);
    list->erase(list->begin() + static_cast<std::ptrdiff_t>(current));
    // Clamped after the removal, so the index is the position in the final list: with A, B, C,
    // moving A to 1 gives B, A, C, and moving it to 9 gives B, C, A.
    index = std::min(index, list->size());
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
    if (World* world = GetWorld())
        world->TouchStructure();
}

// The cast gives the largest size_t, which the clamp turns into the end.
void SceneObject::SetAsLastSibling() { SetSiblingIndex(static_cast<size_t>(-1)); }

Component& SceneObject::AddComponent(const TypeInfo& type) {
    if (type.kind != TypeKind::Component || !type.create)
        throw InvalidCastError("'" + type.name + "' is not a component type that can be created.");
    // Compares the exact type, so derived kinds pass and reach ReplaceTransform below.
    if (type.type == typeid(Transform))
        throw InvalidCastError("An object has exactly one Transform.");
    std::unique_ptr<Object> made = type.create();
    auto* component = dynamic_cast<Component*>(made.get());
    if (!component)
        throw InvalidCastError("'" + type.name + "' did not make a component.");
    // The unique_ptr keeps ownership until the cast has succeeded, so the throw above frees the
    // object.
    made.release();
    component->owner_ = this;
    component->type_ = &type;
    if (auto* transform = dynamic_cast<Transform*>(component))
        return ReplaceTransform(std::unique_ptr<Transform>(transform));
    components_.emplace_back(component);
    // Active in the hierarchy implies a scene, so GetWorld() is not null here.
    if (activeInHierarchy_)
        GetWorld()->CreateComponent(*component);
    return *component;
}

// A kind of Transform (a RectTransform) takes the plain one's place as the first component, keeping the
// local pose, so that everything reaching the object's transform sees the specialised one.
Component& SceneObject::ReplaceTransform(std::unique_ptr<Transform> replacement) {
    if (typeid(*transform_) != typeid(Transform))
        throw InvalidCastError("An object has exactly one Transform; '" + name_ + "' already has a " +
                               transform_->TypeName() + ".");
    replacement->localPosition_ = transform_->localPosition_;
    replacement->localRotation_ = transform_->localRotation_;
    replacement->localScale_ = transform_->localScale_;
    Transform* made = replacement.get();
    // Redirected before slot 0 is overwritten, because that assignment destroys the old Transform.
    // References to the old one taken earlier end there.
    transform_ = made;
    components_[0] = std::move(replacement);
    made->MarkChanged();
    if (activeInHierarchy_) {
        GetWorld()->TouchStructure();
        GetWorld()->CreateComponent(*made);
    }
    return *made;
}

void SceneObject::SendHook(const std::string& name, const Value& arg) {
    if (!activeInHierarchy_ || IsMarkedForDestruction())
        return;
    // A snapshot, as an operation may add components and reallocate components_; those added
    // meanwhile miss this call.
    std::vector<Component*> receivers;
    for (const auto& c : components_)
        if (c->created_ && !c->creationFailed_ && c->type_->FindOperation(name))
            receivers.push_back(c.get());
    World* world = GetWorld();
    for (Component* c : receivers) {
        // Checked again per receiver, since an earlier operation may have deactivated the object
        // or marked a component.
        if (c->IsMarkedForDestruction() || !activeInHierarchy_)
            continue;
        const Operation* op = c->type_->FindOperation(name);
        world->Invoke(*c, name.c_str(), [&] { (*op)(*c, arg); });
    }
}

} // namespace engine
