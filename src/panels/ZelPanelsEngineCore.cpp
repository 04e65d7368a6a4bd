/*
 * Keeps a tree of nodes for the registered panels and moves each between closed and opened. Open
 * and Close only choose a state and spread it to linked panels; Animate, called per frame, moves
 * the simulated time, lets waiting panels start and ends the motion through PerformOpening or
 * PerformClosing. Dragging takes a node out of that step and moves its time by hand through
 * ProcessOpening and ProcessClosing. Hooks sent on the way can change the tree, so loops that send
 * them walk copies, and removed nodes stay alive in retired until the next Animate.
 */
#include "src/panels/ZelPanelsEngineCore.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Assets.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "src/panels/ZelDraggableContent.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace arcade {

namespace {

// Compares with the object's own flag first, so an object already in the wanted state gets no
// SetActive call.
void SetActiveIfNeeded(ZelPanel& panel, bool active) {
    if (panel.Owner().ActiveSelf() != active)
        panel.Owner().SetActive(active);
}

} // namespace

// Registration and the tree.

ZelPanelNode* ZelPanelsEngineCore::FindNode(const ZelPanel& panel) const {
    auto it = panelIds.find(panel.InstanceId());
    return it == panelIds.end() ? nullptr : it->second;
}

// For callers that need a registered panel: an unknown one throws with its object's name, where
// FindNode returns nullptr.
ZelPanelNode& ZelPanelsEngineCore::NodeOf(const ZelPanel& panel) const {
    ZelPanelNode* node = FindNode(panel);
    if (!node)
        throw MissingKeyError(panel.Owner().Name());
    return *node;
}

// Returns a fresh list without panels that are gone or marked for destruction, so callers can
// switch objects on and off while walking it.
std::vector<ZelPanel*> ZelPanelsEngineCore::Panels() const {
    std::vector<ZelPanel*> out;
    out.reserve(panelNodes.size());
    for (const auto& node : panelNodes)
        if (ZelPanel* p = node->Panel.Get(); p && !p->IsMarkedForDestruction())
            out.push_back(p);
    return out;
}

bool ZelPanelsEngineCore::HasDestroyedPanel() const {
    for (const auto& node : panelNodes)
        if (!node->Panel)
            return true;
    return false;
}

void ZelPanelsEngineCore::RegisterPanel(ZelPanel& panel) {
    if (FindNode(panel)) {
        // Known from a rebuild that ran before this panel could take hooks.
        panel.Init();
        return;
    }
    AddPanelToEngine(panel);
    panel.Init();
    // Closing first gives the new panel a defined state. With no open children it enters IsClosing
    // at time 0, and the next Animate finishes it as Closed. It also has to come before the
    // OnAwake open, because OpenNode ignores a panel that already counts as open.
    Close(panel, false, true);
    StopDragging(panel);
    if (panel.PanelProperties.OnAwake)
        Open(panel, true);
}

ZelPanelsEngineCore::RootList* ZelPanelsEngineCore::FindRootList(const SceneObject* parent) const {
    for (const RootList& list : allRootNodes)
        if (list.parent.Get() == parent)
            return const_cast<RootList*>(&list);
    return nullptr;
}

ZelPanelsEngineCore::RootList& ZelPanelsEngineCore::RootListOf(SceneObject& parent) {
    if (RootList* list = FindRootList(&parent))
        return *list;
    allRootNodes.push_back(RootList{Ref<SceneObject>(&parent), 0, {}});
    return allRootNodes.back();
}

// Can be called again for a known panel: the node is reused with its time and state, and the links
// are added only if they are not there yet. Rebuild relies on this.
void ZelPanelsEngineCore::AddPanelToEngine(ZelPanel& panel) {
    ZelPanelNode* node = FindNode(panel);
    if (!node) {
        panelNodes.push_back(std::make_unique<ZelPanelNode>(panel));
        node = panelNodes.back().get();
        panelIds[panel.InstanceId()] = node;
    }
    node->Panel = Ref<ZelPanel>(&panel);
    // Only a panel without a controller gets the default one. The cached clips are reset with it,
    // and the check below then looks at the controller the panel will really use.
    if (Animator* animator = panel.GetAnimator(); animator && !animator->HasController()) {
        animator->SetController(DefaultController());
        node->ResetClips();
    }
    CheckPanelAnimator(*node, panel);
    panel.PreviousDependentPanel.Reset();
    panel.SetCanvas();

    if (ZelPanel* parentPanel = GetParentPanel(panel)) {
        ZelPanelNode* parentNode = FindNode(*parentPanel);
        // A child can be reached before its parent, so the parent is added first, up to the
        // topmost panel. The recursion may grow panelNodes, but node stays valid because the list
        // holds pointers to separately allocated nodes.
        if (!parentNode) {
            AddPanelToEngine(*parentPanel);
            parentNode = FindNode(*parentPanel);
        }
        if (std::find(parentNode->Children.begin(), parentNode->Children.end(), node) ==
            parentNode->Children.end())
            parentNode->Children.push_back(node);
        node->Parent = parentNode;
        node->ParentTransform = Ref<SceneObject>(&parentPanel->Owner());
    } else if (SceneObject* parent = panel.Owner().Parent()) {
        RootList& list = RootListOf(*parent);
        if (std::find(list.nodes.begin(), list.nodes.end(), node) == list.nodes.end())
            list.nodes.push_back(node);
        node->Parent = nullptr;
        node->ParentTransform = Ref<SceneObject>(parent);
    } else {
        // A panel whose object has no parent joins no root list, so Siblings returns nothing for
        // it.
        node->Parent = nullptr;
        node->ParentTransform.Reset();
    }
}

