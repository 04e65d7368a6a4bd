#include "engine/core/RoutineScheduler.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <algorithm>
#include <string>
#include <utility>

namespace engine {

using detail::RoutineWaitKind;

// One started routine: its outermost coroutine frame, where to resume it and what it waits for.
struct RoutineTask {
    RoutineScheduler* scheduler = nullptr;
    uint64_t id = 0; // 0 while the slot is free
    uint32_t slot = 0;
    uint32_t generation = 0;
    Component* owner = nullptr;
    std::shared_ptr<ObjectLife> ownerLife;
    Routine::Handle root;
    coro::coroutine_handle<> resumeAt;

    RoutineWaitKind waitKind = RoutineWaitKind::None;
    uint64_t wait = 0; // the current wait's number, 0 while running or ended
    int waitFrame = 0;
    double waitUntil = 0.0;
    std::function<bool()> predicate;
    std::shared_ptr<PolledWait> polled;

    std::vector<RoutineScheduler::Entry> waiters; // routines awaiting this one's end
    size_t waitersCompactAt = 16;

    // Its coroutine code is on the stack (a step or a poll of its wait): its frames must outlive that.
    bool running = false;
    bool ended = false;
};

namespace {

// Scaled time adds a float delta each frame; without a little slack a wait of exactly n frames could
// end one frame late on rounding alone. A microsecond is far below a frame.
constexpr double kTimeTolerance = 1e-6;

bool CanRun(const Component& c) {
    return c.CanRunRoutines();
}

bool OwnerCanRun(const RoutineTask& task) {
    return task.ownerLife && task.ownerLife->target && CanRun(*task.owner);
}

double NonNegative(double seconds) {
    return seconds > 0.0 ? seconds : 0.0;
} // NaN counts as 0

std::string Describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

} // namespace

RoutineScheduler::RoutineScheduler(World& world) : world_(world) {}

RoutineScheduler::~RoutineScheduler() {
    // Nothing resumes from here on: a frame's destructors may stop or start routines while they go.
    shuttingDown_ = true;
    for (auto& task : tasks_)
        if (task->id)
            MarkEnded(*task);
    for (auto& task : tasks_)
        if (task->id && !task->running)
            DestroyFrames(*task);
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.Valid() || shuttingDown_ || !CanRun(owner))
        return {}; // `routine` destroys the coroutine unrun
    RoutineTask& task = Acquire(owner);
    task.root = routine.Release();
    task.root.promise().task = &task;
    task.resumeAt = task.root;
    owner.routines_.push_back(task.id);
    ++running_;
    const RoutineHandle handle{task.id};
    Step(task);
    return handle;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (RoutineTask* task = Find(handle.id))
        End(*task);
}

void RoutineScheduler::StopAll(Component& owner) {
    if (owner.routines_.empty())
        return;
    const std::shared_ptr<ObjectLife> life = owner.Life();
    std::vector<uint64_t> ids;
    ids.swap(owner.routines_);
    for (uint64_t& id : ids) {
        RoutineTask* task = Find(id);
        if (task && !task->ended)
            MarkEnded(*task);
        else
            id = 0;
    }
    // A task marked ended keeps its id until it is concluded, so this pass finds the same tasks.
    for (uint64_t id : ids)
        if (RoutineTask* task = Find(id))
            Conclude(*task);
    ids.clear();
    if (life->target && owner.routines_.empty())
        owner.routines_.swap(ids); // keep the capacity
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    const RoutineTask* task = Find(handle.id);
    return task && !task->ended;
}

void RoutineScheduler::ResumeFrame() {
    Queue& queue = frameQueue_;
    if (queue.resuming)
        return;
    queue.resuming = true;
    const size_t end = queue.entries.size();
    size_t kept = 0;
    for (size_t i = 0; i < end; ++i) {
        const Entry entry = queue.entries[i];
        RoutineTask& task = *entry.task;
        if (task.wait != entry.wait)
            continue;
        if (!OwnerCanRun(task)) {
            End(task);
            continue;
        }
        // A predicate is the routine's own code: it may stop the routine, so the frames wait.
        std::exception_ptr error;
        bool ended = false;
        task.running = true;
        try {
            ended = WaitEnded(task, entry);
        } catch (...) {
            error = std::current_exception();
        }
        task.running = false;
        if (error)
            LogException(task, error);
        if (task.ended) {
            DestroyFrames(task);
            Release(task);
        } else if (error) {
            End(task);
        } else if (ended) {
            Step(task);
        } else {
            queue.entries[kept++] = entry;
        }
    }
    // Waits begun during this call were appended after `end`; they move down behind those kept.
    queue.entries.erase(queue.entries.begin() + static_cast<std::ptrdiff_t>(kept),
                        queue.entries.begin() + static_cast<std::ptrdiff_t>(end));
    queue.resuming = false;
}

void RoutineScheduler::ResumePhysicsStep() {
    ResumeAll(physicsQueue_);
}

void RoutineScheduler::ResumeEndOfFrame() {
    ResumeAll(endOfFrameQueue_);
}

