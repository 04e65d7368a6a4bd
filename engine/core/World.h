#pragma once

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/FramePhaseTimer.h"
#include "engine/core/Input.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/WorldSystem.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class KeyValueStore;
class Asset;

struct WorldOptions {
    std::unique_ptr<Clock> clock;       // default: a VirtualClock when headless, a RealClock otherwise
    std::filesystem::path dataDir;      // where the key-value store lives; empty: no store
    std::string storeFile = "store.db"; // the store's file name in dataDir
    // The content search path: contentDir, then contentDirs, a file read from the first that has it.
    // With neither, ContentSearchPath's default folders found from the executable.
    std::filesystem::path contentDir;
    std::vector<std::filesystem::path> contentDirs;
    std::unique_ptr<InputSource> input; // default: a ScriptedInput
    bool headless = true;
};

// A function run when a World starts, before any object receives a handler; managers clear their
// static state there. Register with ENGINE_ON_LOAD.
using LoadHook = void (*)();
bool RegisterLoadHook(LoadHook hook);

// The engine instance: loaded scenes, time, the frame loop, routines, deferred destruction and the
// services that take part in the loop. One World exists at a time; World::Current() reaches it.
class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    // Scenes.
    Scene& CreateScene(const std::string& name);
    Scene& ActiveScene() const { return *activeScene_; }
    void SetActiveScene(Scene& scene) { activeScene_ = &scene; }
    // Loads a scene file from content. Single mode unloads every other scene (but the one kept across
    // loads) at the end of this frame; additive keeps them. Bad content throws ContentError.
    Scene& LoadScene(const std::string& contentPath, bool additive = false);
    // Marks all the scene's objects; they are destroyed as one batch at the end of the frame.
    void UnloadScene(Scene& scene);
    std::vector<Scene*> Scenes() const;
    // Moves a root into the scene that is never unloaded.
    void KeepAcrossSceneLoads(SceneObject& root);

    // Objects. A new object goes to the end of `parent`'s children, or is a root of the active scene.
    SceneObject& CreateObject(const std::string& name = "Object", SceneObject* parent = nullptr);
    // Adds a detached tree (built from content or cloned) under `parent` or as a root of `scene`
    // (default: the active scene) and runs the lifecycle of everything it activates.
    SceneObject& Attach(std::unique_ptr<SceneObject> tree, SceneObject* parent, Scene* scene = nullptr);

    // Marks now, or after `seconds` of scaled time. Marking something marked or destroyed does nothing.
    void Destroy(Object* target, float seconds = 0.f);
    template <class T> void Destroy(const Ref<T>& target, float seconds = 0.f) { Destroy(static_cast<Object*>(target.Get()), seconds); }

    // Queries, in hierarchy order over the loaded scenes, skipping what is marked for destruction.
    template <class T> T* FindFirst() const;
    template <class T> std::vector<T*> FindAll(bool includeInactive = false) const;
    std::vector<SceneObject*> FindAllWithTag(const std::string& tag) const;
    SceneObject* FindWithTag(const std::string& tag) const;
    // Depth-first over every loaded scene; `fn` returns false to skip an object's subtree.
    void Walk(const std::function<bool(SceneObject&)>& fn) const;

    // The frame loop.
    void Frame();
    void Step(int frames) {
        for (int i = 0; i < frames && !quitRequested_; ++i)
            Frame();
    }
    // Asks the loop to stop after the current frame.
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    // Runs OnApplicationQuit, destroys every scene as one batch and closes the store. Idempotent.
    void Quit();
    bool HasQuit() const { return quit_; }

    TimeState& GetTime() { return time_; }
    const TimeState& GetTime() const { return time_; }
    Clock& GetClock() { return *clock_; }
    const InputState& GetInput() const { return input_; }
    InputSource& GetInputSource() { return *inputSource_; }
    RoutineScheduler& Routines() { return *routines_; }
    // The wall time of the last frame's phases; benchmarks and the tools read it.
    FramePhaseTimer& PhaseTimer() { return phases_; }
    const FramePhaseTimes& LastFramePhases() const { return phases_.Last(); }
    KeyValueStore& Store();
    bool HasStore() const { return store_ != nullptr; }
    bool IsHeadless() const { return headless_; }
    // The first folder of the content search path (the game's own); empty when there is none.
    const std::filesystem::path& ContentDir() const;
    const std::vector<std::filesystem::path>& ContentDirs() const { return contentDirs_; }
    // The folder of the search path that holds the content file `path` (with `extension`): the first
    // that has it, or the first folder when none has.
    const std::filesystem::path& ContentDirOf(const std::string& path, const char* extension = ".json") const;
    const std::filesystem::path& DataDir() const { return dataDir_; }
    // The store's file: the data dir and the options' file name; empty without a data dir.
    const std::filesystem::path& StorePath() const { return storePath_; }

    // Services, made on first use and kept for the World's lifetime. A WorldSystem among them takes part
    // in the frame loop at its fixed place (SystemOrder), however late it was made.
    template <class T> T& Service();
    template <class T> T* FindService() const;
    // The systems in the order the frame runs them.
    std::vector<const WorldSystem*> Systems() const;

    // Runs a handler, logging an escaping exception with the component's type and the handler's name.
    template <class F> void Invoke(Component& c, const char* handler, F&& fn);
    // `consequence` completes the line, e.g. "; the component is disabled".
    void LogHandlerException(const Object& target, const char* handler, std::exception_ptr error,
                             const std::string& consequence = {});

    // Lifecycle plumbing used by SceneObject.
    // Called on every change that can add a component to a frame phase or reorder the hierarchy; the
    // phases' cached visiting lists are rebuilt after it.
    void TouchStructure() { ++structureVersion_; }
    void RefreshActivation(SceneObject& root);
    // Several trees at once, as a scene load places its roots.
    void RefreshActivation(const std::vector<SceneObject*>& roots);
    void RefreshEnabled(Component& c);
    void CreateComponent(Component& c);