// Unlinks the node from its parent and the root lists, then removes everything below it the same
// way, so no entry in panelIds keeps pointing at a removed node.
void ZelPanelsEngineCore::RemoveNode(ZelPanelNode& node) {
    if (node.Parent)
        std::erase(node.Parent->Children, &node);
    for (RootList& list : allRootNodes)
        std::erase(list.nodes, &node);
    const std::vector<ZelPanelNode*> children = node.Children;
    // The loop runs over a copy, and clearing Parent first keeps the child from erasing itself
    // from this node's list during the recursion.
    for (ZelPanelNode* child : children) {
        child->Parent = nullptr;
        RemoveNode(*child);
    }
    // Searched by node instead of by id, because the panel may already be gone and its id no
    // longer readable.
    for (auto it = panelIds.begin(); it != panelIds.end();)
        it = it->second == &node ? panelIds.erase(it) : std::next(it);
    auto owned =
        std::find_if(panelNodes.begin(), panelNodes.end(), [&](const auto& n) { return n.get() == &node; });
    if (owned != panelNodes.end()) {
        // Kept alive until the next frame step: the removal can happen inside a hook the engine is
        // delivering to this very node.
        retired.push_back(std::move(*owned));
        panelNodes.erase(owned);
    }
}

void ZelPanelsEngineCore::RemovePanelFromEngine(ZelPanel& panel) {
    if (ZelPanelNode* node = FindNode(panel))
        RemoveNode(*node);
}

void ZelPanelsEngineCore::Rebuild() {
    // Set before any work, so a TryToRebuildIfNecessary call made while panels are being activated
    // or initialised does not start again just because the tree was not built yet.
    isBuilt = true;
    // All links are dropped up front and not per panel in the loop below: a child handled before
    // its parent already adds itself to the parent's Children, and a later clear would lose it.
    allRootNodes.clear();
    for (auto& node : panelNodes) {
        node->Children.clear();
        node->Parent = nullptr;
    }

    // Every panel of the loaded scenes, active or not, numbered depth-first through the hierarchy.
    std::vector<ZelPanel*> found;
    std::unordered_map<const SceneObject*, int> hierarchyIndex;
    int counter = 0;
    World::Current().Walk([&](SceneObject& object) {
        if (object.IsMarkedForDestruction())
            return false;
        // Panels on one object share its number, and an object's number is also used to order the
        // root lists by their parent.
        hierarchyIndex[&object] = counter++;
        for (ZelPanel* p : object.GetComponents<ZelPanel>())
            if (!p->IsMarkedForDestruction())
                found.push_back(p);
        return true;
    });

    std::vector<uint64_t> keep;
    keep.reserve(found.size());
    for (ZelPanel* p : found) {
        AddPanelToEngine(*p);
        keep.push_back(p->InstanceId());
    }
    // Nodes whose panel is gone or no longer found.
    std::vector<ZelPanelNode*> stale;
    for (const auto& node : panelNodes)
        if (!node->Panel || std::find(keep.begin(), keep.end(), node->Panel->InstanceId()) == keep.end())
            stale.push_back(node.get());
    for (ZelPanelNode* node : stale) {
        // RemoveNode takes the listed children with it, so the list is emptied to remove just this
        // node.
        node->Children.clear();
        RemoveNode(*node);
    }

    // Every node left has a live panel, as those without one were removed above, so Panel can be
    // dereferenced here.
    for (const auto& node : panelNodes) {
        auto it = hierarchyIndex.find(&node->Panel->Owner());
        node->HierarchyIndex = it == hierarchyIndex.end() ? 0 : it->second;
    }
    for (RootList& list : allRootNodes) {
        auto it = hierarchyIndex.find(list.parent.Get());
        list.hierarchyIndex = it == hierarchyIndex.end() ? 0 : it->second;
    }
    SortTree();

    // All panels are active before the first Init runs. The list is fetched again for the second
    // pass, because activating objects may have changed the registered panels.
    for (ZelPanel* p : Panels())
        SetActiveIfNeeded(*p, true);
    for (ZelPanel* p : Panels())
        p->Init();
}

// Puts root lists, their nodes and all children in hierarchy order. The sort is stable, so entries
// with equal numbers, such as two panels on one object, keep the order they were added in.
void ZelPanelsEngineCore::SortTree() {
    auto byIndex = [](const ZelPanelNode* a, const ZelPanelNode* b) {
        return a->HierarchyIndex < b->HierarchyIndex;
    };
    std::stable_sort(allRootNodes.begin(), allRootNodes.end(), [](const RootList& a, const RootList& b) {
        return a.hierarchyIndex < b.hierarchyIndex;
    });
    for (RootList& list : allRootNodes)
        std::stable_sort(list.nodes.begin(), list.nodes.end(), byIndex);
    for (auto& node : panelNodes)
        std::stable_sort(node->Children.begin(), node->Children.end(), byIndex);
}

void ZelPanelsEngineCore::TryToRebuildIfNecessary() {
    if (!isBuilt || HasDestroyedPanel())
        Rebuild();
}

