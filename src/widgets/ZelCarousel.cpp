/*
 * Moves the children of Content along a path by adding a shared Velocity to a path parameter kept
 * on each item, then placing the item from that parameter. Gesture and wheel handlers mostly
 * record input and set the state; PanelUpdate does the moving, through Grabbed, Released,
 * Transitioning and Idle. In one update it picks the selected item, works out the velocity,
 * corrects it at the bounds, moves the items and tests for rest. That order matters, because the
 * pull towards an item needs the selection made just before it. The path is built by the first
 * update that finds none.
 */
#include "src/widgets/ZelCarousel.h"

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "src/gestures/ZelGestureCapturer.h"
#include "src/widgets/CarouselItemBehaviour.h"
#include "src/widgets/ZelEventsPropagator.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

namespace arcade {

ENGINE_COMPONENT(ZelCarousel);

namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

// An item without the behaviour counts as standing at the start of the path.
float ParameterOf(const Transform& item) {
    const auto* behaviour = item.Owner().GetComponent<CarouselItemBehaviour>();
    return behaviour ? behaviour->ParametricPosition : 0.f;
}

// The state's mirrored start: an item halfway through one animation starts the other at the same pose.
void PlayMirrored(Animator& animator, bool selected) {
    animator.SetLogWarnings(false);
    const int layer = animator.GetLayerIndex(ZelCarousel::CAROUSEL_LAYER);
    const char* opposite = selected ? ZelCarousel::ITEM_UNSELECTED : ZelCarousel::ITEM_SELECTED;
    // With no opposite animation to mirror, selecting starts at 0 and plays through, while
    // unselecting starts at 1 and shows its end pose at once. If the unselected state is at 0.3
    // when the item is selected, the selected state starts at 0.7. The cap at 1 below keeps a
    // finished or looping state from giving a negative start.
    float done = selected ? 1.f : 0.f;
    if (layer >= 0 && animator.CurrentStateName(layer) == opposite)
        done = std::min(1.f, animator.NormalizedTime(layer));
    animator.SetBool(ZelCarousel::IS_SELECTED, selected);
    if (layer >= 0)
        animator.Play(selected ? ZelCarousel::ITEM_SELECTED : ZelCarousel::ITEM_UNSELECTED, layer,
                      1.f - done);
}

} // namespace

void ZelCarousel::Operations(OperationTable<ZelCarousel>& table) {
    AddPanelOperations(table);
    table.Add(ON_INIT, &ZelCarousel::OnInit);
    table.Add(PANEL_UPDATE, &ZelCarousel::PanelUpdate);
    table.Add("SelectNextItem", &ZelCarousel::SelectNextItem);
    table.Add("SelectPreviousItem", &ZelCarousel::SelectPreviousItem);
    table.Add("RebuildPath", &ZelCarousel::RebuildPath);
}

// The capturer is optional: it is looked up on the carousel's own object, and the code that uses
// it checks for null.
void ZelCarousel::OnInit() {
    captureControlItem.Reset(GetComponent<ZelGestureCapturer>());
}

std::vector<Transform*> ZelCarousel::Items() const {
    std::vector<Transform*> items;
    if (!Content)
        return items;
    for (const auto& child : Content->Owner().Children())
        items.push_back(&child->GetTransform());
    return items;
}

// Content must be set. Both callers check for a path first, and a path is built only when there is
// Content.
glm::vec3 ZelCarousel::ToContent(glm::vec3 world) const {
    return Content->InverseTransformPoint(world);
}

