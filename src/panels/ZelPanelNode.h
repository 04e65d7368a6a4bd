#pragma once

#include "engine/core/Ref.h"
#include "src/ArcadeNamespace.h"
#include "src/panels/PanelType.h"
#include "src/panels/ZelPanel.h"

#include <string>
#include <vector>

namespace engine {
struct AnimationClip;
class Transform;
} // namespace engine

namespace arcade {

// The engine's record of one registered panel: its place in the panel tree and its simulated time
// (0 = closed pose, 1 = opened pose). Kept across rebuilds, so a panel keeps its pose and state.
class ZelPanelNode {
public:
    static constexpr float SMALL_NUMBER = 0.0001f;

    explicit ZelPanelNode(ZelPanel& panel) : Panel(&panel) {}

    Ref<ZelPanel> Panel;
    bool isBeingDragged = false;
    float Speed = 0.f;
    bool IsTimeSet = false;
    int HierarchyIndex = 0;
    bool IsDraggedDirectly = false;
    std::vector<ZelPanelNode*> Children;
    ZelPanelNode* Parent = nullptr;
    Ref<SceneObject> ParentTransform;
    float simulatedTime = 0.f;
    bool ForceMirrored = false;
    bool AnimatorChecked = false; // its animator's content was checked (and any fault logged) once
    std::string openingAnimationName = ZelPanel::PANEL_OPENED_STATE;
    std::string closingAnimationName = ZelPanel::PANEL_CLOSED_STATE;
    float previousSampleTime = -1.f;

    // The panel's state, read and written through these; setting one to false does nothing.
    arcade::PanelState State() const { return Panel ? Panel->PanelState : arcade::PanelState::NotDefined; }
    void SetState(arcade::PanelState state) {
        if (Panel)
            Panel->PanelState = state;
    }
    bool IsOpen() const { return State() == PanelState::Opened; }
    bool IsClosed() const { return State() == PanelState::Closed; }
    bool IsOpening() const { return State() == PanelState::IsOpening; }
    bool IsClosing() const { return State() == PanelState::IsClosing; }
    bool IsWaitingToOpen() const { return State() == PanelState::IsWaitingToOpen; }
    bool IsWaitingToClose() const { return State() == PanelState::IsWaitingToClose; }
    bool NotDefined() const { return State() == PanelState::NotDefined; }
    bool IsWaiting() const { return IsWaitingToOpen() || IsWaitingToClose(); }
    bool InOpeningState() const { return IsOpen() || IsOpening() || IsWaitingToOpen(); }
    void SetIsOpen(bool value) { SetIf(value, PanelState::Opened); }
    void SetIsClosed(bool value) { SetIf(value, PanelState::Closed); }
    void SetIsOpening(bool value) { SetIf(value, PanelState::IsOpening); }
    void SetIsClosing(bool value) { SetIf(value, PanelState::IsClosing); }
    void SetIsWaitingToOpen(bool value) { SetIf(value, PanelState::IsWaitingToOpen); }
    void SetIsWaitingToClose(bool value) { SetIf(value, PanelState::IsWaitingToClose); }

    bool IsDependent() const { return Panel && Panel->PanelType == arcade::PanelType::Dependent; }
    const arcade::PanelProperties& Properties() const { return Panel->PanelProperties; }

    // The opening clip in the opening states, the closing clip otherwise (the opening clip when the
    // panel is mirrored); nullptr when the panel has none.
    const AnimationClip* ActiveClip();
    const AnimationClip* OpeningClip();
    const AnimationClip* ClosingClip();
    bool IsMirrored();
    // Poses the animator at the simulated time; skipped when the time has not moved since the last
    // sampling unless forced.
    void SamplePanelAnimator(bool force);
    // Forgets the cached clips (the animator or its controller changed).
    void ResetClips();

private:
    void SetIf(bool value, arcade::PanelState state) {
        if (value)
            SetState(state);
    }

    const AnimationClip* openingAnimation = nullptr;
    const AnimationClip* closingAnimation = nullptr;
    const void* clipsController = nullptr; // the controller the cached clips belong to
    bool alreadySearched = false;
};

} // namespace arcade
