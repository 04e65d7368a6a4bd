/*
 * Connects a panel object to the panel manager and engine, and turns a finger's drag into progress
 * between two poses. Open and close requests go out through PanelManager, while questions about
 * dragging or the parent are answered from the panel's node in the engine. A press starts a drag,
 * BaseUpdate feeds it movement each frame, and the release chooses Open or Close by speed or by
 * progress. The panel registers itself on creation and must leave the engine when destroyed.
 */
#include "src/panels/ZelPanel.h"

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "src/gestures/ZelGestureCapturer.h"
#include "src/panels/PanelManager.h"
#include "src/panels/ZelPanelsEngine.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace arcade {

ENGINE_COMPONENT(ZelPanel);

void ZelPanel::Open() {
    PanelManager::Open(this);
}

void ZelPanel::Close() {
    PanelManager::Close(this);
    // Ends a running drag too, so the finger does not go on moving a panel that was told to close.
    PanelManager::StopDragging(this);
}

void ZelPanel::Toggle() {
    // A panel still waiting to open does not count as open here, so toggling it asks for Open
    // again.
    if (IsOpenedOrOpening())
        Close();
    else
        Open();
}

void ZelPanel::OpenImmediately(bool notify) {
    PanelManager::Open(this);
    // The request above only starts the change; this call completes it at once instead of letting
    // the animation play.
    ZelPanelsEngine::Instance().FinishOpeningAndClosingForPanel(*this, notify);
}

void ZelPanel::CloseImmediately(bool notify) {
    PanelManager::Close(this);
    PanelManager::StopDragging(this);
    ZelPanelsEngine::Instance().FinishOpeningAndClosingForPanel(*this, notify);
}

void ZelPanel::Init() {
    // Returning before the flag is set leaves a panel that is not created yet free to be
    // initialised by a later call.
    if (InitCalled || !IsCreated())
        return;
    // Set before the hook goes out, so a handler that leads back to Init does not send it twice.
    InitCalled = true;
    Owner().SendHook(ON_INIT);
}

bool ZelPanel::IsBeingDragged() const {
    ZelPanelsEngine* engine = ZelPanelsEngine::InstanceIfExists();
    const ZelPanelNode* node = engine ? engine->FindNode(*this) : nullptr;
    // Both flags are needed: a node that moves because a relative is dragged is not dragged
    // directly and must not read the pointer.
    return node && node->isBeingDragged && node->IsDraggedDirectly;
}

// Null when there is no engine, no node for this panel, or no parent node.
ZelPanel* ZelPanel::GetParentPanel() const {
    ZelPanelsEngine* engine = ZelPanelsEngine::InstanceIfExists();
    const ZelPanelNode* node = engine ? engine->FindNode(*this) : nullptr;
    return node && node->Parent ? node->Parent->Panel.Get() : nullptr;
}

Animator* ZelPanel::GetAnimator() {
    // Looked up on first use and kept; while none is found, each call searches again.
    if (!animator)
        animator.Reset(GetComponent<Animator>());
    return animator.Get();
}

RectTransform* ZelPanel::GetRectTransform() {
    if (!rectTransform)
        rectTransform.Reset(GetComponent<RectTransform>());
    return rectTransform.Get();
}

void ZelPanel::SetCanvas() {
    Canvas.Reset(Owner().GetComponentInParent<engine::Canvas>(true));
}

int ZelPanel::GetLayerIndex() {
    Animator* a = GetAnimator();
    return a ? a->GetLayerIndex(PANEL_LAYER) : -1;
}

// Without a PanelClosed clip the panel has no closing animation of its own, so its time is read
// backwards while closing or closed.
bool ZelPanel::IsMirrored() {
    Animator* a = GetAnimator();
    return !a || !a->FindClip(PANEL_CLOSED_STATE);
}

float ZelPanel::GetNormalizedAnimationTime() {
    Animator* a = GetAnimator();
    const int layer = GetLayerIndex();
    if (!a || layer < 0)
        return 0.f;
    // Capped because an animator's normalized time can run beyond 1. A mirrored panel at 0.3 of
    // its closing reports 0.7, so the result still tells how far open it is.
    const float t = std::min(a->NormalizedTime(layer), 1.f);
    return IsMirrored() && (IsClosing() || IsClosed()) ? 1.f - t : t;
}