private:
    struct DelayedDestroy {
        Ref<Object> target;
        double time;
    };

    struct SystemEntry {
        int order;
        const char* name;
        WorldSystem* system;
    };
    // Puts a new system at its place; a place another system holds is a programming error (logic_error).
    void AddSystem(WorldSystem& system, int order, const char* name);
    // Calls `fn` on each system in frame order. A system made meanwhile runs in this pass when its place
    // comes after the one running, else from the next.
    template <class F> void ForEachSystem(F&& fn);
    void UpdateTime();
    void RunPhysicsPhase();
    void RunFirstFrames();
    template <class F> void ForEachHandler(uint32_t bit, const char* handler, F&& fn, bool requireFirstFrame = true);
    std::vector<Component*> Snapshot(uint32_t bit, bool requireFirstFrame) const;
    // The frame phases' visiting lists, rebuilt only when the structure changed. Each phase iterates
    // over its own copy of the pointer, so a rebuild during the phase leaves that iteration alone.
    struct PhaseList {
        uint64_t version = ~uint64_t(0);
        std::shared_ptr<const std::vector<Component*>> components;
    };
    std::shared_ptr<const std::vector<Component*>> PhaseComponents(uint32_t bit);
    void MarkForDestruction(Object& target);
    void DestroyMarked();
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void HandleDestroy(Component& c);
    void ReleaseDestroyed();

    std::unique_ptr<Clock> clock_;
    std::unique_ptr<InputSource> inputSource_;
    InputState input_;
    TimeState time_;
    double startSeconds_ = 0.0;
    double lastSeconds_ = 0.0;
    double physicsAccumulator_ = 0.0;
    bool headless_ = true;
    bool quitRequested_ = false;
    bool quit_ = false;
    std::vector<std::filesystem::path> contentDirs_;
    std::filesystem::path dataDir_;
    std::filesystem::path storePath_;

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* keptScene_ = nullptr;

    std::vector<Ref<Component>> pendingFirstFrames_;
    uint64_t structureVersion_ = 0;
    PhaseList phaseLists_[3]; // physics step, update, late update
    std::vector<Object*> marked_;          // in marking order
    std::vector<DelayedDestroy> delayed_;

    std::unique_ptr<RoutineScheduler> routines_;
    FramePhaseTimer phases_;
    std::unique_ptr<KeyValueStore> store_;
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> services_;
    std::vector<SystemEntry> systems_; // sorted by order

    World* previous_ = nullptr;
};

template <class T> T* World::FindFirst() const {
    T* found = nullptr;
    Walk([&](SceneObject& o) {
        if (found || !o.ActiveInHierarchy())
            return false;
        for (const auto& c : o.Components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->Enabled() && !c->IsMarkedForDestruction()) {
                found = t;
                return false;
            }
        return true;
    });
    return found;
}

template <class T> std::vector<T*> World::FindAll(bool includeInactive) const {
    std::vector<T*> out;
    Walk([&](SceneObject& o) {
        if (!includeInactive && !o.ActiveInHierarchy())
            return false;
        for (const auto& c : o.Components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsMarkedForDestruction())
                out.push_back(t);
        return true;
    });
    return out;
}

template <class T> T& World::Service() {
    if (T* existing = FindService<T>())
        return *existing;
    auto made = std::make_shared<T>();
    T* raw = made.get();
    if constexpr (std::is_base_of_v<WorldSystem, T>) {
        static_assert(requires { T::kFrameOrder; }, "A WorldSystem names its place: kFrameOrder");
        AddSystem(*raw, T::kFrameOrder, typeid(T).name());
    }
    services_.emplace_back(typeid(T), made);
    return *raw;
}

template <class T> T* World::FindService() const {
    for (const auto& [type, service] : services_)
        if (type == typeid(T))
            return static_cast<T*>(service.get());
    return nullptr;
}

template <class F> void World::ForEachSystem(F&& fn) {
    for (size_t i = 0; i < systems_.size();) {
        const size_t count = systems_.size();
        const int order = systems_[i].order;
        fn(*systems_[i].system);
        if (systems_.size() == count) {
            ++i;
            continue;
        }
        i = 0;
        while (i < systems_.size() && systems_[i].order <= order)
            ++i;
    }
}

template <class F> void World::Invoke(Component& c, const char* handler, F&& fn) {
    try {
        fn();
    } catch (...) {
        LogHandlerException(c, handler, std::current_exception());
    }
}

// Free functions over the current World, as game code uses them.
inline void Destroy(Object* target, float seconds = 0.f) { World::Current().Destroy(target, seconds); }
template <class T> void Destroy(const Ref<T>& target, float seconds = 0.f) { World::Current().Destroy(target, seconds); }
template <class T> T* FindFirst() { return World::Current().FindFirst<T>(); }
template <class T> std::vector<T*> FindAll(bool includeInactive = false) { return World::Current().FindAll<T>(includeInactive); }

} // namespace engine

#define ENGINE_ON_LOAD(fn)                                                                                 \
    [[maybe_unused]] static const bool ENGINE_CONCAT(engineOnLoad_, __LINE__) = ::engine::RegisterLoadHook(fn)
