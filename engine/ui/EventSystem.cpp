/*
 * Turns the mouse, the wheel and the touches of a frame into pointer events for objects of the
 * interface. OnInput keeps a state for each pointer, under -1 for the mouse and the finger id for
 * a touch, and steers it through Press, Move and Release. Those share one PointerEventData for the
 * pointer and take the object under it from HitUnder, which casts at most once a frame for each
 * pointer. What Press stores decides who gets the drag, the up and the click, until Release clears
 * it.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/PointerBlockers.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

std::vector<RaycastResult> EventSystem::RaycastAll(glm::vec2 screenPoint, RaycastScope scope) const {
    std::vector<RaycastResult> hits;
    World* world = World::CurrentOrNull();
    if (!world)
        return hits;
    CanvasSystem* canvases = world->FindService<CanvasSystem>();
    if (!canvases)
        return hits;
    // Fitted here as well as in the layout step, so a cast made after the screen changed but
    // before the layout tests overlays at their new size.
    canvases->FitCanvases(*world);
    std::vector<Canvas*> roots = canvases->RootCanvasesInDrawOrder(*world);
    // Draw order is walked backwards, canvases and then their graphics, so hits run from front to
    // back and the first is what the pointer touches. Distance is recorded but does not sort them.
    for (auto canvas = roots.rbegin(); canvas != roots.rend(); ++canvas) {
        Camera* camera = (*canvas)->EventCamera();
        if ((*canvas)->RenderMode == CanvasRenderMode::WorldSpace && !camera)
            continue;
        std::vector<CanvasSystem::DrawItem> items = canvases->GraphicsOf(**canvas);
        for (auto item = items.rbegin(); item != items.rend(); ++item) {
            const Graphic& g = *item->graphic;
            const bool pressable = g.RaycastTarget && CanvasGroup::BlocksRaycastsAt(g.Owner());
            if ((scope == RaycastScope::PressTargets && !pressable) || !g.HitTest(screenPoint, camera))
                continue;
            // What a mask hides cannot be touched either.
            if ((*canvas)->RenderMode == CanvasRenderMode::ScreenSpaceOverlay && item->clip &&
                !item->clip->Contains(screenPoint))
                continue;
            const RectTransform& rect = g.GetRectTransform();
            glm::vec2 local(0.f);
            rect.ScreenPointToLocalPoint(screenPoint, camera, local);
            RaycastResult hit;
            hit.object = Ref<SceneObject>(&g.Owner());
            hit.graphic = Ref<Graphic>(const_cast<Graphic*>(&g));
            hit.canvas = Ref<Canvas>(*canvas);
            hit.camera = camera;
            hit.screenPosition = screenPoint;
            hit.worldPosition = rect.TransformPoint(glm::vec3(local, 0.f));
            hit.distance = camera ? glm::length(hit.worldPosition - camera->GetTransform().Position()) : 0.f;
            hit.index = static_cast<int>(hits.size());
            hits.push_back(hit);
        }
    }
    return hits;
}

PointerEventData EventSystem::MakeEventData(int pointerId) const {
    PointerEventData data;
    data.pointerId = pointerId;
    return data;
}

// Null for an id with no state. The pointer is good only while the entry lives; OnInput erases a
// finger's entry once it is up.
const PointerEventData* EventSystem::Pointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second.data;
}

const RaycastResult& EventSystem::HitUnder(PointerState& state) const {
    // Casts at the position already in state.data, so callers must set that first. A miss is kept
    // too, as a result with no object, and is not cast again until OnInput resets it.
    if (!state.hit) {
        std::vector<RaycastResult> hits = RaycastAll(state.data.position);
        state.hit = hits.empty() ? RaycastResult{} : hits.front();
    }
    return *state.hit;
}

void EventSystem::UpdateEnter(PointerEventData& data, SceneObject* over) {
    SceneObject* old = data.pointerEnter.Get();
    if (old == over)
        return;
    // Exit the objects the pointer left and enter the ones it came over, up to their common ancestor.
    SceneObject* common = nullptr;
    // From button A to button B in one panel the common ancestor is the panel: A exits, B enters
    // and the panel hears nothing. With no object on one side there is no common ancestor, and the
    // whole chain exits or enters.
    for (SceneObject* a = old; a && !common; a = a->Parent())
        for (SceneObject* b = over; b; b = b->Parent())
            if (a == b) {
                common = a;
                break;
            }
    // Both chains are gathered as references before any handler runs, since a handler may destroy
    // or move the objects.
    std::vector<Ref<SceneObject>> exited, entered;
    for (SceneObject* o = old; o && o != common; o = o->Parent())
        exited.emplace_back(o);
    for (SceneObject* o = over; o && o != common; o = o->Parent())
        entered.emplace_back(o);
    data.pointerEnter = Ref<SceneObject>(over);
    for (const auto& o : exited)
        Execute<IPointerExitHandler>(o.Get(), data);
    for (auto o = entered.rbegin(); o != entered.rend(); ++o)
        Execute<IPointerEnterHandler>(o->Get(), data);
}

void EventSystem::Press(PointerState& state, glm::vec2 position) {
    PointerEventData& data = state.data;
    data.position = position;
    data.pressPosition = position;
    data.delta = glm::vec2(0.f);
    data.eligibleForClick = true;
    data.dragging = false;
    data.useDragThreshold = true;
    data.used = false;
    const RaycastResult hit = HitUnder(state);
    data.pointerCurrentRaycast = hit;
    data.pointerPressRaycast = hit;
    SceneObject* over = hit.object.Get();
    UpdateEnter(data, over);

    SceneObject* pressed = Send<IPointerDownHandler>(over, data);
    // An object that handles clicks but not presses still becomes the pressed one, so Release can
    // click it.
    if (!pressed)
        pressed = FindHandler<IPointerClickHandler>(over);
    const double now = World::Current().GetTime().unscaledTime;
    if (pressed && pressed == data.pointerPress.Get() && now - data.clickTime < 0.3)
        ++data.clickCount;
    else
        data.clickCount = 1;
    data.clickTime = now;
    data.pointerPress = Ref<SceneObject>(pressed);
    data.rawPointerPress = Ref<SceneObject>(over);
    data.pointerDrag = Ref<SceneObject>(FindHandler<IDragHandler>(over));
    if (SceneObject* drag = data.pointerDrag.Get())
        Execute<IInitializePotentialDragHandler>(drag, data);
}

void EventSystem::Move(PointerState& state, glm::vec2 position, bool hover) {
    PointerEventData& data = state.data;
    data.delta = position - data.position;
    data.position = position;
    // A finger that pressed nothing and has nothing to drag is spared the cast; the mouse hovers,
    // so it asks each time.
    if (hover || data.pointerPress || data.pointerDrag) {
        data.pointerCurrentRaycast = HitUnder(state);
        UpdateEnter(data, data.pointerCurrentRaycast.object.Get());
    }
    SceneObject* drag = data.pointerDrag.Get();
    if (!drag)
        return;
    // Measured from where the press began, not from the last move, so a slow drag adds up: with a
    // threshold of 10, a pointer that is (6, 8) away has gone 10 and begins.
    if (!data.dragging &&
        (!data.useDragThreshold || glm::length(position - data.pressPosition) >= DragThreshold)) {
        Execute<IBeginDragHandler>(drag, data);
        data.dragging = true;
    }
    if (!data.dragging)
        return;
    // When the same object takes both press and drag, the press lives on and a release over it can
    // still click.
    if (SceneObject* pressed = data.pointerPress.Get(); pressed && pressed != drag) {
        // Another object took the drag: the press ends here, without a click.
        Execute<IPointerUpHandler>(pressed, data);
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    // The dragged object is asked for again, since the handlers just run may have destroyed it.
    if (data.delta != glm::vec2(0.f) && data.pointerDrag)
        Execute<IDragHandler>(data.pointerDrag.Get(), data);
}

void EventSystem::Release(PointerState& state, glm::vec2 position, bool canceled) {
    PointerEventData& data = state.data;
    data.delta = position - data.position;
    data.position = position;
    // A cancelled press clicks nothing, so it ends on what the pointer was last over without casting
    // again (a finger id that begins anew is cancelled at its old place and pressed at its new one).
    if (!canceled)
        data.pointerCurrentRaycast = HitUnder(state);
    SceneObject* over = data.pointerCurrentRaycast.object.Get();
    SceneObject* pressed = data.pointerPress.Get();
    if (pressed)
        Execute<IPointerUpHandler>(pressed, data);
    // The click needs the same handler under the pointer at both ends: a press that slides off its
    // object gets its up event but no click.
    SceneObject* clickHandler = FindHandler<IPointerClickHandler>(over);
    if (!canceled && pressed && data.eligibleForClick && pressed == clickHandler)
        Execute<IPointerClickHandler>(pressed, data);
    if (SceneObject* drag = data.pointerDrag.Get(); drag && data.dragging)
        Execute<IEndDragHandler>(drag, data);
    // Ends the press but leaves pointerEnter, since the mouse goes on hovering and a lifted finger
    // leaves through UpdateEnter.
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerDrag = nullptr;
    data.dragging = false;
}

void EventSystem::Scroll(PointerState& mouse, glm::vec2 notches) {
    PointerEventData& data = mouse.data;
    data.pointerCurrentRaycast = HitUnder(mouse);
    data.scrollDelta = notches;
    Send<IScrollHandler>(data.pointerCurrentRaycast.object.Get(), data);
    data.scrollDelta = glm::vec2(0.f);
}

void EventSystem::OnInput(World& world) {
    if (!Enabled || !world.FindService<CanvasSystem>())
        return;
    const InputState& input = world.GetInput();
    const PointerBlockers* blockers = world.FindService<PointerBlockers>();
    auto blocked = [blockers](glm::vec2 at) { return blockers && blockers->BlocksAt(at); };
    for (auto& [id, state] : pointers_) {
        state.seen = false;
        state.hit.reset();
    }

    {
        PointerState& mouse = pointers_[-1];
        mouse.seen = true;
        mouse.data.pointerId = -1;
        const glm::vec2 at = input.mousePosition;
        // A press over a blocker is dropped for good: the pointer still hovers, but holding the
        // button and moving off the blocker starts nothing, since only the frame in which the
        // button goes down can press.
        if (input.mouseButtonsDown[0] && !mouse.pressed && blocked(at)) {
            Move(mouse, at, true);
        } else if (input.mouseButtonsDown[0] && !mouse.pressed) {
            Move(mouse, at, true);
            Press(mouse, at);
            mouse.pressed = true;
            if (!input.mouseButtons[0]) {
                Release(mouse, at, false);
                mouse.pressed = false;
            }
        } else if (mouse.pressed && (input.mouseButtonsUp[0] || !input.mouseButtons[0])) {
            // A release ends the press where the pointer is now, without a last drag.
            Release(mouse, at, false);
            mouse.pressed = false;
            // Release sends no enter or exit events, so the hover is brought up to date here.
            UpdateEnter(mouse.data, mouse.data.pointerCurrentRaycast.object.Get());
        } else {
            Move(mouse, at, true);
        }
        // The wheel over a tool window scrolls the tool, not the interface under it.
        if (input.scrollDelta != glm::vec2(0.f) && !blocked(at))
            Scroll(mouse, input.scrollDelta);
    }

    for (const Touch& touch : input.touches) {
        PointerState& state = pointers_[touch.fingerId];
        state.seen = true;
        state.data.pointerId = touch.fingerId;
        switch (touch.phase) {
        case TouchPhase::Began:
            if (state.pressed)
                Release(state, state.data.position, true);
            state.data.position = touch.position;
            // A blocked finger stays unpressed, so its moves and its end send no press, drag or
            // click; its entry is dropped at the end of the frame and made anew while the touch
            // lasts.
            state.pressed = !blocked(touch.position);
            if (state.pressed)
                Press(state, touch.position);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (state.pressed)
                Move(state, touch.position, false);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (state.pressed)
                Release(state, touch.position, touch.phase == TouchPhase::Canceled);
            state.pressed = false;
            UpdateEnter(state.data, nullptr);
            break;
        }
    }
    // A finger that vanished without ending is a cancelled touch.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        if (!it->second.seen) {
            if (it->second.pressed)
                Release(it->second, it->second.data.position, true);
            UpdateEnter(it->second.data, nullptr);
            it = pointers_.erase(it);
        } else if (it->first != -1 && !it->second.pressed) {
            // The mouse entry is kept between frames for its hover; a finger's entry lasts only
            // while it is pressed.
            it = pointers_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
