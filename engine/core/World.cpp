/*
 * Keeps a World's scenes, objects and components and drives them through the fixed phases of a
 * frame. Frame moves the clock on, runs the physics steps, then input, updates, layout and
 * rendering, and handles destruction near the end. Destroying takes three stages: targets are
 * marked, DestroyMarked runs their handlers, and ReleaseDestroyed frees the memory, so bare
 * pointers collected for a phase outlive the handlers of that phase. RefreshActivation and
 * RefreshEnabled decide which components are live. The phase lists are cached against
 * structureVersion_, which is why changes to the hierarchy call TouchStructure.
 */
#include "engine/core/World.h"

#include "engine/core/Asset.h"
#include "engine/core/ContentPath.h"
#include "engine/core/ContentSearchPath.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <stdexcept>

namespace engine {
namespace {

// Each World saves the earlier value in previous_ and puts it back when it ends, so Worlds can
// nest, provided they end in the reverse order of their making.
World* current = nullptr;

// More physics steps than this in one frame means the step is far too small for the frame; the rest of
// the backlog is dropped instead of stalling the loop.
constexpr int kMaxPhysicsStepsPerFrame = 100;

// The vector is built on the first call, so a hook registered during static initialization finds
// it ready whatever order the translation units start in.
std::vector<LoadHook>& LoadHooks() {
    static std::vector<LoadHook> hooks;
    return hooks;
}

// The order of the result is the search order: contentDir "a" with contentDirs "b" and "c" gives
// a, b, c. Folders named in the options are taken without a check that they exist; only the
// default ones are dropped when Find returns an empty path.
std::vector<std::filesystem::path> ContentSearch(const WorldOptions& options) {
    std::vector<std::filesystem::path> dirs;
    if (!options.contentDir.empty())
        dirs.push_back(options.contentDir);
    dirs.insert(dirs.end(), options.contentDirs.begin(), options.contentDirs.end());
    if (!dirs.empty())
        return dirs;
    // Without folders given, the default ones that exist: a World that reads no content needs none.
    const std::filesystem::path executableDir = ContentSearchPath::ExecutableDir();
    for (const std::string& folder : ContentSearchPath::DefaultFolders())
        if (std::filesystem::path dir = ContentSearchPath::Find(folder, executableDir); !dir.empty())
            dirs.push_back(dir);
    return dirs;
}

} // namespace

// The constant result lets a registration stand as the initializer of a static variable. A hook
// runs only for Worlds constructed after it was added, and one added twice runs twice.
bool RegisterLoadHook(LoadHook hook) {
    LoadHooks().push_back(hook);
    return true;
}

World& World::Current() {
    if (!current)
        throw InvalidReferenceError("No World is running.");
    return *current;
}

World* World::CurrentOrNull() { return current; }

// storePath_ is built from the member dataDir_ because options.dataDir has been moved from by
// then, so dataDir_ must stay declared before storePath_. An empty data dir leaves storePath_
// empty and the World without a store.
World::World(WorldOptions options)
    : clock_(std::move(options.clock)), inputSource_(std::move(options.input)), headless_(options.headless),
      contentDirs_(ContentSearch(options)), dataDir_(std::move(options.dataDir)),
      storePath_(dataDir_.empty() ? dataDir_ : dataDir_ / options.storeFile) {
    // Bad registrations and settings are refused before anything runs, not met by the first load,
    // collider or layer lookup; this World is not current yet, so a throw here leaves nothing behind.
    TypeRegistry::CheckRegistrations();
    Settings::Of(*this);
    previous_ = current;
    current = this;
    // A World that fails to start (a store another process holds, a store that is not a file) is
    // never destroyed: it must not stay current, or the next log line reads the freed World.
    struct CurrentUntilStarted {
        World& world;
        bool started = false;
        ~CurrentUntilStarted() {
            if (!started)
                current = world.previous_;
        }
    } guard{*this};
    // A headless World without a clock of its own gets virtual time, which UpdateTime advances by
    // a fixed amount per frame. The cast gives both arms of the conditional a common type.
    if (!clock_)
        clock_ = headless_ ? std::unique_ptr<Clock>(std::make_unique<VirtualClock>()) : std::make_unique<RealClock>();
    if (!inputSource_)
        inputSource_ = std::make_unique<ScriptedInput>();
    // Both start from the same reading, so the first frame measures its delta from here and
    // realtime counts from zero.
    startSeconds_ = lastSeconds_ = clock_->Seconds();
    time_.wallNow = clock_->WallNow();
    routines_ = std::make_unique<RoutineScheduler>(*this);
    if (!dataDir_.empty())
        store_ = std::make_unique<KeyValueStore>(storePath_);
    // Hooks find this World current, its routines ready and its store open if it has one, but no
    // "Untitled" scene yet.
    for (LoadHook hook : LoadHooks())
        hook();
    // Assigned outright, so "Untitled" is the active scene even if a hook has already created
    // another.
    activeScene_ = &CreateScene("Untitled");
    // From here the destructor restores previous_ instead of the guard, so a step that can throw
    // belongs above this line.
    guard.started = true;
}

// Quit comes first because its handlers still need scenes, routines, systems and store; it does
// nothing if the loop has already quit. The current World is restored last, so destructors that
// run here still find this one through Current().
World::~World() {
    Quit();
    scenes_.clear();
    routines_.reset();
    // Services go in the reverse order of their making, so later ones may use earlier ones.
    systems_.clear();
    while (!services_.empty())
        services_.pop_back();
    store_.reset();
    current = previous_;
}

// The static empty path gives the returned reference something lasting to point at when there are
// no content folders.
const std::filesystem::path& World::ContentDir() const {
    static const std::filesystem::path none;
    return contentDirs_.empty() ? none : contentDirs_.front();
}

// The first folder that holds the file wins. With a single folder the disk is not touched, and
// when no folder has the file the first one is returned, so the result does not prove that the
// file exists.
const std::filesystem::path& World::ContentDirOf(const std::string& path, const char* extension) const {
    if (contentDirs_.size() > 1) {
        // Comparing with a std::string compares the text; two bare char pointers would compare
        // addresses.
        const std::string bare =
            extension == std::string(ContentPath::kExtension) ? ContentPath::WithoutExtension(path) : path;
        for (const std::filesystem::path& dir : contentDirs_) {
            // With an error code, a folder that cannot be read counts as not holding the file
            // instead of throwing.
            std::error_code error;
            if (ContentPath::Problem(dir, bare).empty() &&
                std::filesystem::is_regular_file(dir / (bare + extension), error))
                return dir;
        }
    }
    return ContentDir();
}

// Keeps systems_ sorted by ascending order, with no two equal, so the sequence within a frame
// never depends on who registered first. With 10 and 30 present, 20 goes in before 30, while a
// second 30 throws. Only the address is kept, so the system must outlive its entry.
void World::AddSystem(WorldSystem& system, int order, const char* name) {
    auto at = systems_.begin();
    while (at != systems_.end() && at->order < order)
        ++at;
    if (at != systems_.end() && at->order == order)
        throw std::logic_error(std::string("Two systems claim place ") + std::to_string(order) +
                               " of the frame: " + at->name + " and " + name);
    systems_.insert(at, SystemEntry{order, name, &system});
}

std::vector<const WorldSystem*> World::Systems() const {
    std::vector<const WorldSystem*> out;
    out.reserve(systems_.size());
    for (const SystemEntry& entry : systems_)
        out.push_back(entry.system);
    return out;
}

KeyValueStore& World::Store() {
    if (!store_)
        throw InvalidReferenceError("This World was made without a data dir, so it has no key-value store.");
    return *store_;
}

Scene& World::CreateScene(const std::string& name) {
    scenes_.push_back(std::make_unique<Scene>(*this, name));
    Scene& scene = *scenes_.back();
    if (!activeScene_)
        activeScene_ = &scene;
    return scene;
}

// Unloading is deferred: the flag hides the scene from Scenes() at once, its roots are marked, and
// ReleaseDestroyed erases the scene when no roots are left. The scene of kept objects is never
// unloaded this way.
void World::UnloadScene(Scene& scene) {
    if (&scene == keptScene_)
        return;
    scene.unloading_ = true;
    for (SceneObject* root : scene.RootObjects())
        Destroy(root);
}

std::vector<Scene*> World::Scenes() const {
    std::vector<Scene*> out;
    for (const auto& s : scenes_)
        if (!s->unloading_)
            out.push_back(s.get());
    return out;
}

// Only the owning pointer changes lists; the object stays at its address and no handler runs. A
// root with a scene is expected to be in that scene's roots_, since the search result is used
// unchecked.
void World::KeepAcrossSceneLoads(SceneObject& root) {
    if (root.Parent()) {
        Log::Warning("Only a root object can be kept across scene loads.", &root);
        return;
    }
    Scene* from = root.GetScene();
    if (!from || from == keptScene_)
        return;
    if (!keptScene_) {
        // Made directly rather than through CreateScene, which could make it the active scene.
        scenes_.push_back(std::make_unique<Scene>(*this, "KeptAcrossLoads"));
        keptScene_ = scenes_.back().get();
    }
    auto it = std::find_if(from->roots_.begin(), from->roots_.end(), [&](const auto& r) { return r.get() == &root; });
    std::unique_ptr<SceneObject> owned = std::move(*it);
    from->roots_.erase(it);
    keptScene_->roots_.push_back(std::move(owned));
    root.SetSceneRecursive(keptScene_);
    TouchStructure();
}

SceneObject& World::CreateObject(const std::string& name, SceneObject* parent) {
    return Attach(std::make_unique<SceneObject>(name), parent);
}

// Takes ownership of the tree; when a parent is given, the scene argument is ignored. The scene is
// set before activation because RefreshActivation counts an object without one as inactive. For an
// active tree, OnCreate and OnEnable have already run when this returns.
SceneObject& World::Attach(std::unique_ptr<SceneObject> tree, SceneObject* parent, Scene* scene) {
    SceneObject& root = *tree;
    TouchStructure();
    if (parent) {
        parent->AttachChild(std::move(tree), parent->children_.size());
        root.SetSceneRecursive(parent->scene_);
    } else {
        Scene& target = scene ? *scene : ActiveScene();
        target.roots_.push_back(std::move(tree));
        root.SetSceneRecursive(&target);
    }
    if (root.scene_)
        RefreshActivation(root);
    return root;
}

void World::RefreshActivation(SceneObject& root) { RefreshActivation(std::vector<SceneObject*>{&root}); }

// Flags first, for every subtree, then handlers in hierarchy order, so every handler sees the final
// active state of all the trees; each object's handlers run only if it is still in the state that was set.
void World::RefreshActivation(const std::vector<SceneObject*>& roots) {
    std::vector<SceneObject*> activated, deactivated;
    auto update = [&](auto& self, SceneObject& o, bool aboveActive) -> void {
        const bool active = o.scene_ != nullptr && o.activeSelf_ && aboveActive;
        // An unchanged object ends the descent, as nothing below it can change through it. If a
        // parent becomes active while its child has activeSelf_ false, the child stays inactive
        // and its subtree is not visited.
        if (active == o.activeInHierarchy_)
            return;
        o.activeInHierarchy_ = active;
        (active ? activated : deactivated).push_back(&o);
        for (size_t i = 0; i < o.children_.size(); ++i)
            self(self, *o.children_[i], active);
    };
    for (SceneObject* root : roots)
        update(update, *root, root->parent_ ? root->parent_->activeInHierarchy_ : true);

    for (SceneObject* o : deactivated) {
        if (o->activeInHierarchy_)
            continue;
        for (size_t i = 0; i < o->components_.size(); ++i)
            if (o->components_[i]->enabledState_)
                DisableComponent(*o->components_[i]);
    }
    for (SceneObject* o : activated) {
        // The size and the active flag are read again on each pass, because a handler may add
        // components or deactivate the object. Components not reached then keep created_ false and
        // are created on a later activation.
        for (size_t i = 0; i < o->components_.size() && o->activeInHierarchy_; ++i) {
            Component& c = *o->components_[i];
            if (c.IsMarkedForDestruction())
                continue;
            if (!c.created_)
                CreateComponent(c);
            else
                RefreshEnabled(c);
        }
    }
}

// OnCreate runs at most once, on the first activation. The flag is set before the call so that an
// activation triggered from inside the handler does not create the component again.
void World::CreateComponent(Component& c) {
    if (c.created_)
        return;
    c.created_ = true;
    try {
        c.OnCreate();
    } catch (...) {
        // This flag also keeps RefreshEnabled from ever enabling the component and HandleDestroy
        // from calling OnDestroy on something that was never fully made.
        c.creationFailed_ = true;
        c.enabled_ = false;
        routines_->StopAll(c);
        c.listening_.clear();
        LogHandlerException(c, "OnCreate", std::current_exception(), "; the component is disabled");
        return;
    }
    RefreshEnabled(c);
}

// Brings enabledState_, the state the handlers were last told of, in line with the conditions that
// decide it. Calling it again without a change does nothing, so it can follow any change to one of
// them.
void World::RefreshEnabled(Component& c) {
    const bool should = c.created_ && !c.creationFailed_ && c.enabled_ && c.owner_->activeInHierarchy_ &&
                        !c.destroyHandled_ && !c.IsMarkedForDestruction();
    if (should && !c.enabledState_)
        EnableComponent(c);
    else if (!should && c.enabledState_)
        DisableComponent(c);
}

// The state is set before OnEnable, so a handler that disables its own component is seen as
// enabled and gets the matching OnDisable.
void World::EnableComponent(Component& c) {
    c.enabledState_ = true;
    TouchStructure();
    // The two flags keep a component in the queue at most once: enabled, disabled and enabled
    // again before its first frame, it still has one entry.
    if (!c.firstFrameDone_ && !c.firstFramePending_) {
        c.firstFramePending_ = true;
        pendingFirstFrames_.emplace_back(&c);
    }
    Invoke(c, "OnEnable", [&] { c.OnEnable(); });
}

// Routines and listeners end before OnDisable runs. The cached phase lists may still hold the
// component; ForEachHandler passes over it by its enabledState_.
void World::DisableComponent(Component& c) {
    c.enabledState_ = false;
    routines_->StopAll(c);
    c.listening_.clear();
    Invoke(c, "OnDisable", [&] { c.OnDisable(); });
}

// Null, marked and destroyed targets are ignored, so repeated calls do no harm. Without a positive
// delay the target is marked at once.
void World::Destroy(Object* target, float seconds) {
    if (!target || target->IsMarkedForDestruction() || target->IsDestroyed())
        return;
    if (auto* c = dynamic_cast<Component*>(target); c && c == &c->Owner().GetTransform()) {
        Log::Error("A Transform cannot be destroyed on its own; destroy its object.", &c->Owner());
        return;
    }
    if (seconds > 0.f) {
        // The delay counts scaled time: at a timeScale of 0.5, 2 seconds take about 4 unscaled
        // ones. The Ref goes empty if the target is destroyed earlier by other means.
        delayed_.push_back({Ref<Object>(target), time_.time + seconds});
        return;
    }
    MarkForDestruction(*target);
}

// Marks the whole subtree but queues only its root, since DestroyMarked walks down from there.
// Routines stop now, while OnDisable and OnDestroy wait for that later pass.
void World::MarkForDestruction(Object& target) {
    if (auto* o = dynamic_cast<SceneObject*>(&target)) {
        o->Walk([&](SceneObject& node) {
            node.SetMarked();
            for (const auto& c : node.components_) {
                c->SetMarked();
                routines_->StopAll(*c);
            }
        });
    } else {
        target.SetMarked();
        if (auto* c = dynamic_cast<Component*>(&target))
            routines_->StopAll(*c);
    }
    marked_.push_back(&target);
}

// A component can be reached twice, through its own mark and through its object's; the flag lets
// OnDestroy run once. It also bars RefreshEnabled from enabling the component again.
void World::HandleDestroy(Component& c) {
    if (c.destroyHandled_)
        return;
    c.destroyHandled_ = true;
    // A component that never was enabled still ends what it listened to (from OnCreate, say) here.
    c.listening_.clear();
    if (c.created_ && !c.creationFailed_)
        Invoke(c, "OnDestroy", [&] { c.OnDestroy(); });
}

// Handlers first for everything marked, in marking order (handlers may mark more, which joins this
// batch); Refs go empty as each target's handlers finish; memory goes only after the last handler.
void World::DestroyMarked() {
    // Counted by index because handlers may append to marked_, which would invalidate iterators;
    // an entry added while the first is handled is reached by this same loop.
    for (size_t i = 0; i < marked_.size(); ++i) {
        Object* target = marked_[i];
        // Happens when a child or component was marked on its own and its object, earlier in the
        // list, has already taken it along.
        if (target->IsDestroyed())
            continue;
        if (auto* o = dynamic_cast<SceneObject*>(target)) {
            // Collected before any handler runs, so handlers that alter the hierarchy do not
            // disturb the walk. The whole subtree is disabled before the first OnDestroy, and
            // lives are cleared only after the last one, so Refs within the subtree still resolve
            // in those handlers.
            std::vector<SceneObject*> nodes;
            o->Walk([&](SceneObject& node) { nodes.push_back(&node); });
            for (SceneObject* node : nodes)
                for (size_t k = 0; k < node->components_.size(); ++k)
                    if (node->components_[k]->enabledState_)
                        DisableComponent(*node->components_[k]);
            for (SceneObject* node : nodes)
                for (size_t k = 0; k < node->components_.size(); ++k)
                    HandleDestroy(*node->components_[k]);
            for (SceneObject* node : nodes) {
                for (const auto& c : node->components_)
                    c->ClearLife();
                node->ClearLife();
            }
        } else if (auto* c = dynamic_cast<Component*>(target)) {
            if (c->enabledState_)
                DisableComponent(*c);
            HandleDestroy(*c);
            c->ClearLife();
        } else if (auto* a = dynamic_cast<Asset*>(target)) {
            if (a->live_) {
                a->live_ = false;
                try {
                    a->OnDisable();
                } catch (...) {
                    LogHandlerException(*a, "OnDisable", std::current_exception());
                }
            }
            if (a->created_) {
                try {
                    a->OnDestroy();
                } catch (...) {
                    LogHandlerException(*a, "OnDestroy", std::current_exception());
                }
            }
            a->ClearLife();
        } else {
            target->ClearLife();
        }
    }
}

void World::ReleaseDestroyed() {
    if (!marked_.empty())
        TouchStructure();
    // Owners are moved here first and freed only after the loop, because later entries still read
    // earlier ones. If an object and then its component are marked, the second entry goes through
    // c->owner_, which must still be alive. Assets match neither branch and are not freed here.
    std::vector<std::unique_ptr<Component>> deadComponents;
    std::vector<std::unique_ptr<SceneObject>> deadObjects;
    for (Object* target : marked_) {
        if (auto* o = dynamic_cast<SceneObject*>(target)) {
            if (o->parent_) {
                if (auto owned = o->parent_->DetachChild(*o))
                    deadObjects.push_back(std::move(owned));
            } else if (o->scene_) {
                auto& roots = o->scene_->roots_;
                auto it = std::find_if(roots.begin(), roots.end(), [&](const auto& r) { return r.get() == o; });
                if (it != roots.end()) {
                    deadObjects.push_back(std::move(*it));
                    roots.erase(it);
                }
            }
        } else if (auto* c = dynamic_cast<Component*>(target)) {
            auto& list = c->owner_->components_;
            auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
            if (it != list.end()) {
                deadComponents.push_back(std::move(*it));
                list.erase(it);
            }
        }
    }
    marked_.clear();
    deadComponents.clear();
    deadObjects.clear();
    // Scenes being unloaded go once their objects are gone.
    for (auto it = scenes_.begin(); it != scenes_.end();) {
        if ((*it)->unloading_ && (*it)->roots_.empty()) {
            // Cleared before the erase, which would leave it pointing at a freed scene; the end of
            // the function picks a replacement, so it is not null on return.
            if (activeScene_ == it->get())
                activeScene_ = nullptr;
            it = scenes_.erase(it);
        } else {
            ++it;
        }
    }
    if (!activeScene_)
        activeScene_ = scenes_.empty() || scenes_.front().get() == keptScene_ ? &CreateScene("Untitled") : scenes_.front().get();
}

// Visits parents before children. A false result from fn skips that object's children, not the
// rest of the walk; marked objects are passed over with everything below them.
void World::Walk(const std::function<bool(SceneObject&)>& fn) const {
    auto visit = [&](auto& self, SceneObject& o) -> void {
        if (o.IsMarkedForDestruction() || !fn(o))
            return;
        for (size_t i = 0; i < o.children_.size(); ++i)
            self(self, *o.children_[i]);
    };
    for (size_t s = 0; s < scenes_.size(); ++s)
        for (size_t r = 0; r < scenes_[s]->roots_.size(); ++r)
            visit(visit, *scenes_[s]->roots_[r]);
}

std::vector<SceneObject*> World::FindAllWithTag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    Walk([&](SceneObject& o) {
        // Nothing below an inactive object can be active, so its subtree is skipped.
        if (!o.ActiveInHierarchy())
            return false;
        if (o.CompareTag(tag))
            out.push_back(&o);
        return true;
    });
    return out;
}

