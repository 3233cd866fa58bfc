#pragma once

// The C++20 coroutine library. libc++ 14 (the browser build's) ships it only as
// <experimental/coroutine>, which its clang accepts for C++20 coroutines.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
