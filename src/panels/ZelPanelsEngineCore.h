#pragma once

#include "engine/core/Ref.h"
#include "src/ArcadeNamespace.h"
#include "src/panels/ZelPanelNode.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {
class AnimatorController;
}

namespace arcade {

// The registry of the scene's panels, their tree (following the scene hierarchy) and the state machine
// that opens and closes them frame by frame.
class ZelPanelsEngineCore {
public:
    static constexpr float SMALL_NUMBER = 0.0001f;
    static constexpr const char* DEFAULT_ANIMATOR_NAME = "ZelPanels/Animators/Default Panel Controller";

    virtual ~ZelPanelsEngineCore() = default;

    // Registration and the tree.
    void RegisterPanel(ZelPanel& panel);
    void RemovePanelFromEngine(ZelPanel& panel);
    void Rebuild();
    void TryToRebuildIfNecessary();
    bool IsBuilt() const { return isBuilt; }
    void MarkNotBuilt() { isBuilt = false; }
    bool IsRegistered(const ZelPanel& panel) const { return FindNode(panel) != nullptr; }

    // Opening and closing. Unregistered panels are rejected with MissingKeyError.
    void Open(ZelPanel& panel, bool shouldOpenChildren);
    void Close(ZelPanel& panel, bool immediate, bool notify);
    void Toggle(ZelPanel& panel, bool immediate, bool notify);
    void CloseAll(bool notify, bool immediate);
    void OpenAllOnAwake(bool immediate, bool notify);
    // One frame of every panel's animation.
    void Animate();
    void FinishOpeningAndClosing();
    void FinishOpeningAndClosingForPanel(ZelPanel& panel, bool notify);
    void PlayOpenAnimationImmdiately(ZelPanel& panel, bool notify);
    void PlayCloseAnimationImmdiately(ZelPanel& panel, bool notify);
    void RewindPanelAnimation(ZelPanel& panel);
    void RewindToEndPanelAnimation(ZelPanel& panel);

    // Dragging: the panel and the relatives that follow it take drag steps instead of the frame step.
    void StartDragging(ZelPanel& panel);
    void StopDragging(ZelPanel& panel);
    // One drag step of `delta` simulated-time units, resisted beyond the open and closed poses.
    void AddSimulatedTimeManually(ZelPanel& panel, float delta);
    void SetSimulatedTimeManually(ZelPanel& panel, float time);
    // 1 between the poses, growing with the distance beyond them.
    static float CalculateBreakingForce(const ZelPanelNode& node);

    // Queries.
    bool IsOpen(const ZelPanel& panel) const;
    bool IsClosed(const ZelPanel& panel) const;
    bool IsWaitingToClose(const ZelPanel& panel) const;
    static ZelPanel* GetParentPanel(const ZelPanel& panel);
    ZelPanelNode* GetParent(const ZelPanel& panel) const;
    std::vector<ZelPanelNode*> GetChildren(const ZelPanel& panel) const;
    SceneObject* GetRoot(const ZelPanel& panel) const;
    std::vector<ZelPanelNode*> GetRootNodes(const ZelPanel& panel) const;
    static ZelPanel* GetSelectedPanel(const SceneObject& object);
    bool HasInTree(const ZelPanel& panel, const ZelPanel& child) const;
    void MakeTreeActive(ZelPanel& panel);
    void EnableAll();
    void DisableAll();
    void ProcessAlwaysOnTop(ZelPanel& panel);

    // Every registered panel, in registration order (destroyed ones left out).
    std::vector<ZelPanel*> Panels() const;
    ZelPanelNode* FindNode(const ZelPanel& panel) const;
    size_t NodeCount() const { return panelNodes.size(); }
    bool HasDestroyedPanel() const;

private:
    struct RootList {
        Ref<SceneObject> parent;
        int hierarchyIndex = 0;
        std::vector<ZelPanelNode*> nodes;
    };

    ZelPanelNode& NodeOf(const ZelPanel& panel) const; // throws MissingKeyError
    void AddPanelToEngine(ZelPanel& panel);
    // A panel opens and closes through its animator's controller, its "Panel" layer and its
    // "PanelOpened" clip; without them it would wait to open for ever. Logs what is missing as a content
    // error naming the controller, once per panel.
    static void CheckPanelAnimator(ZelPanelNode& node, ZelPanel& panel);
    RootList& RootListOf(SceneObject& parent);
    RootList* FindRootList(const SceneObject* parent) const;
    void RemoveNode(ZelPanelNode& node);
    void SortTree();
    // The other panels sharing the node's parent node, or its root list.
    std::vector<ZelPanelNode*> Siblings(const ZelPanelNode& node) const;

    void OpenNode(ZelPanelNode& node, bool shouldOpenChildren);
    void CloseNode(ZelPanelNode& node, bool immediate, bool notify);
    void CheckIfCanBeOpenedOrShouldBeWaiting(ZelPanelNode& node);
    void CheckIfCanBeClosedOrShouldBeWaiting(ZelPanelNode& node);
    void CheckIfPanelIsNowOpened(ZelPanelNode& node);
    void CheckIfPanelIsNowClosed(ZelPanelNode& node);
    void PerformOpening(ZelPanelNode& node, bool notify);
    void PerformClosing(ZelPanelNode& node, bool closeChildren, bool notify);
    void FinishNode(ZelPanelNode& node, bool notify);
    void AnimateNode(ZelPanelNode& node);
    void SpringStep(ZelPanelNode& node, float dt);
    void StartDraggingNode(ZelPanelNode& node, ZelPanelNode* fromPanelNode, bool enableChildren);
    void StopDraggingNode(ZelPanelNode& node, ZelPanelNode* fromPanelNode);
    void SetSimulatedTimeManuallyFromPanel(ZelPanelNode& node, float delta, ZelPanelNode* fromPanelNode,
                                           bool openChildren, bool normalizedTime);
    void ProcessOpening(ZelPanelNode& node, float delta, ZelPanelNode* fromPanelNode, bool openChildren,
                        bool normalizedTime);
    void ProcessClosing(ZelPanelNode& node, float delta, ZelPanelNode* fromPanelNode, bool normalizedTime);
    // A drag step moves the open dependent siblings the other way, so two pages trade places.
    void MoveDependentSiblings(ZelPanelNode& node, float delta, bool reverse);
    void AdvanceSimulatedTime(ZelPanelNode& node, float delta, bool normalizedTime);
    void Send(ZelPanelNode& node, const char* hook);
    std::shared_ptr<AnimatorController> DefaultController();

    std::vector<std::unique_ptr<ZelPanelNode>> panelNodes; // registration order
    std::vector<std::unique_ptr<ZelPanelNode>> retired;    // removed, freed at the next frame step
    std::unordered_map<uint64_t, ZelPanelNode*> panelIds;  // by the panel component's instance id
    std::vector<RootList> allRootNodes;
    bool isBuilt = false;
    std::shared_ptr<AnimatorController> defaultAnimator;
};

} // namespace arcade