// Logs at most one problem per node and lets the panel carry on. The tests run from general to
// specific: without a controller there is no layer or clip to ask for. A missing closing clip is
// not reported, since the panel then plays its opening clip backwards.
void ZelPanelsEngineCore::CheckPanelAnimator(ZelPanelNode& node, ZelPanel& panel) {
    Animator* animator = panel.GetAnimator();
    if (node.AnimatorChecked || !animator)
        return;
    // Set only once an animator exists, so a panel that gains one later is still checked when it
    // is added again.
    node.AnimatorChecked = true;
    const std::shared_ptr<AnimatorController>& controller = animator->Controller;
    std::string problem;
    if (!controller)
        problem = std::string("there is no content file '") + DEFAULT_ANIMATOR_NAME +
                  "', the panels' default animator controller: the framework's content folder is not on "
                  "the content search path";
    else if (animator->GetLayerIndex(ZelPanel::PANEL_LAYER) < 0)
        problem = std::string("the panel's animator controller has no layer '") + ZelPanel::PANEL_LAYER +
                  "', which a panel opens and closes through";
    else if (!animator->FindClip(ZelPanel::PANEL_OPENED_STATE))
        problem = std::string("the panel's animator controller has no clip '") +
                  ZelPanel::PANEL_OPENED_STATE + "', which a panel opens with";
    if (!problem.empty())
        Log::Error(
            ContentError(controller ? controller->Path() : DEFAULT_ANIMATOR_NAME, "", "", problem).what(),
            &panel);
}

std::shared_ptr<AnimatorController> ZelPanelsEngineCore::DefaultController() {
    // Never kept: the designers' default controller is loaded each time a panel needs it.
    if (defaultAnimator)
        return defaultAnimator;
    return Assets::Load<AnimatorController>(DEFAULT_ANIMATOR_NAME);
}

// The other nodes under the same parent panel, or in the same root list for a top panel, leaving
// out those whose panel is gone. The result is a copy, safe to walk while nodes are opened, closed
// or removed.
std::vector<ZelPanelNode*> ZelPanelsEngineCore::Siblings(const ZelPanelNode& node) const {
    std::vector<ZelPanelNode*> out;
    const std::vector<ZelPanelNode*>* all = nullptr;
    if (node.Parent)
        all = &node.Parent->Children;
    else if (RootList* list = FindRootList(node.ParentTransform.Get()); list && node.ParentTransform)
        all = &list->nodes;
    if (all)
        for (ZelPanelNode* s : *all)
            if (s != &node && s->Panel)
                out.push_back(s);
    return out;
}

// Hooks.

void ZelPanelsEngineCore::Send(ZelPanelNode& node, const char* hook) {
    if (ZelPanel* panel = node.Panel.Get())
        panel->Owner().SendHook(hook);
}

// Opening.

void ZelPanelsEngineCore::Open(ZelPanel& panel, bool shouldOpenChildren) {
    OpenNode(NodeOf(panel), shouldOpenChildren);
}

void ZelPanelsEngineCore::OpenNode(ZelPanelNode& node, bool shouldOpenChildren) {
    // Also ends the recursion: a parent opens its children and a child its parent, and the call
    // that comes back finds this node already opening or waiting.
    if (node.IsOpen() || node.IsOpening() || node.IsWaitingToOpen())
        return;
    ZelPanel& panel = *node.Panel;
    // Dependent siblings exclude each other, so the open ones are told to close before this one
    // starts. The open or opening sibling is remembered first, because CloseNode changes the state
    // that identifies it.
    if (node.IsDependent()) {
        std::vector<ZelPanelNode*> others;
        for (ZelPanelNode* s : Siblings(node))
            if (s->IsDependent()) {
                if (s->IsOpen() || s->IsOpening())
                    panel.PreviousDependentPanel = s->Panel;
                others.push_back(s);
            }
        for (ZelPanelNode* s : others) {
            CloseNode(*s, false, true);
            StopDragging(*s->Panel);
        }
    }
    // The siblings closed above have a new state but still their old time, so this node often
    // starts out waiting and is let through by a later Animate.
    CheckIfCanBeOpenedOrShouldBeWaiting(node);
    // A dependent node passes false, so its parent opens without also opening the other dependent
    // children, which would close this one again.
    if (node.Parent && node.Parent->Panel && node.Parent->Properties().WithChild)
        OpenNode(*node.Parent, shouldOpenChildren && !node.IsDependent());
    const std::vector<ZelPanelNode*> children = node.Children;
    for (ZelPanelNode* child : children) {
        if (!child->Panel || !child->Properties().WithParent)
            continue;
        // Independent children follow their parent in any case; dependent ones only when the
        // caller asked for children.
        if (!child->IsDependent() || shouldOpenChildren)
            OpenNode(*child, true);
    }
}

// Decides between opening now and waiting, and is asked again each frame while the node waits. The
// parent must have reached ParentToOpen, and the furthest open dependent sibling must have fallen
// to 1 - SiblingsToClose. With SiblingsToClose 0.5 and a sibling at 1, the node waits until that
// sibling is at 0.5; with ParentToOpen 0.3 it also waits while the parent is below 0.3.
void ZelPanelsEngineCore::CheckIfCanBeOpenedOrShouldBeWaiting(ZelPanelNode& node) {
    if (node.IsOpen())
        return;
    ZelPanel& panel = *node.Panel;
    float m = 0.f;
    if (node.IsDependent())
        for (ZelPanelNode* s : Siblings(node))
            if (s->IsDependent())
                m = std::max(m, s->simulatedTime);
    PanelState next;
    if (node.Parent && node.Parent->simulatedTime < panel.PanelProperties.ParentToOpen)
        next = PanelState::IsWaitingToOpen;
    else
        next = m <= 1.f - panel.PanelProperties.SiblingsToClose ? PanelState::IsOpening
                                                                : PanelState::IsWaitingToOpen;
    const PanelState previous = node.State();
    node.SetState(next);
    // Done for a waiting panel too, and before the hook is sent.
    SetActiveIfNeeded(panel, true);
    // Only the change into IsOpening sends the hook and event, so the repeated calls during
    // waiting and dragging stay silent.
    if (next == PanelState::IsOpening && previous != PanelState::IsOpening) {
        if (panel.PanelProperties.AlwaysOnTop)
            panel.Owner().SetAsLastSibling();
        Send(node, ZelPanel::ON_OPEN);
        panel.OnPanelOpen.Invoke();
    }
}

