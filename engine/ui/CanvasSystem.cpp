/*
 * Keeps the registered canvases laid out and answers which canvases and graphics stand in what
 * order, for drawing and for ray casts. OnLayout fits the canvases to the screen and then rebuilds
 * the subtree of each root; RootCanvasesInDrawOrder and GraphicsOf read the rectangles and
 * settings as they stand at the call. Canvases are held by Ref, and a reference gone empty is
 * skipped until it is swept; labels are plain pointers, so a label must unregister before it is
 * destroyed. Inactive objects and those being destroyed are left out with their whole subtree.
 */
#include "engine/ui/CanvasSystem.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {
namespace {

// A bound on the rounds, since handlers that resize each other's rectangles could go on for ever.
// Handlers still run in the last round, and what they change waits for the next rebuild.
constexpr int kLayoutRounds = 4;

// Where a walk of the world meets the canvas, as a key that sorts in walk order: the scene's place,
// each ancestor's place among its siblings (shifted by one, so an object's own canvases, marked 0,
// come before its children's), then the canvas's place among its object's canvases. Empty when the
// walk does not reach it: it or an ancestor is inactive or being destroyed. Finding the place costs
// the canvas's depth, where walking the world to number every canvas cost every object in it.
std::vector<size_t> WalkPlace(const Canvas& canvas, const std::vector<Scene*>& scenes) {
    const SceneObject& owner = canvas.Owner();
    // Filled from the canvas outwards and reversed at the end. The second canvas of an object that
    // is the third child of the first root in the second scene pushes 1, 0, 3, 1, 1 and gives {1,
    // 1, 3, 0, 1}; a canvas on that object's first child gives {1, 1, 3, 1, 0, 0} and sorts after
    // it.
    std::vector<size_t> place;
    const auto own = owner.GetComponents<Canvas>();
    place.push_back(static_cast<size_t>(std::find(own.begin(), own.end(), &canvas) - own.begin()));
    place.push_back(0);
    const SceneObject* root = &owner;
    for (const SceneObject* o = &owner; o; o = o->Parent()) {
        if (o->IsMarkedForDestruction() || !o->ActiveInHierarchy())
            return {};
        place.push_back(o->SiblingIndex() + 1);
        root = o;
    }
    const auto scene = std::find(scenes.begin(), scenes.end(), root->GetScene());
    if (scene == scenes.end())
        return {};
    place.push_back(static_cast<size_t>(scene - scenes.begin()));
    std::reverse(place.begin(), place.end());
    return place;
}

// Parents come before their children in the list, so reading it forwards goes outermost first and
// reading it backwards reaches each child before its parent.
void CollectActive(SceneObject& o, std::vector<SceneObject*>& out) {
    if (!o.ActiveInHierarchy() || o.IsMarkedForDestruction())
        return;
    out.push_back(&o);
    for (const auto& child : o.Children())
        CollectActive(*child, out);
}

// Alpha and clip are passed by value: what a group or mask adds reaches its own object's graphics
// and everything below, but not the siblings.
void CollectGraphics(const SceneObject& o, float alpha, std::optional<Rect> clip,
                     std::vector<CanvasSystem::DrawItem>& out) {
    if (!o.ActiveInHierarchy() || o.IsMarkedForDestruction())
        return;
    for (CanvasGroup* group : o.GetComponents<CanvasGroup>())
        if (group->Enabled())
            alpha *= group->Alpha();
    for (RectMask* mask : o.GetComponents<RectMask>())
        if (mask->Enabled())
            clip = clip ? RectMask::Intersect(*clip, mask->ScreenRect()) : mask->ScreenRect();
    for (Graphic* g : o.GetComponents<Graphic>())
        if (g->IsActiveAndEnabled() && !g->IsMarkedForDestruction())
            out.push_back({g, alpha, clip});
    for (const auto& child : o.Children())
        CollectGraphics(*child, alpha, clip, out);
}

} // namespace

// The render system was handed this overlay object, so it has to let go of it before the overlay
// is freed with this system.
CanvasSystem::~CanvasSystem() {
    if (!overlay_)
        return;
    if (World* world = World::CurrentOrNull())
        if (RenderSystem* render = world->FindService<RenderSystem>())
            render->RemoveOverlay(*overlay_);
}

void CanvasSystem::Register(Canvas& canvas) {
    for (const auto& c : canvases_)
        if (c.Get() == &canvas)
            return;
    canvases_.emplace_back(&canvas);
    SetDirty();
    // Made once and kept when the last canvas leaves, until this system is destroyed.
    if (!overlay_) {
        overlay_ = std::make_unique<UiOverlay>();
        World::Current().Service<RenderSystem>().AddOverlay(*overlay_);
    }
}

void CanvasSystem::Unregister(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; });
    SetDirty();
}

