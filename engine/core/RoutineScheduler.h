#pragma once

#include "engine/core/Routine.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Component;
class World;
struct RoutineTask;

// Runs the routines of one World's components. Each started routine is a task with at most one wait
// at a time; the frame loop calls the Resume* steps and the waits that have ended resume in the order
// they began. A task's memory is pooled and reused, its id never is.
class RoutineScheduler {
public:
    explicit RoutineScheduler(World& world);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait. On a component that is not active and enabled,
    // or that is marked for destruction, the routine is destroyed without running and the handle is
    // empty. The handle of a routine that ended within this call is not empty but no longer running.
    RoutineHandle Start(Component& owner, Routine routine);
    // Ends the routine silently; an ended, empty or unknown handle does nothing.
    void Stop(RoutineHandle handle);
    void StopAll(Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    // Routines started and not yet ended.
    size_t Count() const { return running_; }

    // Frame loop step 5: frame, time and polled waits.
    void ResumeFrame();
    // After each physics step.
    void ResumePhysicsStep();
    // Frame loop step 9.
    void ResumeEndOfFrame();

private:
    friend struct detail::RoutineWaits;
    friend struct RoutineTask;

    struct Entry {
        RoutineTask* task;
        uint64_t wait; // the task's wait this entry was made for; stale once the task's wait changes
    };
    // Waits of one kind in the order they began. Stale entries are skipped when the queue is resumed
    // and compacted on push, so a queue that is never resumed stays bounded.
    struct Queue {
        std::vector<Entry> entries;
        size_t compactAt = 64;
        bool resuming = false;
    };

    RoutineTask* Find(uint64_t id) const;
    RoutineTask& Acquire(Component& owner);
    void Release(RoutineTask& task);

    uint64_t BeginWait(RoutineTask& task, coro::coroutine_handle<> resumeAt, detail::RoutineWaitKind kind);
    void Push(Queue& queue, Entry entry);
    static void Push(std::vector<Entry>& entries, size_t& compactAt, Entry entry);

    // Resumes a task whose wait ended, or ends it silently when its owner can no longer run it.
    void Resume(RoutineTask& task);
    // Runs the task until it suspends, finishes or throws.
    void Step(RoutineTask& task);
    bool WaitEnded(RoutineTask& task, Entry entry);
    // Runs the whole queue as it stands on entry; waits begun meanwhile stay for the next call.
    void ResumeAll(Queue& queue);

    // Ending is two parts so that StopAll can end a component's routines together before any routine
    // awaiting one of them resumes.
    void MarkEnded(RoutineTask& task);
    void Conclude(RoutineTask& task);
    void End(RoutineTask& task);
    void DestroyFrames(RoutineTask& task);
    void LogException(const RoutineTask& task, std::exception_ptr error) const;

    World& world_;
    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    std::vector<uint32_t> freeSlots_;
    size_t running_ = 0;
    uint64_t nextWait_ = 0;
    Queue frameQueue_;
    Queue physicsQueue_;
    Queue endOfFrameQueue_;
    bool shuttingDown_ = false;
};

} // namespace engine
