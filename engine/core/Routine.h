#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

class Component;
class World;
struct RoutineTask;

// Identifies a started routine. Empty when nothing was started.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

// Waits a routine can co_await. A wait begun in frame N ends in frame N + 1 at the earliest.
struct WaitForSeconds {
    float seconds; // scaled (game) time
};
struct WaitForSecondsRealtime {
    float seconds; // real time
};
struct NextFrame {};
struct WaitForEndOfFrame {};
struct WaitForPhysicsStep {};
struct WaitUntil {
    std::function<bool()> predicate; // polled once per frame
};

// Base of awaitables added by other engine modules (animation states): polled once per frame like
// WaitUntil. co_await a std::shared_ptr<PolledWait> so the wait outlives the co_await expression.
class PolledWait {
public:
    virtual ~PolledWait() = default;
    virtual bool IsDone() const = 0;
};

// A C++20 coroutine run by the World's frame loop on behalf of a component. co_await a wait above,
// a RoutineHandle (resumes at once when that routine ends), or another Routine (runs it inline and
// resumes at once when it ends).
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation; // the routine that awaits this one inline
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept;
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        auto await_transform(WaitForSeconds w);
        auto await_transform(WaitForSecondsRealtime w);
        auto await_transform(NextFrame w);
        auto await_transform(WaitForEndOfFrame w);
        auto await_transform(WaitForPhysicsStep w);
        auto await_transform(WaitUntil w);
        auto await_transform(std::shared_ptr<PolledWait> w);
        auto await_transform(RoutineHandle h);
        auto await_transform(Routine&& inner);
    };

private:
    Handle handle_;
};

} // namespace engine

#include "engine/core/RoutineScheduler.h"
