#pragma once

#include "engine/core/Coroutine.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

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
    using Handle = coro::coroutine_handle<promise_type>;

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
        coro::coroutine_handle<> continuation; // the routine that awaits this one inline
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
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

namespace detail {

enum class RoutineWaitKind : uint8_t {
    None,
    Seconds,
    SecondsRealtime,
    NextFrame,
    EndOfFrame,
    PhysicsStep,
    Until,
    Polled,
    Routine,
};

// The awaiters hand their wait to the task's scheduler through these; `resumeAt` is the frame that
// suspends (an inner routine's when one is running inline).
struct RoutineWaits {
    static void Begin(RoutineTask& task, coro::coroutine_handle<> resumeAt, RoutineWaitKind kind,
                      double seconds = 0.0);
    static void BeginUntil(RoutineTask& task, coro::coroutine_handle<> resumeAt,
                           std::function<bool()> predicate);
    static void BeginPolled(RoutineTask& task, coro::coroutine_handle<> resumeAt,
                            std::shared_ptr<PolledWait> wait);
    // False when `awaited` is not running: the awaiting routine goes on at once.
    static bool BeginRoutine(RoutineTask& task, coro::coroutine_handle<> resumeAt, RoutineHandle awaited);
};

struct SimpleWaitAwaiter {
    RoutineTask* task;
    RoutineWaitKind kind;
    double seconds;

    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<> h) { RoutineWaits::Begin(*task, h, kind, seconds); }
    void await_resume() const noexcept {}
};

struct UntilAwaiter {
    RoutineTask* task;
    std::function<bool()> predicate;

    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<> h) {
        RoutineWaits::BeginUntil(*task, h, std::move(predicate));
    }
    void await_resume() const noexcept {}
};

struct PolledAwaiter {
    RoutineTask* task;
    std::shared_ptr<PolledWait> wait;

    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<> h) { RoutineWaits::BeginPolled(*task, h, std::move(wait)); }
    void await_resume() const noexcept {}
};

struct HandleAwaiter {
    RoutineTask* task;
    RoutineHandle awaited;

    bool await_ready() const noexcept { return !awaited; }
    bool await_suspend(coro::coroutine_handle<> h) { return RoutineWaits::BeginRoutine(*task, h, awaited); }
    void await_resume() const noexcept {}
};

// Owns the inner routine for the length of the co_await, so destroying the outer frame destroys the
// inner one with it.
struct InlineRoutineAwaiter {
    RoutineTask* task;
    Routine inner;
    Routine::Handle innerHandle;

    bool await_ready() const noexcept { return !innerHandle; }
    coro::coroutine_handle<> await_suspend(coro::coroutine_handle<> outer) noexcept {
        innerHandle.promise().task = task;
        innerHandle.promise().continuation = outer;
        return innerHandle;
    }
    void await_resume() const {
        if (innerHandle && innerHandle.promise().error)
            std::rethrow_exception(innerHandle.promise().error);
    }
};

struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    coro::coroutine_handle<> await_suspend(Routine::Handle h) noexcept {
        if (auto continuation = h.promise().continuation)
            return continuation;
        return coro::noop_coroutine();
    }
    void await_resume() const noexcept {}
};

} // namespace detail

inline auto Routine::promise_type::final_suspend() noexcept {
    return detail::FinalAwaiter{};
}

inline auto Routine::promise_type::await_transform(WaitForSeconds w) {
    return detail::SimpleWaitAwaiter{task, detail::RoutineWaitKind::Seconds, w.seconds};
}
inline auto Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    return detail::SimpleWaitAwaiter{task, detail::RoutineWaitKind::SecondsRealtime, w.seconds};
}
inline auto Routine::promise_type::await_transform(NextFrame) {
    return detail::SimpleWaitAwaiter{task, detail::RoutineWaitKind::NextFrame, 0.0};
}
inline auto Routine::promise_type::await_transform(WaitForEndOfFrame) {
    return detail::SimpleWaitAwaiter{task, detail::RoutineWaitKind::EndOfFrame, 0.0};
}
inline auto Routine::promise_type::await_transform(WaitForPhysicsStep) {
    return detail::SimpleWaitAwaiter{task, detail::RoutineWaitKind::PhysicsStep, 0.0};
}
inline auto Routine::promise_type::await_transform(WaitUntil w) {
    return detail::UntilAwaiter{task, std::move(w.predicate)};
}
inline auto Routine::promise_type::await_transform(std::shared_ptr<PolledWait> w) {
    return detail::PolledAwaiter{task, std::move(w)};
}
inline auto Routine::promise_type::await_transform(RoutineHandle h) {
    return detail::HandleAwaiter{task, h};
}
inline auto Routine::promise_type::await_transform(Routine&& inner) {
    Handle h = inner.handle_;
    return detail::InlineRoutineAwaiter{task, std::move(inner), h};
}

} // namespace engine

#include "engine/core/RoutineScheduler.h"
