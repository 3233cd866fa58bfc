#pragma once

#include <functional>
#include <string>

#include <fmt/format.h>

namespace Engine {

/// Receives every failed engine assertion (a programmer error, never a content error).
/// The default handler logs the message and aborts; the test runner installs one that turns
/// the assertion into a test failure.
using AssertHandler = std::function<void(const char* file, int line, const std::string& message)>;

/// Replaces the assertion handler; returns the previous one so that a caller can restore it.
AssertHandler SetAssertHandler(AssertHandler handler);

void AssertFailed(const char* file, int line, const std::string& message);

}  // namespace Engine

/// Checks a programmer's assumption; the message is a fmt format with its arguments.
#define ENGINE_ASSERT(cond, ...)                                                     \
    do {                                                                             \
        if (!(cond)) {                                                               \
            ::Engine::AssertFailed(__FILE__, __LINE__,                               \
                                   std::string(#cond ": ") + fmt::format(__VA_ARGS__)); \
        }                                                                            \
    } while (false)