SceneObject* World::FindWithTag(const std::string& tag) const {
    SceneObject* found = nullptr;
    Walk([&](SceneObject& o) {
        // Walk has no early exit, so after a match each remaining root is turned away at once. The
        // result is the first match in hierarchy order.
        if (found || !o.ActiveInHierarchy())
            return false;
        if (o.CompareTag(tag))
            found = &o;
        return !found;
    });
    return found;
}

// Lists enabled components in hierarchy order whose type has the handler bit. With
// requireFirstFrame, those still waiting for OnFirstFrame are left out. The pointers are bare and
// hold only until ReleaseDestroyed.
std::vector<Component*> World::Snapshot(uint32_t bit, bool requireFirstFrame) const {
    std::vector<Component*> out;
    auto visit = [&](auto& self, SceneObject& o) -> void {
        if (!o.activeInHierarchy_ || o.IsMarkedForDestruction())
            return;
        for (const auto& c : o.components_)
            if ((c->type_->handlers & bit) && c->enabledState_ && (c->firstFrameDone_ || !requireFirstFrame) && !c->IsMarkedForDestruction())
                out.push_back(c.get());
        for (const auto& child : o.children_)
            self(self, *child);
    };
    for (const auto& scene : scenes_)
        for (const auto& root : scene->roots_)
            visit(visit, *root);
    return out;
}

