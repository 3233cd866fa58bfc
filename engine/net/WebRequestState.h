#pragma once

#include <atomic>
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
    WebResponse response;
    bool done = false;
};

}  // namespace Engine::detail