// Lays out the content, builds the path through the items' resulting positions, gives the items
// their parameters and selects the one nearest the selector. It gives up without Content, with
// fewer than two items or with a path of no length.
void ZelCarousel::RebuildPath() {
    if (!Content)
        return;
    if (!Selector)
        Selector.Reset(Content.Get());
    SceneObject& content = Content->Owner();
    const bool horizontal = content.GetComponent<HorizontalLayoutGroup>() != nullptr;
    const bool vertical = content.GetComponent<VerticalLayoutGroup>() != nullptr;
    const float count = static_cast<float>(content.ChildCount());
    // A layout group gives one visible page to each child along its axis. Three children under a
    // parent 400 wide make the content 1200 wide, while the height stays that of the parent.
    if (horizontal || vertical) {
        const RectTransform* parent = Content->ParentRect();
        const glm::vec2 visible = parent ? parent->GetRect().Size() : glm::vec2(0.f);
        Content->SetSizeWithCurrentAnchors(RectAxis::Horizontal, visible.x * (horizontal ? count : 1.f));
        Content->SetSizeWithCurrentAnchors(RectAxis::Vertical, visible.y * (vertical ? count : 1.f));
    }
    // The layout has to be applied before the next step, because the path is drawn through the
    // positions it gives the items.
    World::Current().Service<CanvasSystem>().RebuildImmediate(World::Current(), *Content);

    const std::vector<Transform*> items = Items();
    if (items.size() < 2)
        return;
    path = std::make_unique<CarouselPath>(items, IsInfinite ? DistanceBetweenFirstAndLast : -1.f, Avarage,
                                          ElementsRetainPositions);
    // Items that share one position give a path of zero length, and GetUniversalGrabPosition
    // divides by that length. Dropping the path also makes the next PanelUpdate try again.
    if (path->Magnitude == 0.f) {
        path.reset();
        return;
    }
    for (Transform* item : items) {
        SceneObject& o = item->Owner();
        if (!o.GetComponent<CarouselItemBehaviour>())
            o.AddComponent<CarouselItemBehaviour>();
        if (!o.GetComponent<ZelEventsPropagator>())
            o.AddComponent<ZelEventsPropagator>();
        // Comes after the components are added, so that a new behaviour also gets its OnUnselected
        // call.
        Unselect(*item);
        o.GetComponent<CarouselItemBehaviour>()->ParametricPosition =
            path->GetParametricPosition(item->LocalPosition());
    }
    Transform* nearest = GetClosestToSelectorTransform();
    if (nearest != SelectedTransform.Get()) {
        SelectedTransform.Reset(nearest);
        OnCarouselItemChange.Invoke();
    }
}

// Sorts by path parameter because wrapping in an endless carousel makes the order along the path
// differ from the child order. Items with equal parameters keep their child order.
std::vector<Transform*> ZelCarousel::OrderedItems() const {
    std::vector<Transform*> items = Items();
    std::stable_sort(items.begin(), items.end(), [](const Transform* a, const Transform* b) {
        return ParameterOf(*a) < ParameterOf(*b);
    });
    return items;
}

Transform* ZelCarousel::ItemBeside(Transform* from, int direction) const {
    const std::vector<Transform*> items = OrderedItems();
    if (items.empty())
        return from;
    const auto it = std::find(items.begin(), items.end(), from);
    // An item that is not in the list, null included, counts as index -1, so a step forward gives
    // the first item. A step back gives -2, which wraps to the last item when endless and
    // otherwise returns `from`. With four items, a step on from index 3 gives 4, which wraps to
    // the first or stays put in the same way.
    const long index = it == items.end() ? -1 : long(it - items.begin());
    const long beside = index + direction;
    if (beside >= 0 && beside < long(items.size()))
        return items[size_t(beside)];
    if (!IsInfinite)
        return from;
    return direction > 0 ? items.front() : items.back();
}

Transform* ZelCarousel::NextItem() const {
    return ItemBeside(SelectedTransform.Get(), 1);
}

Transform* ZelCarousel::PreviousItem() const {
    return ItemBeside(SelectedTransform.Get(), -1);
}

void ZelCarousel::OnScroll(PointerEventData& eventData) {
    const glm::vec2 wheel = eventData.scrollDelta;
    // The field hides the enum of the same name inside the class, hence the namespace in front of
    // the enum.
    const bool vertical = ControlType == arcade::ControlType::Vertical;
    // A vertical carousel has no use for a purely sideways wheel, so its parent gets the event
    // instead.
    if (vertical && wheel.y == 0.f) {
        if (Owner().Parent())
            engine::EventSystem::Send<engine::IScrollHandler>(Owner().Parent(), eventData);
        return;
    }
    if (!path || state == CarouselState::Grabbed)
        return;
    // A mouse without a sideways wheel turns a horizontal strip with its one wheel.
    const float turn = vertical || wheel.x == 0.f ? -wheel.y : wheel.x;
    // A fraction left from turning the other way is dropped, not paid back.
    if (turn * wheelNotches < 0.f)
        wheelNotches = 0.f;
    // Whole notches become steps and the fraction is kept for the next event. Three events of 0.4
    // add up to 1.2: the third makes one step and leaves 0.2.
    wheelNotches += turn;
    const int steps = static_cast<int>(std::trunc(wheelNotches));
    wheelNotches -= static_cast<float>(steps);
    if (steps == 0)
        return;
    // Notches in quick succession go on from the item the strip is already heading for.
    Transform* target = pendingTransformToTransitionTo ? pendingTransformToTransitionTo.Get() : SelectedTransform.Get();
    for (int i = 0; i < std::abs(steps); ++i)
        target = ItemBeside(target, steps > 0 ? 1 : -1);
    SelectItem(target);
}