// Any bit other than physics step and update falls into the third slot, so only the three bits
// ForEachHandler treats as cached may be passed. Returning a shared_ptr keeps a list alive for its
// reader if a handler causes the slot to be rebuilt.
std::shared_ptr<const std::vector<Component*>> World::PhaseComponents(uint32_t bit) {
    PhaseList& list = phaseLists_[bit == kHandlesPhysicsStep ? 0 : bit == kHandlesUpdate ? 1 : 2];
    if (list.version != structureVersion_ || !list.components) {
        list.components = std::make_shared<const std::vector<Component*>>(Snapshot(bit, true));
        list.version = structureVersion_;
    }
    return list.components;
}

template <class F> void World::ForEachHandler(uint32_t bit, const char* handler, F&& fn, bool requireFirstFrame) {
    const bool cached = requireFirstFrame && (bit == kHandlesPhysicsStep || bit == kHandlesUpdate || bit == kHandlesLateUpdate);
    const std::shared_ptr<const std::vector<Component*>> list =
        cached ? PhaseComponents(bit) : std::make_shared<const std::vector<Component*>>(Snapshot(bit, requireFirstFrame));
    // Checked again just before each call, since an earlier handler may have disabled or marked
    // this component. Components enabled meanwhile are not in the list and wait for a later
    // dispatch.
    for (Component* c : *list)
        if (c->enabledState_ && !c->IsMarkedForDestruction())
            Invoke(*c, handler, [&] { fn(*c); });
}

