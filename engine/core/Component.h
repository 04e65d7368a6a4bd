#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Subscription.h"
#include "engine/core/TypeRegistry.h"

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class SceneObject;
class Transform;
class Fields;
class ContentReader;
class Collider;
struct Collision;
class World;

// A behaviour attached to a SceneObject. The engine calls its handlers; each runs synchronously inside
// the call that causes it, in the order documented in ARCHITECTURE.md. Handlers are public so that the
// engine can tell at compile time which ones a type overrides.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& Owner() const { return *owner_; }
    Transform& GetTransform() const;
    const std::string& Name() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and created.
    bool IsActiveAndEnabled() const { return enabledState_; }
    // OnCreate has run (or is running): named hooks reach the component from then on.
    bool IsCreated() const { return created_; }
    // OnCreate threw: the component is left disabled for good, and no handler, hook or event entry
    // reaches it again, since its state is whatever the exception left half made.
    bool CreationFailed() const { return creationFailed_; }
    // Routines may start from OnCreate on: created, enabled, on an active object and not marked.
    bool CanRunRoutines() const;

    const TypeInfo& Type() const { return *type_; }
    std::string TypeName() const override { return type_ ? type_->name : Object::TypeName(); }
    std::string DescribeForLog() const override;

    // Runs when the component has loaded its fields from content, before any handler: checks them
    // against each other and reports a problem with reader.Fail, which fails the load as a content error.
    virtual void Validate(ContentReader& reader) {}

    // Lifecycle.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnFirstFrame() {}
    // Frame handlers.
    virtual void OnPhysicsStep() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    // Contacts, delivered after each physics step.
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionStay(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}
    // Notifications.
    virtual void OnParentChanged() {}
    virtual void OnRectDimensionsChanged() {}
    virtual void OnApplicationQuit() {}

    // The persisted fields, one list for loading, cloning, saving and inspecting.
    virtual void Reflect(Fields& fields) {}

    // Runs the routine at once up to its first wait. On a component that is not active and enabled it
    // starts nothing and returns an empty handle.
    RoutineHandle StartRoutine(Routine routine);
    // Stopping an ended or empty routine does nothing.
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Subscribes `fn` to `source` (an Event, a Callbacks list, or anything else with Subscribe) until
    // the component is next disabled or is destroyed, whichever comes first; the engine ends it just
    // before OnDisable, as it ends routines. Listening from OnEnable needs no OnDisable at all.
    template <class Source, class F> void Listen(Source&& source, F&& fn) {
        listening_.push_back(source.Subscribe(std::forward<F>(fn)));
    }

    template <class T> T* GetComponent() const;

private:
    friend class SceneObject;
    friend class World;
    friend class RoutineScheduler;
    friend class TemplateMerge;

    SceneObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false; // OnCreate has run
    bool creationFailed_ = false;
    bool enabledState_ = false; // OnEnable ran without a matching OnDisable yet
    bool firstFramePending_ = false;
    bool firstFrameDone_ = false;
    bool destroyHandled_ = false; // the end-of-frame destruction ran its handlers
    std::vector<uint64_t> routines_;
    std::vector<Subscription> listening_;
};

namespace detail {
// A type overrides a handler when its member pointer no longer names Component's; a handler made
// inaccessible by the derived type is assumed overridden.
#define ENGINE_HANDLER_PROBE(NAME, BIT)                                                                      \
    if constexpr (requires { &T::NAME; }) {                                                                  \
        if constexpr (!std::is_same_v<decltype(&T::NAME), decltype(&Component::NAME)>)                       \
            bits |= BIT;                                                                                     \
    } else {                                                                                                 \
        bits |= BIT;                                                                                         \
    }
template <class T> constexpr uint32_t ComputeHandlerBits() {
    uint32_t bits = 0;
    ENGINE_HANDLER_PROBE(OnFirstFrame, kHandlesFirstFrame)
    ENGINE_HANDLER_PROBE(OnUpdate, kHandlesUpdate)
    ENGINE_HANDLER_PROBE(OnLateUpdate, kHandlesLateUpdate)
    ENGINE_HANDLER_PROBE(OnPhysicsStep, kHandlesPhysicsStep)
    ENGINE_HANDLER_PROBE(OnApplicationQuit, kHandlesApplicationQuit)
    ENGINE_HANDLER_PROBE(OnTriggerEnter, kHandlesContacts)
    ENGINE_HANDLER_PROBE(OnTriggerExit, kHandlesContacts)
    ENGINE_HANDLER_PROBE(OnCollisionEnter, kHandlesContacts)
    ENGINE_HANDLER_PROBE(OnCollisionStay, kHandlesContacts)
    ENGINE_HANDLER_PROBE(OnCollisionExit, kHandlesContacts)
    return bits;
}
#undef ENGINE_HANDLER_PROBE
} // namespace detail

template <class T> uint32_t HandlerBitsOf() {
    return detail::ComputeHandlerBits<T>();
}

} // namespace engine

#include "engine/core/SceneObject.h"

template <class T> T* engine::Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

inline bool engine::Component::CanRunRoutines() const {
    return created_ && enabled_ && owner_ && owner_->ActiveInHierarchy() && !IsMarkedForDestruction() &&
           !owner_->IsMarkedForDestruction();
}

template <class I, class F> bool engine::SceneObject::SendUpward(F&& fn) {
    for (SceneObject* o = this; o; o = o->parent_) {
        if (!o->activeInHierarchy_ || o->IsMarkedForDestruction())
            continue;
        std::vector<I*> receivers;
        for (const auto& c : o->components_)
            if (c->IsActiveAndEnabled() && !c->IsMarkedForDestruction())
                if (auto* i = dynamic_cast<I*>(c.get()))
                    receivers.push_back(i);
        if (receivers.empty())
            continue;
        for (I* i : receivers)
            fn(*i);
        return true;
    }
    return false;
}