// Records the target; SelectAndAnimate takes it over in a later PanelUpdate, once the state there
// is Transitioning. A second call before that replaces the first target.
void ZelCarousel::SelectItem(Transform* item) {
    pendingTransformToTransitionTo.Reset(item);
    state = CarouselState::Transitioning;
}
void ZelCarousel::SelectNextItem() {
    SelectItem(NextItem());
}
void ZelCarousel::SelectPreviousItem() {
    SelectItem(PreviousItem());
}

// Compares distances in world space. On a tie the earlier child wins, and the result is null
// without a selector or items.
Transform* ZelCarousel::GetClosestToSelectorTransform() const {
    if (!Selector)
        return nullptr;
    const glm::vec3 selector = Selector->Position();
    Transform* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (Transform* item : Items()) {
        const float distance = glm::length(item->Position() - selector);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = item;
        }
    }
    return best;
}

// Gives the pointer's place as a fraction of the path length, so it can be compared with item
// parameters: 150 units along a path of 600 give 0.25. For the two straight control types it is
// measured from the content's origin, not from the first point, so just differences between two
// readings have meaning.
float ZelCarousel::GetUniversalGrabPosition() const {
    if (!path || !captureControlItem)
        return 0.f;
    const glm::vec3 p = ToContent(captureControlItem->GetWorldInputPosition());
    switch (ControlType) {
    case arcade::ControlType::Horizontal:
        return p.x / path->Magnitude;
    case arcade::ControlType::Vertical:
        return p.y / path->Magnitude;
    default:
        return path->GetParametricPosition(p);
    }
}

float ZelCarousel::SelectorParametricPosition() const {
    return path && Selector ? path->GetParametricPosition(ToContent(Selector->Position())) : 0.f;
}

void ZelCarousel::OnGestureAttemptBegin() {
    if (captureControlItem)
        startMousePosition = captureControlItem->GetWorldInputPosition();
}

void ZelCarousel::OnGestureAttemptEnd(bool result) {
    if (!result)
        TryToClick();
}

void ZelCarousel::OnGestureStart() {
    if (captureControlItem)
        startMousePosition = captureControlItem->GetWorldInputPosition();
    state = CarouselState::Grabbed;
    // The grab is measured from here, so the strip starts from where it is and doesn't jump to the
    // pointer.
    physicalMouseParametricPosition = GetUniversalGrabPosition();
}

// The switch to Released is left to the next PanelUpdate. An item chosen by TryToClick outlives
// that switch, since the pending target is cleared only in a transition, though Swipe may replace
// it.
void ZelCarousel::OnGestureEnd() {
    TryToClick();
    shouldExecuteControlLostOnLateUpdate = true;
    shouldSwipe = captureControlItem && captureControlItem->GestureState() == GestureState::Active;
}

void ZelCarousel::TryToClick() {
    if (!captureControlItem || !Content)
        return;
    if (glm::length(startMousePosition - captureControlItem->GetWorldInputPosition()) >=
        ZelGestureCapturer::MIN_CLICK_DISTANCE)
        return;
    const World& world = World::Current();
    EventSystem* events = world.FindService<EventSystem>();
    if (!events)
        return;
    const SceneObject& content = Content->Owner();
    // Climbs from the object hit to the direct child of Content that holds it, so a hit on a label
    // inside an item selects the item. Hits outside the content are skipped, and the first one
    // inside decides.
    for (const RaycastResult& hit : events->RaycastAll(world.GetInput().mousePosition)) {
        SceneObject* o = hit.object.Get();
        while (o && o->Parent() != &content)
            o = o->Parent();
        if (!o)
            continue;
        SelectItem(&o->GetTransform());
        return;
    }
}