void World::RunFirstFrames() {
    if (pendingFirstFrames_.empty())
        return;
    std::vector<Ref<Component>> pending;
    // Swapped out because OnFirstFrame may enable further components, which then queue for the
    // next call instead of growing the vector being read.
    pending.swap(pendingFirstFrames_);
    std::vector<Ref<Component>> waiting;
    for (const Ref<Component>& ref : pending) {
        Component* c = ref.Get();
        if (!c || c->IsMarkedForDestruction())
            continue;
        if (!c->enabledState_) {
            // firstFramePending_ stays true here, so enabling the component again does not queue
            // it twice.
            waiting.push_back(ref); // disabled before its first frame: it gets it once enabled again
            continue;
        }
        c->firstFramePending_ = false;
        c->firstFrameDone_ = true;
        // The component now meets the firstFrameDone_ condition in Snapshot, so the cached lists
        // have to be rebuilt to include it.
        TouchStructure();
        if (c->type_->handlers & kHandlesFirstFrame)
            Invoke(*c, "OnFirstFrame", [c] { c->OnFirstFrame(); });
    }
    waiting.insert(waiting.end(), pendingFirstFrames_.begin(), pendingFirstFrames_.end());
    pendingFirstFrames_.swap(waiting);
}

void World::UpdateTime() {
    // Virtual time moves by exactly one target frame, 1/60 s when no positive rate is set, however
    // long the frame really took.
    if (clock_->IsVirtual())
        clock_->Advance(1.0 / (time_.targetFrameRate > 0 ? time_.targetFrameRate : 60));
    const double now = clock_->Seconds();
    const double raw = std::max(0.0, now - lastSeconds_);
    lastSeconds_ = now;
    ++time_.frameCount;
    // The cap limits game time only: with a maximumDeltaTime of 0.1, a 3-second stall adds 0.1 to
    // unscaledTime but 3 to realtime. timeScale is applied after the cap.
    time_.unscaledDeltaTime = static_cast<float>(std::min<double>(raw, time_.maximumDeltaTime));
    time_.deltaTime = time_.unscaledDeltaTime * time_.timeScale;
    time_.unscaledTime += time_.unscaledDeltaTime;
    time_.time += time_.deltaTime;
    time_.realtime = now - startSeconds_;
    time_.wallNow = clock_->WallNow();
}