// Closing.

void ZelPanelsEngineCore::Close(ZelPanel& panel, bool immediate, bool notify) {
    CloseNode(NodeOf(panel), immediate, notify);
}

// Closes the node and everything below it, but not its parent. The node's state is chosen while
// the children are still in their old state, so an open child makes it wait. With immediate the
// children jump to their end pose, while the node itself goes on closing through Animate. The
// start-of-close hook does not depend on notify, which is used only for finishing those children.
void ZelPanelsEngineCore::CloseNode(ZelPanelNode& node, bool immediate, bool notify) {
    if (node.IsClosed() || node.IsClosing())
        return;
    CheckIfCanBeClosedOrShouldBeWaiting(node);
    const std::vector<ZelPanelNode*> children = node.Children;
    for (ZelPanelNode* child : children) {
        if (!child->Panel)
            continue;
        CloseNode(*child, false, true);
        StopDragging(*child->Panel);
        if (immediate)
            FinishNode(*child, notify);
    }
}

// The node waits while an open or closing child is above 1 - ChildrenToClose. With ChildrenToClose
// 0.75 the limit is 0.25: a child at 1 holds the node back until its time has dropped to 0.25.
// With no children it closes at once.
void ZelPanelsEngineCore::CheckIfCanBeClosedOrShouldBeWaiting(ZelPanelNode& node) {
    if (node.IsClosed())
        return;
    const float limit = 1.f - node.Properties().ChildrenToClose;
    bool wait = false;
    for (ZelPanelNode* child : node.Children)
        if ((child->IsOpen() || child->IsClosing()) && child->simulatedTime > limit)
            wait = true;
    const PanelState previous = node.State();
    const PanelState next = wait ? PanelState::IsWaitingToClose : PanelState::IsClosing;
    node.SetState(next);
    if (next == PanelState::IsClosing && previous != PanelState::IsClosing) {
        Send(node, ZelPanel::ON_CLOSE);
        if (node.Panel)
            node.Panel->OnPanelClose.Invoke();
    }
}

void ZelPanelsEngineCore::Toggle(ZelPanel& panel, bool immediate, bool notify) {
    ZelPanelNode& node = NodeOf(panel);
    // A panel still on its way up counts as open, so a second toggle turns it around in
    // mid-motion.
    if (node.IsOpen() || node.IsOpening())
        CloseNode(node, immediate, notify);
    else
        OpenNode(node, true);
}

void ZelPanelsEngineCore::CloseAll(bool notify, bool immediate) {
    // The roots are copied because the hooks sent while closing can change the lists. CloseNode
    // reaches the nested panels itself.
    std::vector<ZelPanelNode*> roots;
    for (const RootList& list : allRootNodes)
        roots.insert(roots.end(), list.nodes.begin(), list.nodes.end());
    for (ZelPanelNode* node : roots)
        if (node->Panel)
            CloseNode(*node, immediate, notify);
}

void ZelPanelsEngineCore::OpenAllOnAwake(bool /*immediate*/, bool /*notify*/) {
    std::vector<ZelPanelNode*> nodes;
    for (const auto& node : panelNodes)
        nodes.push_back(node.get());
    for (ZelPanelNode* node : nodes)
        if (node->Panel && node->Properties().OnAwake)
            OpenNode(*node, true);
}

// The frame step.

void ZelPanelsEngineCore::Animate() {
    // Cleared before this step takes its own pointers, so a node removed by a hook during the step
    // stays valid until the next one.
    retired.clear();
    std::vector<ZelPanelNode*> nodes;
    nodes.reserve(panelNodes.size());
    for (const auto& node : panelNodes)
        nodes.push_back(node.get());
    for (ZelPanelNode* node : nodes)
        if (node->Panel && FindNode(*node->Panel) == node)
            AnimateNode(*node);
    // The marks belong to one pass of manual time changes and must not block the next.
    for (const auto& node : panelNodes)
        node->IsTimeSet = false;
}