void ZelCarousel::PanelUpdate() {
    if (captureControlItem)
        captureControlItem->CaptureType =
            ControlType == arcade::ControlType::Horizontal ? GestureType::Horizontal
            : ControlType == arcade::ControlType::Vertical ? GestureType::Vertical
                                                           : GestureType::Any;
    if (!path)
        RebuildPath();
    if (!path || state == CarouselState::Idle)
        return;

    // Released must be set before Swipe, whose SelectItem call may move the state on to
    // Transitioning.
    if (shouldExecuteControlLostOnLateUpdate) {
        state = CarouselState::Released;
        shouldExecuteControlLostOnLateUpdate = false;
        if (shouldSwipe && CarouselType == arcade::CarouselType::OneByOne)
            Swipe();
        shouldSwipe = false;
    }

    SelectAndAnimate();

    if (state == CarouselState::Transitioning && SelectedTransform) {
        // The velocity closes part of its difference from the remaining gap on each update. With
        // ItemGravity 0.4 the part is 0.1, so a strip at rest with a gap of 0.5 gets a velocity of
        // 0.05.
        const float target = SelectorParametricPosition() - ParameterOf(*SelectedTransform);
        Velocity += (target - Velocity) * (ItemGravity * 0.25f);
    }

    if (state == CarouselState::Grabbed) {
        // The drag factors work per update and are not scaled by time. The clamp keeps a strong
        // drag from turning the velocity round: it can stop the strip but not reverse it.
        Velocity *= Clamp01(1.f - GrabDrag * DragMultiplier * 0.017f);
    } else {
        Velocity *= Clamp01(1.f - ScrollingDrag * DragMultiplier * 0.006f);
        if (state == CarouselState::Transitioning)
            Velocity *= Clamp01(1.f - ItemDrag * DragMultiplier * 0.017f);
        else if (state == CarouselState::Idle)
            Velocity = 0.f;
    }
    // This still holds what the previous RepelAndMove found; the flag is renewed further down.
    if (repelling)
        Velocity *= Clamp01(1.f - BoundsDrag * DragMultiplier * 0.017f);

    // In a grab the velocity is the pointer's lead over the strip. Grabbed at 0.20 with the
    // pointer now at 0.25, the strip moves 0.05, and RepelAndMove then advances the stored
    // position to 0.25.
    if (state == CarouselState::Grabbed)
        Velocity = GetUniversalGrabPosition() - physicalMouseParametricPosition;

    RepelAndMove();

    if (state == CarouselState::Transitioning) {
        // The pull swings the strip about its item: slow at a turning point is not yet at rest.
        const bool arrived =
            SelectedTransform &&
            std::abs(SelectorParametricPosition() - ParameterOf(*SelectedTransform)) < ARRIVAL_DISTANCE;
        if (std::abs(Velocity) < 0.0001f && arrived &&
            GetClosestToSelectorTransform() == SelectedTransform.Get())
            state = CarouselState::Idle;
    } else if (state == CarouselState::Released && std::abs(Velocity) < std::numeric_limits<float>::min()) {
        // Here min() is the smallest positive normal float, so the strip has to be practically
        // still. This ends a release that the snap in SelectAndAnimate has not taken over.
        state = CarouselState::Idle;
    }
}

// Measures the bounds where the items would be after this velocity, so an overshoot is corrected
// before it is applied.
void ZelCarousel::RepelAndMove() {
    const std::vector<Transform*> items = Items();
    float s = SelectorParametricPosition();
    float low = std::numeric_limits<float>::infinity();
    float high = -std::numeric_limits<float>::infinity();
    for (const Transform* item : items) {
        low = std::min(low, ParameterOf(*item) + Velocity);
        high = std::max(high, ParameterOf(*item) + Velocity);
    }
    repelling = s < low - 0.01f || s > high + 0.01f;
    const float force = s < low ? s - low : s > high ? s - high : 0.f;
    // A grab gets the correction in full, a free strip a small part of it per update. With the
    // selector at 0.5, the lowest item heading for 0.6 and BoundsForce 0, a grab loses 0.1 of
    // velocity and that item lands on the selector.
    const float k = state == CarouselState::Grabbed ? 1.f : (1.f - BoundsDrag) / 50.f;
    Velocity += force * (1.f - BoundsForce) * k;
    // Advances by the corrected movement, so whatever a bound held back remains as the pointer's
    // lead.
    physicalMouseParametricPosition += Velocity;

    s = SelectorParametricPosition();
    for (Transform* item : items) {
        auto* behaviour = item->Owner().GetComponent<CarouselItemBehaviour>();
        if (!behaviour)
            continue;
        behaviour->ParametricPosition += Velocity;
        // Keeps items within half a path of the selector by moving them a whole path length: with
        // the selector at 0.5, an item at 1.03 goes to 0.03. One shift is made per update.
        if (IsInfinite) {
            if (behaviour->ParametricPosition > s + 0.5f)
                behaviour->ParametricPosition -= 1.f;
            else if (behaviour->ParametricPosition < s - 0.5f)
                behaviour->ParametricPosition += 1.f;
        }
        behaviour->SelectorParametricPosition = s;
        item->SetLocalPosition(path->GetPosition(behaviour->ParametricPosition));
    }
}

