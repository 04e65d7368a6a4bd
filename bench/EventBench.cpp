// The cost of the events' callback lists: raising one with N subscribers, and subscribing then
// ending a subscription on a list that already holds N. Each benchmark also reports the heap
// allocations per iteration (a raise makes none: it shares the list's entries).
#include "engine/core/Event.h"
#include "engine/core/Subscription.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
size_t allocations = 0;
}

// The replacements below are the pair: GCC takes free on what this operator new returned for a
// mismatch once both are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

namespace {

using engine::Event;
using engine::Subscription;

void BM_RaiseWithSubscribers(benchmark::State& state) {
    Event<int> event;
    int sum = 0;
    std::vector<Subscription> subscriptions;
    for (int64_t i = 0; i < state.range(0); ++i)
        subscriptions.push_back(event.Subscribe([&sum](int v) { sum += v; }));
    const size_t before = allocations;
    for (auto _ : state) {
        event.Invoke(1);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["allocs_per_raise"] = benchmark::Counter(static_cast<double>(allocations - before) /
                                                            static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RaiseWithSubscribers)->Arg(1)->Arg(10)->Arg(100);

void BM_SubscribeAndEnd(benchmark::State& state) {
    Event<int> event;
    std::vector<Subscription> held;
    for (int64_t i = 0; i < state.range(0); ++i)
        held.push_back(event.Subscribe([](int) {}));
    const size_t before = allocations;
    for (auto _ : state) {
        Subscription s = event.Subscribe([](int) {});
        benchmark::DoNotOptimize(s);
    }
    state.counters["allocs_per_subscription"] = benchmark::Counter(static_cast<double>(allocations - before) /
                                                                   static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SubscribeAndEnd)->Arg(1)->Arg(100);

} // namespace
