#include "src/panels/ZelPanel.h"

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "src/panels/PanelManager.h"
#include "src/panels/ZelPanelsEngine.h"

#include <algorithm>

namespace volley {

VOLLEY_COMPONENT(ZelPanel);

void ZelPanel::Open() { PanelManager::Open(this); }

void ZelPanel::Close() {
    PanelManager::Close(this);
    PanelManager::StopDragging(this);
}

void ZelPanel::Toggle() {
    if (IsOpenedOrOpening())
        Close();
    else
        Open();
}

void ZelPanel::OpenImmediately(bool notify) {
    PanelManager::Open(this);
    ZelPanelsEngine::Instance().FinishOpeningAndClosingForPanel(*this, notify);
}

void ZelPanel::CloseImmediately(bool notify) {
    PanelManager::Close(this);
    PanelManager::StopDragging(this);
    ZelPanelsEngine::Instance().FinishOpeningAndClosingForPanel(*this, notify);
}

void ZelPanel::Init() {
    if (InitCalled || !IsCreated())
        return;
    InitCalled = true;
    Owner().SendHook(ON_INIT);
}

bool ZelPanel::IsBeingDragged() const {
    ZelPanelsEngine* engine = ZelPanelsEngine::InstanceIfExists();
    const ZelPanelNode* node = engine ? engine->FindNode(*this) : nullptr;
    return node && node->isBeingDragged && node->IsDraggedDirectly;
}

ZelPanel* ZelPanel::GetParentPanel() const {
    ZelPanelsEngine* engine = ZelPanelsEngine::InstanceIfExists();
    const ZelPanelNode* node = engine ? engine->FindNode(*this) : nullptr;
    return node && node->Parent ? node->Parent->Panel.Get() : nullptr;
}

Animator* ZelPanel::GetAnimator() {
    if (!animator)
        animator.Reset(GetComponent<Animator>());
    return animator.Get();
}

RectTransform* ZelPanel::GetRectTransform() {
    if (!rectTransform)
        rectTransform.Reset(GetComponent<RectTransform>());
    return rectTransform.Get();
}

void ZelPanel::SetCanvas() { Canvas.Reset(Owner().GetComponentInParent<engine::Canvas>(true)); }

int ZelPanel::GetLayerIndex() {
    Animator* a = GetAnimator();
    return a ? a->GetLayerIndex(PANEL_LAYER) : -1;
}

bool ZelPanel::IsMirrored() {
    Animator* a = GetAnimator();
    return !a || !a->FindClip(PANEL_CLOSED_STATE);
}

float ZelPanel::GetNormalizedAnimationTime() {
    Animator* a = GetAnimator();
    const int layer = GetLayerIndex();
    if (!a || layer < 0)
        return 0.f;
    const float t = std::min(a->NormalizedTime(layer), 1.f);
    return IsMirrored() && (IsClosing() || IsClosed()) ? 1.f - t : t;
}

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
    Owner().SendHook(PanelManager::BASE_UPDATE);
    if (IsOpenedOrOpening())
        Owner().SendHook(PANEL_UPDATE);
}

void ZelPanel::RegisterIfNecessary() { ZelPanelsEngine::Instance().RegisterPanel(*this); }

void ZelPanel::OnCreate() {
    SetCanvas();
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
    engine->RemovePanelFromEngine(*this);
    RegisterIfNecessary();
}

void ZelPanel::BlockEvents(ZelGestureCapturer*) {}
void ZelPanel::UnblockEvents(ZelGestureCapturer*) {}
void ZelPanel::OnPointerDown(PointerEventData&) {}
void ZelPanel::OnPointerUp(PointerEventData&) {}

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

} // namespace volley