void ZelPanelsEngineCore::AnimateNode(ZelPanelNode& node) {
    // A dragged node gets its time from the drag alone.
    if (node.isBeingDragged)
        return;
    ZelPanel& panel = *node.Panel;
    Animator* animator = panel.GetAnimator();
    // A panel whose animator runs on unscaled time keeps moving when the game's time scale is 0.
    const float dt = animator && animator->UpdateMode == AnimatorUpdateMode::UnscaledTime
                         ? Time::unscaledDeltaTime()
                         : Time::deltaTime();
    // Asked before the motion, so a node that is let through starts moving in this same frame.
    if (node.IsWaitingToOpen())
        CheckIfCanBeOpenedOrShouldBeWaiting(node);
    else if (node.IsWaitingToClose())
        CheckIfCanBeClosedOrShouldBeWaiting(node);

    bool force = false;
    bool animate = node.IsOpening() || node.IsClosing();
    // A resting panel is touched only when its time is off its end value, as after a rewind.
    if (node.IsOpen() && std::abs(node.simulatedTime - 1.f) > SMALL_NUMBER)
        animate = force = true;
    if (node.IsClosed() && std::abs(node.simulatedTime) > SMALL_NUMBER)
        animate = force = true;
    if (!animate)
        return;

    if (panel.Movement.IsDraggable()) {
        SpringStep(node, dt);
        return;
    }
    const PanelProperties& properties = panel.PanelProperties;
    const float factor = node.IsOpening()   ? properties.OpeningSpeed
                         : node.IsClosing() ? properties.ClosingSpeed
                                            : 1.f;
    // An opened or closed panel away from its end (after a rewind) settles toward that end; neither state has
    // an end check, so the settling is clamped there.
    const float direction = node.InOpeningState() ? 1.f : -1.f;
    // A 0.5 s clip at speed 2 takes 0.25 s, so a frame of 0.05 s moves the time by 0.2. A clip of
    // zero length or a speed of 0 jumps straight to the end, which also avoids a division by zero.
    // Without a clip the time is left as it is.
    if (const AnimationClip* clip = node.ActiveClip()) {
        const float length = clip->Duration();
        if (length > 0.f && factor > 0.f)
            node.simulatedTime += dt * direction / (length / factor);
        else
            node.simulatedTime = direction > 0.f ? 1.f : 0.f;
    }
    if (node.IsOpen())
        node.simulatedTime = std::min(node.simulatedTime, 1.f);
    else if (node.IsClosed())
        node.simulatedTime = std::max(node.simulatedTime, 0.f);
    // Reaching an end snaps the time and samples the final pose there, so the unforced sample
    // below finds the time unchanged and does nothing.
    CheckIfPanelIsNowOpened(node);
    CheckIfPanelIsNowClosed(node);
    node.SamplePanelAnimator(force);
}

// Moves a draggable panel toward its end with a speed that builds up over calls instead of by clip
// length. The caller must have checked that the panel is draggable, as the content is dereferenced
// directly.
void ZelPanelsEngineCore::SpringStep(ZelPanelNode& node, float dt) {
    const ZelDraggableContent& content = *node.Panel->Movement.DraggableContent;
    const float target = node.IsOpen() || node.IsOpening() ? 1.f : 0.f;
    const float distance = target - node.simulatedTime;
    float desired = (distance > 0.f ? 1.f : distance < 0.f ? -1.f : 0.f) * content.MaxVelocity;
    // Slows down near the target: with MaxVelocity 2 and SlowingRadius 0.5, a distance of 0.25
    // gives a speed of 1. A radius of 0 never enters this branch, so it cannot divide by zero.
    if (std::abs(distance) < content.SlowingRadius)
        desired *= std::abs(distance) / content.SlowingRadius;
    // Closes part of the gap to the wanted speed on each call, independent of dt. Inertia 0 gives
    // a divisor of 1 and takes the speed over at once; inertia 0.1 gives 2 and covers half the
    // gap. The added 0.1 keeps the divisor from being zero at inertia 0.
    node.Speed += (desired - node.Speed) / ((content.Inertia + 0.1f) * 10.f);
    // Kept from before the step to tell a pose that crosses its end now from one that was already
    // beyond it.
    const float before = node.simulatedTime;
    node.simulatedTime += dt * node.Speed;
    CheckIfPanelIsNowOpened(node);
    CheckIfPanelIsNowClosed(node);
    // At rest the spring's leftover speed must not carry the pose past it. A pose that already lies
    // beyond it (a drawer dragged past its end) is the spring's to ease back, not to cut.
    if (node.IsOpen() && node.simulatedTime > 1.f && before <= 1.f)
        node.simulatedTime = 1.f;
    else if (node.IsClosed() && node.simulatedTime < 0.f && before >= 0.f)
        node.simulatedTime = 0.f;
    node.SamplePanelAnimator(false);
}

// Acts only on a panel on its way to open, so a resting one gets no second end hook. The tolerance
// accepts a time of about 0.9999, which rounding may leave just short of 1.
void ZelPanelsEngineCore::CheckIfPanelIsNowOpened(ZelPanelNode& node) {
    if (!node.IsOpening() && !node.IsWaitingToOpen())
        return;
    if (node.simulatedTime >= 1.f - SMALL_NUMBER)
        PerformOpening(node, true);
}

// Counterpart for closing; times below 0, as a drag can produce, also count as closed.
void ZelPanelsEngineCore::CheckIfPanelIsNowClosed(ZelPanelNode& node) {
    if (!node.IsClosing() && !node.IsWaitingToClose())
        return;
    if (node.simulatedTime < SMALL_NUMBER)
        PerformClosing(node, true, true);
}

// The final pose is sampled before the state changes, and the state before the hook, so a listener
// already sees the panel as Opened.
void ZelPanelsEngineCore::PerformOpening(ZelPanelNode& node, bool notify) {
    node.simulatedTime = 1.f;
    node.SamplePanelAnimator(true);
    node.SetState(PanelState::Opened);
    if (notify) {
        Send(node, ZelPanel::ON_OPEN_END);
        // Tested again because the hook may have destroyed the panel.
        if (node.Panel)
            node.Panel->OnPanelOpenEnd.Invoke();
    }
}