void RoutineScheduler::ResumeAll(Queue& queue) {
    if (queue.resuming)
        return;
    queue.resuming = true;
    const size_t end = queue.entries.size();
    for (size_t i = 0; i < end; ++i) {
        const Entry entry = queue.entries[i];
        if (entry.task->wait == entry.wait)
            Resume(*entry.task);
    }
    queue.entries.erase(queue.entries.begin(), queue.entries.begin() + static_cast<std::ptrdiff_t>(end));
    queue.resuming = false;
}

bool RoutineScheduler::WaitEnded(RoutineTask& task, Entry entry) {
    const TimeState& time = world_.GetTime();
    if (task.waitFrame >= time.frameCount)
        return false;
    switch (task.waitKind) {
    case RoutineWaitKind::Seconds:
        return time.time >= task.waitUntil - kTimeTolerance;
    case RoutineWaitKind::SecondsRealtime:
        return time.realtime >= task.waitUntil - kTimeTolerance;
    case RoutineWaitKind::NextFrame:
        return true;
    case RoutineWaitKind::Until: {
        // Held outside the task while it runs: the call may end the task and clear its wait.
        std::function<bool()> predicate = std::move(task.predicate);
        const bool done = predicate();
        if (!done && task.wait == entry.wait)
            task.predicate = std::move(predicate);
        return done;
    }
    case RoutineWaitKind::Polled: {
        std::shared_ptr<PolledWait> wait = std::move(task.polled);
        const bool done = !wait || wait->IsDone();
        if (!done && task.wait == entry.wait)
            task.polled = std::move(wait);
        return done;
    }
    default:
        return true;
    }
}

void RoutineScheduler::Resume(RoutineTask& task) {
    if (shuttingDown_ || !OwnerCanRun(task)) {
        End(task);
        return;
    }
    Step(task);
}

void RoutineScheduler::Step(RoutineTask& task) {
    task.wait = 0;
    task.waitKind = RoutineWaitKind::None;
    coro::coroutine_handle<> resumeAt = std::exchange(task.resumeAt, {}); // libc++ 13: resume() is not const
    task.running = true;
    resumeAt.resume(); // exceptions stay inside: the promise keeps them
    task.running = false;

    const bool finished = task.root.done();
    if (finished && task.root.promise().error)
        LogException(task, task.root.promise().error);
    if (task.ended) {
        // Stopped while it ran; now that it has suspended its frames can go.
        DestroyFrames(task);
        Release(task);
    } else if (finished) {
        End(task);
    }
}

void RoutineScheduler::MarkEnded(RoutineTask& task) {
    if (task.ended)
        return;
    task.ended = true;
    task.wait = 0;
    task.waitKind = RoutineWaitKind::None;
    --running_;
    if (task.ownerLife && task.ownerLife->target) {
        auto& ids = task.owner->routines_;
        if (auto it = std::find(ids.begin(), ids.end(), task.id); it != ids.end())
            ids.erase(it);
    }
    task.predicate = nullptr;
    task.polled.reset();
}

void RoutineScheduler::Conclude(RoutineTask& task) {
    if (!task.running)
        DestroyFrames(task);
    // Routines awaiting this one resume inside whatever ended it.
    std::vector<Entry> waiters;
    waiters.swap(task.waiters);
    for (const Entry& entry : waiters)
        if (entry.task->wait == entry.wait)
            Resume(*entry.task);
    waiters.clear();
    if (task.waiters.empty())
        task.waiters.swap(waiters);
    if (!task.running)
        Release(task);
}

void RoutineScheduler::End(RoutineTask& task) {
    if (task.ended)
        return;
    MarkEnded(task);
    Conclude(task);
}

void RoutineScheduler::DestroyFrames(RoutineTask& task) {
    // The outermost frame owns any inner routine it awaits, so this destroys the whole chain.
    task.resumeAt = {};
    if (Routine::Handle root = std::exchange(task.root, {}))
        root.destroy();
}

void RoutineScheduler::LogException(const RoutineTask& task, std::exception_ptr error) const {
    const Component* owner = task.ownerLife && task.ownerLife->target ? task.owner : nullptr;
    Log::Error("Exception in a routine: " + Describe(error), owner);
}

RoutineTask* RoutineScheduler::Find(uint64_t id) const {
    if (id == 0)
        return nullptr;
    const uint64_t slot = (id & 0xffffffffu) - 1;
    if (slot >= tasks_.size())
        return nullptr;
    RoutineTask* task = tasks_[slot].get();
    return task->id == id ? task : nullptr;
}

RoutineTask& RoutineScheduler::Acquire(Component& owner) {
    RoutineTask* task;
    if (!freeSlots_.empty()) {
        task = tasks_[freeSlots_.back()].get();
        freeSlots_.pop_back();
    } else {
        tasks_.push_back(std::make_unique<RoutineTask>());
        task = tasks_.back().get();
        task->scheduler = this;
        task->slot = static_cast<uint32_t>(tasks_.size() - 1);
    }
    // The generation makes a reused slot's id new, so an old handle never reaches the new routine.
    ++task->generation;
    task->id = (static_cast<uint64_t>(task->generation) << 32) | (static_cast<uint64_t>(task->slot) + 1);
    task->owner = &owner;
    task->ownerLife = owner.Life();
    task->ended = false;
    return *task;
}

