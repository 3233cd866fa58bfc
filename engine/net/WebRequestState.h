#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/net/WebRequest.h"

namespace Engine::detail {

/// The shared state of one request. The worker fills `workerResponse` and then hands the
/// state over under the system's lock; from then on only the main thread touches it.
struct WebRequestState {
    std::string url;
    WebRequest::Options options;
    WebRequest::Callback callback;

    WebResponse workerResponse;        // written by the worker before the hand-over
    std::atomic<bool> aborted{false};  // set by the main thread, read by the worker

    // Main thread only.
    uint64_t sequence = 0;  // the order in which requests were started
    WebResponse response;
    bool done = false;
};

}  // namespace Engine::detail