// Callers that have already finished the children pass closeChildren as false; otherwise they are
// told to close here, since a closed panel must not leave open ones below it.
void ZelPanelsEngineCore::PerformClosing(ZelPanelNode& node, bool closeChildren, bool notify) {
    if (closeChildren) {
        const std::vector<ZelPanelNode*> children = node.Children;
        for (ZelPanelNode* child : children)
            if (child->Panel) {
                CloseNode(*child, false, true);
                StopDragging(*child->Panel);
            }
    }
    // A panel dragged by the user keeps the time the drag gave it, even below 0; snapping it would
    // fight the drag.
    if (!node.IsDraggedDirectly)
        node.simulatedTime = 0.f;
    node.SamplePanelAnimator(true);
    node.SetState(PanelState::Closed);
    if (notify) {
        Send(node, ZelPanel::ON_CLOSE_END);
        if (node.Panel)
            node.Panel->OnPanelCloseEnd.Invoke();
    }
    // Comes last, so the pose and the end hook are handled before the object may be switched off.
    if (ZelPanel* panel = node.Panel.Get())
        SetActiveIfNeeded(*panel, panel->PanelProperties.ActiveWhenClosed);
}

void ZelPanelsEngineCore::FinishOpeningAndClosing() {
    std::vector<ZelPanelNode*> roots;
    for (const RootList& list : allRootNodes)
        roots.insert(roots.end(), list.nodes.begin(), list.nodes.end());
    for (ZelPanelNode* node : roots)
        if (node->Panel)
            FinishNode(*node, true);
}

void ZelPanelsEngineCore::FinishOpeningAndClosingForPanel(ZelPanel& panel, bool notify) {
    FinishNode(NodeOf(panel), notify);
}

// Jumps a subtree to the end each node is heading for, skipping the waits. Children are finished
// before their parent, so the parent closes without asking them again. A node with an undefined
// state is only activated.
void ZelPanelsEngineCore::FinishNode(ZelPanelNode& node, bool notify) {
    if (!node.Panel)
        return;
    SetActiveIfNeeded(*node.Panel, true);
    const std::vector<ZelPanelNode*> children = node.Children;
    for (ZelPanelNode* child : children)
        FinishNode(*child, notify);
    switch (node.State()) {
    case PanelState::IsOpening:
    case PanelState::Opened:
    case PanelState::IsWaitingToOpen:
        PerformOpening(node, notify);
        break;
    case PanelState::IsClosing:
    case PanelState::Closed:
    case PanelState::IsWaitingToClose:
        PerformClosing(node, false, notify);
        break;
    default:
        break;
    }
}

// Dragging.

void ZelPanelsEngineCore::PlayOpenAnimationImmdiately(ZelPanel& panel, bool) {
    (void)NodeOf(panel);
}
void ZelPanelsEngineCore::PlayCloseAnimationImmdiately(ZelPanel& panel, bool) {
    (void)NodeOf(panel);
}

void ZelPanelsEngineCore::StartDragging(ZelPanel& panel) {
    StartDraggingNode(NodeOf(panel), nullptr, true);
}

// Quietly ignores an unregistered panel, where StartDragging throws.
void ZelPanelsEngineCore::StopDragging(ZelPanel& panel) {
    if (ZelPanelNode* node = FindNode(panel))
        StopDraggingNode(*node, nullptr);
}

void ZelPanelsEngineCore::StartDraggingNode(ZelPanelNode& node, ZelPanelNode* fromPanelNode,
                                            bool enableChildren) {
    if (node.isBeingDragged || !node.Panel)
        return;
    // Set before spreading to the linked nodes, so a call that returns here by another link stops
    // at once.
    node.isBeingDragged = true;
    // Drops the spring's old speed, so after release the motion starts from rest.
    node.Speed = 0.f;
    // True only for the panel the drag began on, which moves with the drag even while its state
    // says wait.
    node.IsDraggedDirectly = fromPanelNode == nullptr;
    // The parent is taken along without its other children: dragging one panel should not pull
    // every neighbour with it.
    if (node.Parent && node.Parent != fromPanelNode && node.Parent->Panel &&
        node.Parent->Properties().WithChild)
        StartDraggingNode(*node.Parent, &node, false);
    if (enableChildren) {
        const std::vector<ZelPanelNode*> children = node.Children;
        for (ZelPanelNode* child : children)
            if (child != fromPanelNode)
                StartDraggingNode(*child, &node, true);
    }
    // Dependent siblings that are open or moving join in, because they have to give way; closed
    // and closing ones are left alone.
    if (node.IsDependent())
        for (ZelPanelNode* s : Siblings(node))
            if (s->IsDependent() && !s->IsClosed() && !s->IsClosing())
                StartDraggingNode(*s, &node, true);
}

// Follows the links more widely than the start did, to all children and dependent siblings. Nodes
// that were not being dragged return at once, and clearing the flag first ends the recursion.
void ZelPanelsEngineCore::StopDraggingNode(ZelPanelNode& node, ZelPanelNode* fromPanelNode) {
    if (!node.isBeingDragged)
        return;
    node.isBeingDragged = false;
    node.IsDraggedDirectly = false;
    if (node.Parent && node.Parent != fromPanelNode && node.Parent->Panel &&
        node.Parent->Properties().WithChild)
        StopDraggingNode(*node.Parent, &node);
    const std::vector<ZelPanelNode*> children = node.Children;
    for (ZelPanelNode* child : children)
        if (child != fromPanelNode)
            StopDraggingNode(*child, &node);
    if (node.IsDependent())
        for (ZelPanelNode* s : Siblings(node))
            if (s->IsDependent() && s != fromPanelNode)
                StopDraggingNode(*s, &node);
}