// Gives the content position that puts the anchor on DragFrom. With DragFrom at x 100, the anchor
// at 30 and the content at 20, the result is 100 - (30 - 20) = 90. Without all three objects it is
// the content's own position; if the end pose falls back as well, the drag axis has no length and
// drags yield zero.
glm::vec3 ZelPanel::WorldSpaceStartPosition() const {
    if (Movement.DragFrom && Movement.DragFromAnchor && Movement.DraggableContent)
        return Movement.DragFrom->GetTransform().Position() -
               (Movement.DragFromAnchor->GetTransform().Position() -
                Movement.DraggableContent->GetTransform().Position());
    return Movement.DraggableContent ? Movement.DraggableContent->GetTransform().Position() : glm::vec3(0.f);
}

void ZelPanel::SetWorldSpaceStartPosition(glm::vec3 position) {
    if (Movement.DragFrom)
        Movement.DragFrom->GetTransform().SetPosition(position);
}

// Same reckoning as the start position, with DragTo and its anchor.
glm::vec3 ZelPanel::WorldSpaceEndPosition() const {
    if (Movement.DragTo && Movement.DragToAnchor && Movement.DraggableContent)
        return Movement.DragTo->GetTransform().Position() -
               (Movement.DragToAnchor->GetTransform().Position() -
                Movement.DraggableContent->GetTransform().Position());
    return Movement.DraggableContent ? Movement.DraggableContent->GetTransform().Position() : glm::vec3(0.f);
}

void ZelPanel::SetWorldSpaceEndPosition(glm::vec3 position) {
    if (Movement.DragTo)
        Movement.DragTo->GetTransform().SetPosition(position);
}

void ZelPanel::BaseUpdate() {
    // Dragging comes before the hooks, so handlers run after this frame's finger movement has been
    // applied.
    if (Movement.IsDraggable() && IsBeingDragged() && !eventsBlocked)
        DragWithPointer();
    Owner().SendHook(PanelManager::BASE_UPDATE);
    if (IsOpenedOrOpening())
        Owner().SendHook(PANEL_UPDATE);
}

void ZelPanel::RegisterIfNecessary() {
    ZelPanelsEngine::Instance().RegisterPanel(*this);
}

void ZelPanel::OnCreate() {
    // Dragging needs a gesture capturer on the same object; one already placed there keeps its own
    // capture type.
    if (Movement.IsDraggable() && !GetComponent<ZelGestureCapturer>())
        Owner().AddComponent<ZelGestureCapturer>().CaptureType = GestureType::Any;
    SetCanvas();
    // Comes last, so the canvas has been looked up before the engine gets the panel.
    RegisterIfNecessary();
}

void ZelPanel::OnEnable() {}

void ZelPanel::OnDestroy() {
    if (ZelPanelsEngine* engine = ZelPanelsEngine::InstanceIfExists())
        engine->RemovePanelFromEngine(*this);
}

void ZelPanel::OnParentChanged() {
    ZelPanelsEngine* engine = ZelPanelsEngine::InstanceIfExists();
    if (!engine || !IsCreated())
        return;
    // Leaving and registering again gives the panel a new node, placed by its new parent.
    engine->RemovePanelFromEngine(*this);
    RegisterIfNecessary();
}

void ZelPanel::BlockEvents(ZelGestureCapturer* gestureCapturer) {
    // The panel's own capturer must not block it, and without a direct drag there is nothing to
    // take away.
    if (!gestureCapturer || &gestureCapturer->Owner() == &Owner() || !IsBeingDragged())
        return;
    Log::Info(Owner().Name() + " blocked by " + gestureCapturer->Owner().Name());
    eventsBlocked = true;
    pointerId = -1;
    // The drag is stopped before the panel is released, and the release goes by progress alone,
    // not by finger speed.
    PanelManager::StopDragging(this);
    ReleaseBySimulatedTime();
}

void ZelPanel::UnblockEvents(ZelGestureCapturer* gestureCapturer) {
    // Only a capturer on another object lifts the block, matching the check in BlockEvents.
    if (gestureCapturer && &gestureCapturer->Owner() != &Owner())
        eventsBlocked = false;
}

