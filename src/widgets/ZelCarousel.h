#pragma once

#include "engine/core/EnumNames.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "src/ArcadeNamespace.h"
#include "src/gestures/IGestureHandler.h"
#include "src/panels/ZelPanel.h"
#include "src/widgets/CarouselPath.h"

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace engine {
class Animator;
class Transform;
} // namespace engine

namespace arcade {

class ZelGestureCapturer;

// How the pointer maps onto the carousel's path.
enum class ControlType { Horizontal = 0, Vertical = 1, AlongPath = 2 };
ENGINE_ENUM_NAMES(ControlType, "Horizontal", "Vertical", "AlongPath");

// OneByOne: a release moves at most one item; FreeScrolling: the strip coasts, then snaps.
enum class CarouselType { OneByOne = 0, FreeScrolling = 1 };
ENGINE_ENUM_NAMES(CarouselType, "OneByOne", "FreeScrolling");

// Repelling is never entered: an overshoot is the separate `repelling` flag.
enum class CarouselState { Idle = 0, Grabbed = 1, Released = 2, Transitioning = 3, Repelling = 4 };
ENGINE_ENUM_NAMES(CarouselState, "Idle", "Grabbed", "Released", "Transitioning", "Repelling");

// A strip of items (the children of the panel's Content) that the finger drags along a path through
// their starting places; the item nearest the selector is the selected one. Its motion is a small
// physics model stepped once a frame, in path-parameter units per frame. Each notch of the mouse wheel
// over it moves the selection one item: turned down (or right), on to the next.
class ZelCarousel : public ZelPanel, public IGestureHandler, public engine::IScrollHandler {
public:
    static constexpr float DragMultiplier = 35.f;
    // How near its item, in path parameter, the selector must be for a snap to end.
    static constexpr float ARRIVAL_DISTANCE = 0.001f;
    static constexpr const char* IS_SELECTED = "IsSelected";
    static constexpr const char* CAROUSEL_LAYER = "Carousel";
    static constexpr const char* ITEM_SELECTED = "ItemSelected";
    static constexpr const char* ITEM_UNSELECTED = "ItemUnselected";

    arcade::ControlType ControlType = arcade::ControlType::Horizontal;
    arcade::CarouselType CarouselType = arcade::CarouselType::OneByOne;
    Ref<Transform> Selector;
    bool ElementsRetainPositions = true;
    float GrabDrag = 1.f;
    float ItemGravity = 0.7f;
    float ItemDrag = 0.3f;
    float BoundsForce = 0.2f;
    float BoundsDrag = 0.f;
    float SnapReaction = 0.5f;
    float ScrollingDrag = 0.3f;
    float DistanceBetweenFirstAndLast = 0.5f;
    bool IsInfinite = false;
    bool Avarage = true;
    bool AllowBounceFromSides = false;
    Ref<Transform> SelectedTransform;
    Event<> OnCarouselItemChange;
    float Velocity = 0.f;

    CarouselState State() const { return state; }
    void SetState(CarouselState value) { state = value; }
    bool Repelling() const { return repelling; }
    const CarouselPath* Path() const { return path.get(); }

    void OnInit();
    void PanelUpdate();
    void RebuildPath();
    void SelectItem(Transform* item);
    void SelectNextItem();
    void SelectPreviousItem();
    // The items in path order.
    std::vector<Transform*> OrderedItems() const;
    Transform* NextItem() const;
    Transform* PreviousItem() const;
    Transform* GetClosestToSelectorTransform() const;
    float GetUniversalGrabPosition() const;
    float SelectorParametricPosition() const;

    void OnGestureAttemptBegin() override;
    void OnGestureAttemptEnd(bool result) override;
    void OnGestureStart() override;
    void OnGestureEnd() override;
    // A vertical strip passes a sideways turn on to the scroll area that holds it.
    void OnScroll(PointerEventData& eventData) override;

    void Reflect(Fields& f) override;
    static void Operations(OperationTable<ZelCarousel>& table);

private:
    std::vector<Transform*> Items() const;
    // The item one place after (+1) or before (-1) `from` in path order: the first or last one when
    // `from` is none of them, and round the ends only on an endless strip.
    Transform* ItemBeside(Transform* from, int direction) const;
    glm::vec3 ToContent(glm::vec3 world) const;
    void SelectAndAnimate();
    void Swipe();
    void RepelAndMove();
    void TryToClick();
    static void Select(Transform& item);
    static void Unselect(Transform& item);

    CarouselState state = CarouselState::Released;
    glm::vec3 startMousePosition{0.f};
    Ref<Animator> selectedAnimator;
    Ref<Transform> pendingTransformToTransitionTo;
    bool repelling = false;
    bool shouldExecuteControlLostOnLateUpdate = false;
    bool shouldSwipe = false;
    float physicalMouseParametricPosition = 0.f;
    float wheelNotches = 0.f; // a touchpad's fractions of a notch, until they make a whole one
    std::unique_ptr<CarouselPath> path;
    Ref<ZelGestureCapturer> captureControlItem;
};

} // namespace arcade