// Divides the drag outside the range 0 to 1, so a panel resists being pulled past its ends. With a
// force of 4, a time of 1.5 gives 6 and a time of -0.5 also gives 6, so a drag of 0.3 moves the
// panel by 0.05. Inside the range the drag passes unchanged.
float ZelPanelsEngineCore::CalculateBreakingForce(const ZelPanelNode& node) {
    const float t = node.simulatedTime;
    const ZelDraggableContent* content = node.Panel ? node.Panel->Movement.DraggableContent.Get() : nullptr;
    const float force = content ? content->BreakingForce : 4.f;
    if (t > 1.f)
        return t * force;
    if (t < 0.f)
        return (1.f - t) * force;
    return 1.f;
}

void ZelPanelsEngineCore::AddSimulatedTimeManually(ZelPanel& panel, float delta) {
    ZelPanelNode& node = NodeOf(panel);
    // Passing the node as its own source marks it as the origin of the change, which decides the
    // direction its siblings move in. The marks set on the way are cleared afterwards, ready for
    // the next input.
    SetSimulatedTimeManuallyFromPanel(node, delta / CalculateBreakingForce(node), &node, true, true);
    for (const auto& n : panelNodes)
        n->IsTimeSet = false;
}

void ZelPanelsEngineCore::SetSimulatedTimeManually(ZelPanel& panel, float time) {
    // Goes through the relative change so that linked panels follow. It therefore has an effect
    // only while the panel is being dragged, and the breaking force applies.
    AddSimulatedTimeManually(panel, time - NodeOf(panel).simulatedTime);
}

void ZelPanelsEngineCore::SetSimulatedTimeManuallyFromPanel(ZelPanelNode& node, float delta,
                                                            ZelPanelNode* fromPanelNode, bool openChildren,
                                                            bool normalizedTime) {
    if (node.IsTimeSet || !node.isBeingDragged || !node.Panel)
        return;
    // Set before spreading, so each node moves at most once per input although parents, children
    // and siblings call each other. It is set even when the change is too small to act on.
    node.IsTimeSet = true;
    if (std::abs(delta) < 0.001f)
        return;
    if (delta > 0.f)
        ProcessOpening(node, delta, fromPanelNode, openChildren, normalizedTime);
    else
        ProcessClosing(node, delta, fromPanelNode, normalizedTime);
    node.SamplePanelAnimator(node.Panel && node.Panel->Movement.IsDraggable());
}

// Moves the linked panels first, then the node itself: the parent if it follows its children, the
// children that follow their parent, and the dependent siblings.
void ZelPanelsEngineCore::ProcessOpening(ZelPanelNode& node, float delta, ZelPanelNode* fromPanelNode,
                                         bool openChildren, bool normalizedTime) {
    CheckIfCanBeOpenedOrShouldBeWaiting(node);
    if (node.Parent && node.Parent->Panel && node.Parent->Properties().WithChild)
        SetSimulatedTimeManuallyFromPanel(*node.Parent, delta, &node, false, normalizedTime);

    // If one dependent child is already open, the dependent children are left out, as moving them
    // all would open panels that exclude each other.
    bool dependentChildOpen = false;
    for (ZelPanelNode* child : node.Children)
        dependentChildOpen = dependentChildOpen || (child->IsDependent() && child->IsOpen());
    const std::vector<ZelPanelNode*> children = node.Children;
    for (ZelPanelNode* child : children) {
        if (!child->Panel || (dependentChildOpen && child->IsDependent()))
            continue;
        if (child->Properties().WithParent)
            SetSimulatedTimeManuallyFromPanel(*child, delta, &node, true, normalizedTime);
    }

    if (node.IsDependent()) {
        for (ZelPanelNode* s : Siblings(node))
            if (s->IsDependent() && (s->IsOpen() || s->IsOpening()))
                node.Panel->PreviousDependentPanel = s->Panel;
        // Siblings move against the panel the drag started on: +0.1 here sends them -0.1. A call
        // from a child reverses too, since this node is then the one opening among its siblings. A
        // call from a parent or sibling passes the change on as it is; for a sibling it has
        // already been reversed once.
        MoveDependentSiblings(node, delta, fromPanelNode == &node || !openChildren);
    }

    // A waiting node stays where it is until its parent or siblings let it through, unless it is
    // the one being dragged.
    if (node.IsClosed() || node.IsOpening() || node.IsDraggedDirectly) {
        AdvanceSimulatedTime(node, delta, normalizedTime);
        CheckIfPanelIsNowOpened(node);
        CheckIfPanelIsNowClosed(node);
    }
}

// All children move along, whether or not they are set to open with their parent, because a parent
// cannot close over open children. The parent is not involved.
void ZelPanelsEngineCore::ProcessClosing(ZelPanelNode& node, float delta, ZelPanelNode* fromPanelNode,
                                         bool normalizedTime) {
    if (!node.IsClosed() && !node.IsClosing())
        CheckIfCanBeClosedOrShouldBeWaiting(node);
    const std::vector<ZelPanelNode*> children = node.Children;
    for (ZelPanelNode* child : children)
        if (child->Panel)
            SetSimulatedTimeManuallyFromPanel(*child, delta, &node, true, normalizedTime);
    if (node.IsDependent())
        MoveDependentSiblings(node, delta, fromPanelNode == &node);
    if (node.IsOpen() || node.IsClosing() || node.IsDraggedDirectly) {
        AdvanceSimulatedTime(node, delta, normalizedTime);
        CheckIfPanelIsNowOpened(node);
    }
    // Outside the condition above, so a node still waiting to close is finished too once its time
    // is at the end.
    CheckIfPanelIsNowClosed(node);
}

