#pragma once

#include <exception>

#include "engine/core/Log.h"

namespace Engine {

/// Runs `f` inside a catch-all: an error it raises is written to the error log with
/// `context` and swallowed. Returns false when `f` raised.
template <class F>
bool InvokeSafely(const char* context, F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        Log::Error("{}: {}", context, e.what());
    } catch (...) {
        Log::Error("{}: unknown error", context);
    }
    return false;
}

}  // namespace Engine