// Turns a varying frame time into whole fixed steps and carries the rest over. With a step of
// 0.02, a delta of 0.05 makes two steps and leaves 0.01; the next 0.05 then makes three.
void World::RunPhysicsPhase() {
    physicsAccumulator_ += time_.deltaTime;
    int steps = 0;
    // A small tolerance so that float deltas summing to exactly one step still make that step.
    while (time_.fixedDeltaTime > 0.f && physicsAccumulator_ + 1e-7 >= time_.fixedDeltaTime) {
        if (steps++ == kMaxPhysicsStepsPerFrame) {
            physicsAccumulator_ = 0.0;
            break;
        }
        // Read once, so a handler that changes fixedDeltaTime does not alter what this step
        // subtracts.
        const float step = time_.fixedDeltaTime;
        time_.inPhysicsStep = true;
        // Repeated before each step, so a component enabled during one step has its OnFirstFrame
        // before its first OnPhysicsStep.
        RunFirstFrames();
        ForEachHandler(kHandlesPhysicsStep, "OnPhysicsStep", [](Component& c) { c.OnPhysicsStep(); });
        ForEachSystem([&](WorldSystem& s) { s.OnPhysicsStep(*this, step); });
        routines_->ResumePhysicsStep();
        time_.inPhysicsStep = false;
        physicsAccumulator_ -= step;
    }
    // The tolerance can overdraw slightly: 0.01999995 still makes a step of 0.02 and leaves
    // -0.00000005.
    if (physicsAccumulator_ < 0.0)
        physicsAccumulator_ = 0.0;
}

