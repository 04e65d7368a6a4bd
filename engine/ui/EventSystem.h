#pragma once

#include "engine/core/World.h"
#include "engine/core/WorldSystem.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/PointerEventData.h"

#include <map>
#include <optional>
#include <vector>

namespace engine {

// Routes the frame's pointers (the mouse's left button as pointer -1, each finger by its id) to the
// interface in the input step. A press sends pointer-down to the first handler up the chain from the
// top-most graphic hit, then initialise-potential-drag to the object that would take the drag; moving
// past the drag threshold sends begin-drag, and every frame it moves, drag; a release sends pointer-up
// to the pressed object, click when released over what was pressed, and end-drag. Once a drag that
// another object takes begins, the pressed object gets its pointer-up and no click. Enter and exit
// follow the object under each pointer. A turn of the mouse wheel sends scroll to the first handler up
// the chain from what is under the mouse. Everything is sent synchronously. The canvases are ray cast at
// most once per pointer and frame, and the events of that frame all see that one result.
class EventSystem final : public WorldSystem {
public:
    static constexpr int kFrameOrder = SystemOrder::EventSystem;

    // Pixels a pointer moves from its press before a drag begins.
    float DragThreshold = 10.f;
    bool Enabled = true;

    // Which graphics a ray cast meets: those that take presses (raycast targets not blocked by a canvas
    // group), or every graphic drawn there (what a developer's picking wants: a look-through decoration
    // is still something to pick).
    enum class RaycastScope { PressTargets, AllGraphics };
    // The graphics under the screen point that ray casts can hit, top-most first: overlay canvases
    // over world-space ones, higher sorting order first, later in hierarchy order first.
    std::vector<RaycastResult> RaycastAll(glm::vec2 screenPoint,
                                          RaycastScope scope = RaycastScope::PressTargets) const;
    // A record for sending events by hand.
    PointerEventData MakeEventData(int pointerId = -1) const;
    // The pointer's record while it is down (nullptr otherwise; the mouse's also while it hovers).
    const PointerEventData* Pointer(int pointerId) const;
    bool IsPointerOverUi(glm::vec2 screenPoint) const { return !RaycastAll(screenPoint).empty(); }

    // The first active object from `from` upward with an enabled component implementing I.
    template <class I> static SceneObject* FindHandler(SceneObject* from);
    // Sends the event to every enabled component implementing I on that object only.
    template <class I> static bool Execute(SceneObject* target, PointerEventData& eventData);
    // Sends the event to the first object up the chain that handles it; returns that object.
    template <class I> static SceneObject* Send(SceneObject* from, PointerEventData& eventData);

    void OnInput(World& world) override;

private:
    struct PointerState {
        PointerEventData data;
        bool pressed = false;
        bool seen = false;
        std::optional<RaycastResult> hit; // what is under the pointer this frame, once asked
    };

    void Press(PointerState& state, glm::vec2 position);
    void Move(PointerState& state, glm::vec2 position, bool hover);
    void Release(PointerState& state, glm::vec2 position, bool canceled);
    void Scroll(PointerState& mouse, glm::vec2 notches);
    void UpdateEnter(PointerEventData& data, SceneObject* over);
    const RaycastResult& HitUnder(PointerState& state) const;

    std::map<int, PointerState> pointers_;
};

namespace detail {
template <class I> bool HandlesNow(const SceneObject& o) {
    if (!o.ActiveInHierarchy() || o.IsMarkedForDestruction())
        return false;
    for (const auto& c : o.Components())
        if (c->IsActiveAndEnabled() && !c->IsMarkedForDestruction() && dynamic_cast<I*>(c.get()))
            return true;
    return false;
}
} // namespace detail

template <class I> SceneObject* EventSystem::FindHandler(SceneObject* from) {
    for (SceneObject* o = from; o; o = o->Parent())
        if (detail::HandlesNow<I>(*o))
            return o;
    return nullptr;
}

template <class I> bool EventSystem::Execute(SceneObject* target, PointerEventData& eventData) {
    if (!target || !detail::HandlesNow<I>(*target))
        return false;
    std::vector<Component*> receivers;
    for (const auto& c : target->Components())
        if (c->IsActiveAndEnabled() && !c->IsMarkedForDestruction() && dynamic_cast<I*>(c.get()))
            receivers.push_back(c.get());
    World* world = World::CurrentOrNull();
    for (Component* c : receivers) {
        if (!c->IsActiveAndEnabled() || c->IsMarkedForDestruction())
            continue;
        auto call = [&] { Dispatch(*dynamic_cast<I*>(c), eventData); };
        if (world)
            world->Invoke(*c, HandlerName<I>(), call);
        else
            call();
    }
    return true;
}

template <class I> SceneObject* EventSystem::Send(SceneObject* from, PointerEventData& eventData) {
    SceneObject* handler = FindHandler<I>(from);
    if (handler)
        Execute<I>(handler, eventData);
    return handler;
}

} // namespace engine