void RoutineScheduler::Release(RoutineTask& task) {
    task.id = 0;
    task.owner = nullptr;
    task.ownerLife.reset();
    task.root = {};
    task.resumeAt = {};
    task.wait = 0;
    task.waitKind = RoutineWaitKind::None;
    task.predicate = nullptr;
    task.polled.reset();
    task.waiters.clear();
    task.running = false;
    freeSlots_.push_back(task.slot);
}

uint64_t RoutineScheduler::BeginWait(RoutineTask& task, coro::coroutine_handle<> resumeAt,
                                     RoutineWaitKind kind) {
    task.resumeAt = resumeAt;
    if (task.ended)
        return 0; // it suspends with no wait and the scheduler ends it
    task.waitKind = kind;
    task.wait = ++nextWait_;
    task.waitFrame = world_.GetTime().frameCount;
    return task.wait;
}

void RoutineScheduler::Push(Queue& queue, Entry entry) {
    if (queue.resuming) {
        queue.entries.push_back(entry); // indices are in use; the resume loop drops stale entries
        return;
    }
    Push(queue.entries, queue.compactAt, entry);
}

void RoutineScheduler::Push(std::vector<Entry>& entries, size_t& compactAt, Entry entry) {
    if (entries.size() >= compactAt) {
        std::erase_if(entries, [](const Entry& e) { return e.task->wait != e.wait; });
        compactAt = std::max<size_t>(16, entries.size() * 2);
    }
    entries.push_back(entry);
}

// The awaiters' side.

void detail::RoutineWaits::Begin(RoutineTask& task, coro::coroutine_handle<> resumeAt, RoutineWaitKind kind,
                                 double seconds) {
    RoutineScheduler& scheduler = *task.scheduler;
    const uint64_t wait = scheduler.BeginWait(task, resumeAt, kind);
    if (!wait)
        return;
    const TimeState& time = scheduler.world_.GetTime();
    switch (kind) {
    case RoutineWaitKind::Seconds:
        task.waitUntil = time.time + NonNegative(seconds);
        scheduler.Push(scheduler.frameQueue_, {&task, wait});
        break;
    case RoutineWaitKind::SecondsRealtime:
        task.waitUntil = time.realtime + NonNegative(seconds);
        scheduler.Push(scheduler.frameQueue_, {&task, wait});
        break;
    case RoutineWaitKind::EndOfFrame:
        scheduler.Push(scheduler.endOfFrameQueue_, {&task, wait});
        break;
    case RoutineWaitKind::PhysicsStep:
        scheduler.Push(scheduler.physicsQueue_, {&task, wait});
        break;
    default:
        scheduler.Push(scheduler.frameQueue_, {&task, wait});
        break;
    }
}

void detail::RoutineWaits::BeginUntil(RoutineTask& task, coro::coroutine_handle<> resumeAt,
                                      std::function<bool()> predicate) {
    RoutineScheduler& scheduler = *task.scheduler;
    if (const uint64_t wait = scheduler.BeginWait(task, resumeAt, RoutineWaitKind::Until)) {
        task.predicate = std::move(predicate);
        scheduler.Push(scheduler.frameQueue_, {&task, wait});
    }
}

void detail::RoutineWaits::BeginPolled(RoutineTask& task, coro::coroutine_handle<> resumeAt,
                                       std::shared_ptr<PolledWait> wait) {
    RoutineScheduler& scheduler = *task.scheduler;
    if (const uint64_t number = scheduler.BeginWait(task, resumeAt, RoutineWaitKind::Polled)) {
        task.polled = std::move(wait);
        scheduler.Push(scheduler.frameQueue_, {&task, number});
    }
}

bool detail::RoutineWaits::BeginRoutine(RoutineTask& task, coro::coroutine_handle<> resumeAt,
                                        RoutineHandle awaited) {
    RoutineScheduler& scheduler = *task.scheduler;
    RoutineTask* target = scheduler.Find(awaited.id);
    if (!target || target->ended)
        return false;
    if (const uint64_t wait = scheduler.BeginWait(task, resumeAt, RoutineWaitKind::Routine))
        RoutineScheduler::Push(target->waiters, target->waitersCompactAt, {&task, wait});
    return true;
}

// Component's routine calls reach the scheduler of the World the component lives in.

namespace {
World* WorldOf(const Component& c, const SceneObject* owner) {
    if (owner && owner->GetScene())
        return &owner->GetScene()->GetWorld();
    return World::CurrentOrNull();
}
} // namespace

RoutineHandle Component::StartRoutine(Routine routine) {
    World* world = WorldOf(*this, owner_);
    if (!world)
        return {};
    return world->Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (!handle)
        return;
    if (World* world = WorldOf(*this, owner_))
        world->Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (routines_.empty())
        return;
    if (World* world = WorldOf(*this, owner_))
        world->Routines().StopAll(*this);
}

} // namespace engine
