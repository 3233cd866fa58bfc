/*
 * Sends failed assertions to the installed handler, or logs and aborts when there is none. If a
 * handler returns, execution continues after the failed check.
 */
#include "engine/core/Assert.h"

#include <cstdlib>

#include "engine/core/Log.h"

namespace Engine {

namespace {
AssertHandler& Handler() {
    static AssertHandler handler;
    return handler;
}
}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
    // An empty result means the default was in force; passing it back restores that.
    AssertHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

void AssertFailed(const char* file, int line, const std::string& message) {
    if (Handler()) {
        Handler()(file, line, message);
        return;
    }
    Log::Critical("assertion failed at {}:{}: {}", file, line, message);
    std::abort();
}

}  // namespace Engine