// Outside a transition the selection follows the item nearest the selector. In a transition it
// stays on the chosen item, even while others pass closer.
void ZelCarousel::SelectAndAnimate() {
    Transform* previous = SelectedTransform.Get();
    Transform* nearest = GetClosestToSelectorTransform();
    if (selectedAnimator) {
        selectedAnimator->SetLogWarnings(false);
        selectedAnimator->SetBool(IS_SELECTED, true);
    }
    if (SelectedTransform && SelectedTransform.Get() != nearest && state == CarouselState::Grabbed) {
        Unselect(*SelectedTransform);
        SelectedTransform.Reset();
        selectedAnimator.Reset();
    }
    if (state != CarouselState::Transitioning) {
        SelectedTransform.Reset(nearest);
        selectedAnimator.Reset(nearest ? nearest->Owner().GetComponent<Animator>() : nullptr);
    } else if (pendingTransformToTransitionTo) {
        SelectedTransform = pendingTransformToTransitionTo;
        selectedAnimator.Reset(SelectedTransform->Owner().GetComponent<Animator>());
        pendingTransformToTransitionTo.Reset();
    }
    const bool changed = SelectedTransform.Get() != previous;
    // Listeners already see the new SelectedTransform, but the Select call for it comes later.
    if (changed)
        OnCarouselItemChange.Invoke();

    // OneByOne settles on an item as soon as it is released. Otherwise the strip coasts until it
    // is slow enough, below 0.005 for a SnapReaction of 0.1, and with bouncing allowed it must
    // first be back within its bounds.
    if (state == CarouselState::Released &&
        (CarouselType == arcade::CarouselType::OneByOne ||
         ((!repelling || !AllowBounceFromSides) && std::abs(Velocity) < SnapReaction * 0.05f)))
        state = CarouselState::Transitioning;

    if (changed) {
        if (previous)
            Unselect(*previous);
        if (SelectedTransform)
            Select(*SelectedTransform);
    }
}

// Pulling the strip towards higher parameters brings items with lower ones to the selector, so a
// positive lead selects the previous item. A lead within 0.0001 either way selects nothing and
// leaves the state at Released.
void ZelCarousel::Swipe() {
    const float d = GetUniversalGrabPosition() - physicalMouseParametricPosition;
    if (d > 0.0001f)
        SelectPreviousItem();
    else if (d < -0.0001f)
        SelectNextItem();
}

void ZelCarousel::Select(Transform& item) {
    if (Animator* animator = item.Owner().GetComponent<Animator>())
        PlayMirrored(*animator, true);
    if (auto* behaviour = item.Owner().GetComponent<CarouselItemBehaviour>())
        behaviour->OnSelected();
}

void ZelCarousel::Unselect(Transform& item) {
    if (Animator* animator = item.Owner().GetComponent<Animator>())
        PlayMirrored(*animator, false);
    if (auto* behaviour = item.Owner().GetComponent<CarouselItemBehaviour>())
        behaviour->OnUnselected();
}

// Running values such as Velocity, the state and the path are not listed here; PanelUpdate builds
// the path again when there is none.
void ZelCarousel::Reflect(Fields& f) {
    ZelPanel::Reflect(f);
    f("ControlType", ControlType);
    f("CarouselType", CarouselType);
    f("Selector", Selector);
    f("ElementsRetainPositions", ElementsRetainPositions);
    f("GrabDrag", GrabDrag);
    f("ItemGravity", ItemGravity);
    f("ItemDrag", ItemDrag);
    f("BoundsForce", BoundsForce);
    f("BoundsDrag", BoundsDrag);
    f("SnapReaction", SnapReaction);
    f("ScrollingDrag", ScrollingDrag);
    f("DistanceBetweenFirstAndLast", DistanceBetweenFirstAndLast);
    f("IsInfinite", IsInfinite);
    f("Avarage", Avarage);
    f("AllowBounceFromSides", AllowBounceFromSides);
    f("SelectedTransform", SelectedTransform);
    f("OnCarouselItemChange", OnCarouselItemChange);
}

} // namespace arcade