void World::Frame() {
    if (quit_)
        return;
    phases_.Begin();
    UpdateTime();
    inputSource_->Poll(input_);
    input_.textInputActive = inputSource_->TextInput();
    // The frame still runs to its end, so its writes are committed before the loop stops.
    if (input_.quitRequested)
        RequestQuit();
    ForEachSystem([&](WorldSystem& s) { s.OnFrameBegin(*this); });
    phases_.Lap(FramePhase::Begin);

    RunPhysicsPhase();
    phases_.Lap(FramePhase::Physics);

    ForEachSystem([&](WorldSystem& s) { s.OnInput(*this); });
    phases_.Lap(FramePhase::Input);

    // Catches components enabled since the physics phase, or in a frame without a step, before
    // OnUpdate is dispatched.
    RunFirstFrames();
    ForEachHandler(kHandlesUpdate, "OnUpdate", [](Component& c) { c.OnUpdate(); });

    routines_->ResumeFrame();
    phases_.Lap(FramePhase::Update);

    ForEachSystem([&](WorldSystem& s) { s.OnAdvance(*this, time_.deltaTime, time_.unscaledDeltaTime); });
    phases_.Lap(FramePhase::Advance);

    ForEachHandler(kHandlesLateUpdate, "OnLateUpdate", [](Component& c) { c.OnLateUpdate(); });
    ForEachSystem([&](WorldSystem& s) { s.OnCameraRig(*this); });
    phases_.Lap(FramePhase::LateUpdate);
    ForEachSystem([&](WorldSystem& s) { s.OnLayout(*this); });
    phases_.Lap(FramePhase::Layout);

    if (!headless_)
        ForEachSystem([&](WorldSystem& s) { s.OnRender(*this); });
    phases_.Lap(FramePhase::Render);

    routines_->ResumeEndOfFrame();

    // Delayed destructions that came due join this frame's batch.
    for (size_t i = 0; i < delayed_.size();) {
        if (delayed_[i].time <= time_.time) {
            // Copied first, because the erase destroys the entry that holds it.
            Ref<Object> target = delayed_[i].target;
            delayed_.erase(delayed_.begin() + static_cast<std::ptrdiff_t>(i));
            if (Object* o = target.Get(); o && !o->IsMarkedForDestruction())
                MarkForDestruction(*o);
        } else {
            ++i;
        }
    }
    DestroyMarked();
    ReleaseDestroyed();

    // Comes after the destroy handlers, so what they write to the store still belongs to this
    // frame.
    if (store_)
        store_->EndFrame();
    ForEachSystem([&](WorldSystem& s) { s.OnFrameEnd(*this); });
    phases_.Lap(FramePhase::End);
    phases_.End();
}

