#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "src/ArcadeNamespace.h"
#include "src/gestures/IEventBlocker.h"
#include "src/panels/Movement.h"
#include "src/panels/PanelProperties.h"
#include "src/panels/PanelType.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {
class Animator;
class Canvas;
class RectTransform;
class RichTextLabel;
} // namespace engine

namespace arcade {

// A screen or overlay that the panel engine opens and closes with an animation. The engine tells the
// panel's object about each step through named hooks ("OnInit", "OnOpen", "OnOpenEnd", "OnClose",
// "OnCloseEnd", "BaseUpdate", "PanelUpdate"); derived panels list the hooks they react to in their
// Operations table, and so may any other component on the panel's object.
class ZelPanel : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IEventBlocker {
public:
    static constexpr const char* ON_INIT = "OnInit";
    static constexpr const char* ON_OPEN = "OnOpen";
    static constexpr const char* ON_OPEN_END = "OnOpenEnd";
    static constexpr const char* ON_CLOSE = "OnClose";
    static constexpr const char* ON_CLOSE_END = "OnCloseEnd";
    static constexpr const char* PANEL_UPDATE = "PanelUpdate";
    static constexpr const char* PANEL_LAYER = "Panel";
    static constexpr const char* LAYER_NAME = PANEL_LAYER;
    static constexpr const char* PANEL_OPENED_STATE = "PanelOpened";
    static constexpr const char* PANEL_CLOSED_STATE = "PanelClosed";
    static constexpr const char* DEFAULT_ANIMATOR_NAME = "ZelPanels/Animators/Default Panel Controller";
    // Declared for the animator's parameters and a destroy hook; the engine neither sets nor sends them.
    static constexpr const char* IS_OPENED = "IsOpened";
    static constexpr const char* IS_DEFINED = "IsDefined";
    static constexpr const char* ON_PANEL_DESTROY = "OnPanelDestroy";

    Ref<RectTransform> Content;
    Ref<RichTextLabel> Title;
    arcade::PanelType PanelType = arcade::PanelType::Dependent;
    arcade::PanelProperties PanelProperties;
    arcade::Movement Movement;
    // Invoked right after the hooks of the same step.
    Event<> OnPanelOpen;
    Event<> OnPanelClose;
    Event<> OnPanelOpenEnd;
    Event<> OnPanelCloseEnd;

    arcade::PanelState PanelState = arcade::PanelState::NotDefined;
    bool InitCalled = false;
    glm::vec3 StartDragPosition{0.f, 0.f, 0.f};
    glm::vec3 EndDragPosition{0.f, 300.f, 0.f};
    Ref<ZelPanel> PreviousDependentPanel;
    Ref<engine::Canvas> Canvas;

    void Open();
    void Close();
    void Toggle();
    void OpenImmediately(bool notify);
    void CloseImmediately(bool notify);
    // Sends OnInit the first time only. A panel whose component has not been created yet cannot take
    // hooks; it is initialised when it registers itself.
    void Init();

    arcade::PanelState GetPanelState() const { return PanelState; }
    bool IsOpened() const { return PanelState == arcade::PanelState::Opened; }
    bool IsClosed() const { return PanelState == arcade::PanelState::Closed; }
    bool IsOpening() const { return PanelState == arcade::PanelState::IsOpening; }
    bool IsClosing() const { return PanelState == arcade::PanelState::IsClosing; }
    bool IsWaitingToOpen() const { return PanelState == arcade::PanelState::IsWaitingToOpen; }
    bool IsWaitingToClose() const { return PanelState == arcade::PanelState::IsWaitingToClose; }
    bool IsNotDefined() const { return PanelState == arcade::PanelState::NotDefined; }
    bool IsOpenedOrOpening() const { return IsOpened() || IsOpening(); }
    bool IsClosedOrClosing() const { return IsClosed() || IsClosing(); }
    bool IsClosedOrNotDefined() const { return IsClosed() || IsNotDefined(); }
    bool IsBeingDragged() const;

    ZelPanel* GetParentPanel() const;
    Animator* GetAnimator();
    RectTransform* GetRectTransform();
    void SetCanvas();
    int GetLayerIndex();
    bool IsMirrored();
    float GetNormalizedAnimationTime();
    glm::vec3 WorldSpaceStartPosition() const;
    void SetWorldSpaceStartPosition(glm::vec3 position);
    glm::vec3 WorldSpaceEndPosition() const;
    void SetWorldSpaceEndPosition(glm::vec3 position);

    // Called by the panel manager every frame: the "BaseUpdate" hook, and "PanelUpdate" while the panel
    // is opened or opening.
    void BaseUpdate();

    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;
    void OnParentChanged() override;
    void BlockEvents(ZelGestureCapturer* gestureCapturer) override;
    void UnblockEvents(ZelGestureCapturer* gestureCapturer) override;
    // A draggable panel follows the pressing finger until it lifts, then opens or closes by the
    // finger's speed, or by how far it got when slow. Other panels ignore the pointer.
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

    void Reflect(Fields& f) override;
    static void Operations(OperationTable<ZelPanel>& table) { AddPanelOperations(table); }
    // Derived panels call this from their own Operations so that content can still open and close them.
    template <class T> static void AddPanelOperations(OperationTable<T>& table) {
        table.Add("Open", static_cast<void (T::*)()>(&ZelPanel::Open));
        table.Add("Close", static_cast<void (T::*)()>(&ZelPanel::Close));
        table.Add("Toggle", static_cast<void (T::*)()>(&ZelPanel::Toggle));
        table.Add("OpenImmediately", static_cast<void (T::*)(bool)>(&ZelPanel::OpenImmediately));
        table.Add("CloseImmediately", static_cast<void (T::*)(bool)>(&ZelPanel::CloseImmediately));
    }

    bool EventsBlocked() const { return eventsBlocked; }
    // The drag's progress along the start-to-end axis in simulated-time units (negative against it).
    float ProjectOnDragAxis(glm::vec2 movement) const;

protected:
    void RegisterIfNecessary();

private:
    glm::vec2 PointerPosition() const;
    void DragWithPointer();
    void EndDrag();
    void ReleaseBySpeed();
    void ReleaseBySimulatedTime();

    Ref<Animator> animator;
    Ref<RectTransform> rectTransform;
    glm::vec2 previousPosition{0.f};
    int pointerId = -1;
    glm::vec2 previousPositionForAvgSpeed{0.f};
    float previousTimeForAvgSpeed = 0.f;
    float avgSpeedTime = 0.15f;
    float speedTresholdForOpeningClosing = 0.35f;
    bool eventsBlocked = false;
};

} // namespace arcade