void ZelPanelsEngineCore::MoveDependentSiblings(ZelPanelNode& node, float delta, bool reverse) {
    for (ZelPanelNode* s : Siblings(node)) {
        if (!s->IsDependent())
            continue;
        // A closed sibling is marked instead of moved, so no other link moves it during this pass
        // either.
        if (s->IsClosed())
            s->IsTimeSet = true;
        else
            SetSimulatedTimeManuallyFromPanel(*s, reverse ? -delta : delta, &node, true, true);
    }
}

// A change that is not normalized is in seconds and is divided by the playing time: 0.1 s of a 1 s
// clip at speed 2 gives 0.1 / 0.5 = 0.2. Without a clip, or with a speed of 0, the time stays put.
void ZelPanelsEngineCore::AdvanceSimulatedTime(ZelPanelNode& node, float delta, bool normalizedTime) {
    if (!normalizedTime) {
        const AnimationClip* clip = node.ActiveClip();
        const PanelProperties& properties = node.Properties();
        const float factor = node.InOpeningState() ? properties.OpeningSpeed : properties.ClosingSpeed;
        const float length = clip && factor > 0.f ? clip->Duration() / factor : 0.f;
        if (length <= 0.f)
            return;
        delta /= length;
    }
    node.simulatedTime += delta;
}

void ZelPanelsEngineCore::RewindPanelAnimation(ZelPanel& panel) {
    ZelPanelNode& node = NodeOf(panel);
    // Mirrors the time: 0.3 becomes 0.7. An overshoot such as 1.2 is first cut to 1 and becomes 0.
    // The state stays unless an end is reached, so Animate plays on from the new time.
    node.simulatedTime = 1.f - std::min(node.simulatedTime, 1.f);
    CheckIfPanelIsNowOpened(node);
    CheckIfPanelIsNowClosed(node);
}

void ZelPanelsEngineCore::RewindToEndPanelAnimation(ZelPanel& panel) {
    ZelPanelNode& node = NodeOf(panel);
    // A panel on its way to open is finished at once; one that is closing starts its closing
    // motion over from fully open.
    node.simulatedTime = 1.f;
    CheckIfPanelIsNowOpened(node);
    CheckIfPanelIsNowClosed(node);
}

// Queries.

bool ZelPanelsEngineCore::IsOpen(const ZelPanel& panel) const {
    // This and the next two queries throw for an unregistered panel, unlike GetParent and
    // GetChildren, which return nullptr or an empty list.
    return NodeOf(panel).IsOpen();
}
bool ZelPanelsEngineCore::IsClosed(const ZelPanel& panel) const {
    return NodeOf(panel).IsClosed();
}
bool ZelPanelsEngineCore::IsWaitingToClose(const ZelPanel& panel) const {
    return NodeOf(panel).IsWaitingToClose();
}

ZelPanel* ZelPanelsEngineCore::GetParentPanel(const ZelPanel& panel) {
    // The search starts at the parent object, so a panel is not found as its own parent.
    SceneObject* parent = panel.Owner().Parent();
    return parent ? parent->GetComponentInParent<ZelPanel>(true) : nullptr;
}

ZelPanelNode* ZelPanelsEngineCore::GetParent(const ZelPanel& panel) const {
    ZelPanelNode* node = FindNode(panel);
    return node ? node->Parent : nullptr;
}

std::vector<ZelPanelNode*> ZelPanelsEngineCore::GetChildren(const ZelPanel& panel) const {
    ZelPanelNode* node = FindNode(panel);
    return node ? node->Children : std::vector<ZelPanelNode*>{};
}

// Finds only panels at the top of the tree; a panel nested in another one is in no root list and
// gives nullptr.
SceneObject* ZelPanelsEngineCore::GetRoot(const ZelPanel& panel) const {
    for (const RootList& list : allRootNodes)
        for (const ZelPanelNode* n : list.nodes)
            if (n->Panel.Get() == &panel)
                return list.parent.Get();
    return nullptr;
}

std::vector<ZelPanelNode*> ZelPanelsEngineCore::GetRootNodes(const ZelPanel& panel) const {
    // The second test is needed because a null root could match a list whose parent object is
    // gone.
    if (RootList* list = FindRootList(GetRoot(panel)); list && GetRoot(panel))
        return list->nodes;
    return {};
}

ZelPanel* ZelPanelsEngineCore::GetSelectedPanel(const SceneObject& object) {
    return object.GetComponentInParent<ZelPanel>(true);
}

// Walks up from the child, so a panel counts as part of its own tree. If either panel is
// unregistered, the answer is false.
bool ZelPanelsEngineCore::HasInTree(const ZelPanel& panel, const ZelPanel& child) const {
    const ZelPanelNode* top = FindNode(panel);
    for (const ZelPanelNode* n = FindNode(child); n && top; n = n->Parent)
        if (n == top)
            return true;
    return false;
}

void ZelPanelsEngineCore::MakeTreeActive(ZelPanel& panel) {
    // Climbs the scene hierarchy instead of the nodes, so it also works for a panel that is not
    // registered.
    for (ZelPanel* p = &panel; p; p = GetParentPanel(*p))
        SetActiveIfNeeded(*p, true);
}

void ZelPanelsEngineCore::EnableAll() {
    for (ZelPanel* p : Panels())
        SetActiveIfNeeded(*p, true);
}

// Switches only the objects; panel states and times stay as they are.
void ZelPanelsEngineCore::DisableAll() {
    for (ZelPanel* p : Panels())
        SetActiveIfNeeded(*p, false);
}

void ZelPanelsEngineCore::ProcessAlwaysOnTop(ZelPanel& panel) {
    if (panel.PanelProperties.AlwaysOnTop)
        panel.Owner().SetAsLastSibling();
}

} // namespace arcade