// The flag is set first, so a Quit called from a handler returns at once, and Frame does nothing
// from then on.
void World::Quit() {
    if (quit_)
        return;
    quit_ = true;
    quitRequested_ = true;
    // Passing false includes components that have not had their first frame yet.
    ForEachHandler(kHandlesApplicationQuit, "OnApplicationQuit", [](Component& c) { c.OnApplicationQuit(); }, false);
    ForEachSystem([&](WorldSystem& s) { s.OnQuit(*this); });
    for (const auto& scene : scenes_)
        for (const auto& root : scene->roots_)
            if (!root->IsMarkedForDestruction())
                MarkForDestruction(*root);
    DestroyMarked();
    ReleaseDestroyed();
    // Frees roots that handlers created during the destruction above and that were therefore never
    // marked. The store closes after this, so OnDestroy handlers can still write to it.
    for (const auto& scene : scenes_)
        scene->roots_.clear();
    if (store_)
        store_->Close();
}

// Rethrowing is how the text of a stored exception is reached; anything not derived from
// std::exception is logged as "unknown exception". The consequence is appended as given, so it
// brings its own punctuation.
void World::LogHandlerException(const Object& target, const char* handler, std::exception_ptr error,
                                const std::string& consequence) {
    std::string what = "unknown exception";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Log::Error("Exception in " + target.TypeName() + "." + handler + ": " + what + consequence, &target);
}

} // namespace engine
