/*
 * Declares one small interface per pointer event, with two companions for each: a Dispatch
 * overload that makes the call and a HandlerName specialization that gives its name. The event
 * system's templates find components by casting to the interface, then use the other two to invoke
 * them through the world. A new event therefore needs all three pieces.
 */
#pragma once

namespace engine {

struct PointerEventData;

// The pointer events a component can take; the event system delivers each to the first active object,
// from the one hit upward, with an enabled component implementing it.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    // Also sent when a press is cancelled or when another object takes over the drag, so it does
    // not imply a click.
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    // Comes after pointer-up, and only if the object found for the click at release is the one
    // that was pressed.
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    // Sent on the press itself, before any movement, and so even when no drag follows.
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    // Skipped on frames where the pointer did not move.
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
// The mouse wheel turned over the object; the record's scrollDelta says how far.
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& eventData) = 0;
};

// The call each interface stands for, so that one template can send any of them.
inline void Dispatch(IPointerEnterHandler& h, PointerEventData& e) {
    // The overload is picked by the static type, so a component that implements several of these
    // interfaces must first be cast to the one meant; passing it directly would be ambiguous.
    h.OnPointerEnter(e);
}
inline void Dispatch(IPointerExitHandler& h, PointerEventData& e) {
    h.OnPointerExit(e);
}
inline void Dispatch(IPointerDownHandler& h, PointerEventData& e) {
    h.OnPointerDown(e);
}
inline void Dispatch(IPointerUpHandler& h, PointerEventData& e) {
    h.OnPointerUp(e);
}
inline void Dispatch(IPointerClickHandler& h, PointerEventData& e) {
    h.OnPointerClick(e);
}
inline void Dispatch(IInitializePotentialDragHandler& h, PointerEventData& e) {
    h.OnInitializePotentialDrag(e);
}
inline void Dispatch(IBeginDragHandler& h, PointerEventData& e) {
    h.OnBeginDrag(e);
}
inline void Dispatch(IDragHandler& h, PointerEventData& e) {
    h.OnDrag(e);
}
inline void Dispatch(IEndDragHandler& h, PointerEventData& e) {
    h.OnEndDrag(e);
}
inline void Dispatch(IScrollHandler& h, PointerEventData& e) {
    h.OnScroll(e);
}

// Has no general definition, so using an interface without its own specialization fails to build
// instead of reporting a wrong name.
template <class I> constexpr const char* HandlerName();
template <> constexpr const char* HandlerName<IPointerEnterHandler>() {
    return "OnPointerEnter";
}
template <> constexpr const char* HandlerName<IPointerExitHandler>() {
    return "OnPointerExit";
}
template <> constexpr const char* HandlerName<IPointerDownHandler>() {
    return "OnPointerDown";
}
template <> constexpr const char* HandlerName<IPointerUpHandler>() {
    return "OnPointerUp";
}
template <> constexpr const char* HandlerName<IPointerClickHandler>() {
    return "OnPointerClick";
}
template <> constexpr const char* HandlerName<IInitializePotentialDragHandler>() {
    return "OnInitializePotentialDrag";
}
template <> constexpr const char* HandlerName<IBeginDragHandler>() {
    return "OnBeginDrag";
}
template <> constexpr const char* HandlerName<IDragHandler>() {
    return "OnDrag";
}
template <> constexpr const char* HandlerName<IEndDragHandler>() {
    return "OnEndDrag";
}
template <> constexpr const char* HandlerName<IScrollHandler>() {
    return "OnScroll";
}

} // namespace engine
