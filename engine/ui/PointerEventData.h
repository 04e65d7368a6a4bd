#pragma once

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Camera;
class Canvas;
class Graphic;

// One hit of a ray cast of the interface, top-most first in the list.
struct RaycastResult {
    Ref<SceneObject> object; // the graphic's object
    Ref<Graphic> graphic;
    Ref<Canvas> canvas;       // the root canvas
    Camera* camera = nullptr; // the world-space canvas's camera; nullptr on an overlay canvas
    glm::vec2 screenPosition{0.f};
    glm::vec3 worldPosition{0.f};
    float distance = 0.f; // along the ray; 0 on an overlay canvas
    int index = 0;        // place in the ordered hits

    bool IsValid() const { return object != nullptr; }
};

// What a pointer (the mouse, id -1, or a finger, by its id) is doing, handed to every pointer event.
// The event system keeps one per pointer from press to release.
struct PointerEventData {
    int pointerId = -1;
    glm::vec2 position{0.f};
    glm::vec2 pressPosition{0.f};
    glm::vec2 delta{0.f};
    glm::vec2 scrollDelta{0.f}; // the wheel's notches this frame, set only for the scroll event
    Ref<SceneObject> pointerEnter;    // the object under the pointer that took the enter event
    Ref<SceneObject> pointerPress;    // the object that took the press (or would take the click)
    Ref<SceneObject> rawPointerPress; // the object hit at the press, handler or not
    Ref<SceneObject> pointerDrag;     // the object that takes the drag events
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    double clickTime = 0.0;
    // Set by a handler that has dealt with the event.
    bool used = false;

    // The camera of the canvas pressed, for turning screen points into the pressed rectangle's space.
    Camera* PressEventCamera() const { return pointerPressRaycast.camera; }
    Camera* EnterEventCamera() const { return pointerCurrentRaycast.camera; }
};

} // namespace engine