std::vector<Canvas*> CanvasSystem::RootCanvasesInDrawOrder(World& world) const {
    const std::vector<Scene*> scenes = world.Scenes();
    std::vector<std::pair<Canvas*, std::vector<size_t>>> roots;
    for (const auto& ref : canvases_)
        if (Canvas* c = ref.Get();
            c && c->IsActiveAndEnabled() && !c->IsMarkedForDestruction() && c->IsRootCanvas())
            if (std::vector<size_t> place = WalkPlace(*c, scenes); !place.empty())
                roots.emplace_back(c, std::move(place));
    // World-space canvases sort before overlays whatever their sorting order: a world-space one of
    // order 9 still comes before an overlay of order 0. Within each kind the sorting order
    // decides, then the place in the walk.
    std::stable_sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) {
        const bool aOverlay = a.first->RenderMode == CanvasRenderMode::ScreenSpaceOverlay;
        const bool bOverlay = b.first->RenderMode == CanvasRenderMode::ScreenSpaceOverlay;
        if (aOverlay != bOverlay)
            return !aOverlay;
        if (a.first->SortingOrder != b.first->SortingOrder)
            return a.first->SortingOrder < b.first->SortingOrder;
        return a.second < b.second;
    });
    std::vector<Canvas*> ordered;
    ordered.reserve(roots.size());
    for (const auto& [canvas, place] : roots)
        ordered.push_back(canvas);
    return ordered;
}

void CanvasSystem::Register(RichTextLabel& label) {
    if (std::find(labels_.begin(), labels_.end(), &label) == labels_.end())
        labels_.push_back(&label);
}

void CanvasSystem::Unregister(RichTextLabel& label) {
    std::erase(labels_, &label);
}

std::vector<CanvasSystem::DrawItem> CanvasSystem::GraphicsOf(const Canvas& canvas) const {
    std::vector<DrawItem> items;
    float alpha = 1.f;
    // Starts at the parent, because CollectGraphics takes in the canvas object's own groups;
    // starting at the canvas would multiply them twice. The clip from above starts at the parent
    // for the same reason.
    for (const SceneObject* o = canvas.Owner().Parent(); o; o = o->Parent())
        for (CanvasGroup* group : o->GetComponents<CanvasGroup>())
            if (group->Enabled())
                alpha *= group->Alpha();
    const SceneObject* above = canvas.Owner().Parent();
    std::optional<Rect> clip = above ? RectMask::ClipAt(*above) : std::nullopt;
    // A canvas fitted to the safe area draws nothing in the insets, where a panel waiting just past
    // its edge would otherwise show.
    if (canvas.FitSafeArea && canvas.RenderMode == CanvasRenderMode::ScreenSpaceOverlay &&
        canvas.IsRootCanvas()) {
        const std::array<glm::vec3, 4> corners = canvas.GetRectTransform().GetWorldCorners();
        const Rect area{corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
        clip = clip ? RectMask::Intersect(*clip, area) : area;
    }
    CollectGraphics(canvas.Owner(), alpha, clip, items);
    return items;
}

void CanvasSystem::FitCanvases(World& world) {
    const InputState& input = world.GetInput();
    for (const auto& ref : canvases_)
        if (Canvas* c = ref.Get(); c && c->IsActiveAndEnabled())
            c->FitToScreen(input.screenSize, input.safeArea);
}

void CanvasSystem::RebuildImmediate(World& world, RectTransform& root) {
    for (int round = 0; round < kLayoutRounds; ++round) {
        std::vector<SceneObject*> objects;
        CollectActive(root.Owner(), objects);
        // A fitter may ask for the size of its children, so they have to be fitted first.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            for (ContentSizeFitter* fitter : (*it)->GetComponents<ContentSizeFitter>())
                if (fitter->IsActiveAndEnabled())
                    world.Invoke(*fitter, "Fit", [&] { fitter->Fit(); });
        for (SceneObject* o : objects)
            for (LayoutGroup* group : o->GetComponents<LayoutGroup>())
                if (group->IsActiveAndEnabled())
                    world.Invoke(*group, "Arrange", [&] { group->Arrange(); });
        std::vector<SceneObject*> changed;
        for (SceneObject* o : objects)
            if (auto* rect = dynamic_cast<RectTransform*>(&o->GetTransform())) {
                // Runs after the groups have arranged, parents first, so a child is placed against
                // a parent already in place.
                rect->ApplyAnchoredPosition();
                if (rect->TakeRectChange())
                    changed.push_back(o);
            }
        if (changed.empty())
            return;
        for (SceneObject* o : changed) {
            // Gathered before any handler runs, since a handler may add or remove components on
            // this object and disturb the list being walked.
            std::vector<Component*> receivers;
            for (const auto& c : o->Components())
                if (c->IsActiveAndEnabled() && !c->IsMarkedForDestruction())
                    receivers.push_back(c.get());
            for (Component* c : receivers)
                world.Invoke(*c, "OnRectDimensionsChanged", [c] { c->OnRectDimensionsChanged(); });
        }
    }
}

void CanvasSystem::OnLayout(World& world) {
    FitCanvases(world);
    // Copied out before the layout, whose handlers may register or unregister canvases and so
    // change canvases_ during a loop over it.
    std::vector<Canvas*> roots;
    for (const auto& ref : canvases_)
        if (Canvas* c = ref.Get();
            c && c->IsActiveAndEnabled() && !c->IsMarkedForDestruction() && c->IsRootCanvas())
            roots.push_back(c);
    for (Canvas* c : roots)
        RebuildImmediate(world, c->GetRectTransform());
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
}

} // namespace engine