void ZelPanel::OnPointerDown(PointerEventData& eventData) {
    if (!Movement.IsDraggable())
        return;
    // Must be set before PointerPosition, which reads the position of this pointer.
    pointerId = eventData.pointerId;
    previousPosition = PointerPosition();
    // Starts the speed measurement afresh, so an earlier drag does not affect this one.
    previousPositionForAvgSpeed = previousPosition;
    previousTimeForAvgSpeed = Time::realtimeSinceStartup();
    PanelManager::StartDragging(this);
}

void ZelPanel::OnPointerUp(PointerEventData&) {
    // A drag that a capturer took away has been released already.
    if (!Movement.IsDraggable() || !IsBeingDragged())
        return;
    EndDrag();
}

glm::vec2 ZelPanel::PointerPosition() const {
    return World::Current().GetInput().PointerPosition(pointerId);
}

// Divides the movement's projection on the axis by the axis length. For an axis of (0, 300), a
// movement of (40, 30) projects to 30 and gives 0.1; (0, -30) gives -0.1. Depth is ignored.
float ZelPanel::ProjectOnDragAxis(glm::vec2 movement) const {
    const glm::vec3 axis3 = WorldSpaceEndPosition() - WorldSpaceStartPosition();
    const glm::vec2 axis(axis3.x, axis3.y);
    const float length = glm::length(axis);
    const float moved = glm::length(movement);
    // Both lengths are divisors below.
    if (length <= 0.f || moved <= 0.f)
        return 0.f;
    const float along = glm::dot(movement, axis) / length; // signed length of the projection
    const float angle =
        glm::degrees(std::acos(std::clamp(glm::dot(movement, axis) / (moved * length), -1.f, 1.f)));
    const float magnitude = std::abs(along) / length;
    return angle > 1.f && along < 0.f ? -magnitude : magnitude;
}

void ZelPanel::DragWithPointer() {
    // Ends the drag even if no pointer-up event reached this panel.
    if (!World::Current().GetInput().AnyPointerHeld()) {
        EndDrag();
        return;
    }
    const glm::vec2 position = PointerPosition();
    const float delta = ProjectOnDragAxis(position - previousPosition);
    previousPosition = position;
    const float now = Time::realtimeSinceStartup();
    // The speed sample moves on only after 0.15 s, about every ninth frame at 60 frames per
    // second, while previousPosition moves on every frame for the drag itself.
    if (now - previousTimeForAvgSpeed >= avgSpeedTime) {
        previousPositionForAvgSpeed = position;
        previousTimeForAvgSpeed = now;
    }
    PanelManager::DragPanel(this, delta);
}

void ZelPanel::EndDrag() {
    pointerId = -1;
    PanelManager::StopDragging(this);
    ReleaseBySpeed();
}

void ZelPanel::ReleaseBySpeed() {
    const float elapsed = Time::realtimeSinceStartup() - previousTimeForAvgSpeed;
    const float speed =
        elapsed > 0.f ? ProjectOnDragAxis(PointerPosition() - previousPositionForAvgSpeed) / elapsed : 0.f;
    // Speeds are in axis lengths per second: 0.5 opens, -0.5 closes, and 0.2 lies within the 0.35
    // threshold and leaves the choice to progress.
    if (speed > speedTresholdForOpeningClosing)
        Open();
    else if (speed < -speedTresholdForOpeningClosing)
        Close();
    else
        ReleaseBySimulatedTime();
}

void ZelPanel::ReleaseBySimulatedTime() {
    const ZelPanelsEngine* engine = ZelPanelsEngine::InstanceIfExists();
    const ZelPanelNode* node = engine ? engine->FindNode(*this) : nullptr;
    // Below half way the panel closes; at exactly 0.5, or without a node, it opens.
    if (node && node->simulatedTime < 0.5f)
        Close();
    else
        Open();
}

// PanelState and the drag fields are left out: they are run-time state and start from their
// defaults.
void ZelPanel::Reflect(Fields& f) {
    f("Content", Content);
    f("Title", Title);
    f("PanelType", PanelType);
    f("PanelProperties", PanelProperties);
    f("Movement", Movement);
    f("OnPanelOpen", OnPanelOpen);
    f("OnPanelClose", OnPanelClose);
    f("OnPanelOpenEnd", OnPanelOpenEnd);
    f("OnPanelCloseEnd", OnPanelCloseEnd);
}

} // namespace arcade
