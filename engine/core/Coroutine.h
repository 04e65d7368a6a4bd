#pragma once

// The C++20 coroutine library as engine::coro: <coroutine> where the standard library has it (GCC's
// libstdc++), <experimental/coroutine> where it has only that (libc++ 13, the browser build's).
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
} // namespace engine::coro
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
// clang 14 warns once per file that the experimental traits go away in LLVM 15; libc++ 13 has no others.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#endif
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace engine::coro
#else
#error "no <coroutine> or <experimental/coroutine>: compile with -std=c++20"
#endif

// A routine that awaits another hands control over by symmetric transfer (await_suspend returning a
// handle), which must compile to a tail call, or chains of awaits grow the stack. WebAssembly has tail
// calls only with its tail-call feature (-mtail-call), which the browser build turns on.
#if defined(__wasm__) && !defined(__wasm_tail_call__)
#error "the browser build needs -mtail-call: routines resume one another by symmetric transfer"
#endif
