#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/Delegate.h"
#include "engine/core/Routine.h"

namespace Engine {

/// How a web request ended.
enum class WebRequestResult {
    InProgress,    ///< not handed to the main thread yet
    Success,       ///< an answer with a 2xx status
    NetworkError,  ///< no answer: a bad address, a refused or broken connection
    HttpError,     ///< an answer whose status is not 2xx (the body is kept)
    TimedOut,      ///< no complete answer within the request's time-out
    Aborted,       ///< given up by `Abort` or by the shutdown of the web request system
};

/// The outcome of a request as the main thread sees it.
struct WebResponse {
    WebRequestResult result = WebRequestResult::InProgress;
    int httpStatus = 0;  ///< 0 when no answer arrived
    std::string body;
    std::string error;  ///< what went wrong, for the log; empty on success

    bool ok() const { return result == WebRequestResult::Success; }
};

namespace detail {
struct WebRequestState;
}

struct WebRequestOptions {
    /// Seconds of real time for connecting, for each read and write, and for the whole body;
    /// a request that takes longer ends as `TimedOut`.
    double timeoutSeconds = 10.0;
    /// The most bytes of an answer's body taken: a longer answer is cut off as it arrives and
    /// ends as a `NetworkError`, so no server can make the game hold a body of any size.
    size_t maxBodyBytes = 8 * 1024 * 1024;
};

/// An HTTP GET running on a worker thread of the `WebRequestSystem` subsystem. Its outcome is
/// handed to the main thread at the start of a frame: only then does `isDone()` turn true and
/// the callback run, so game code never sees a half-finished request.
///
///     WebRequest request = WebRequest::Get(url);
///     WebResponse response = co_await request;   // in a Routine
///
/// A `WebRequest` is a shared handle: copies name the same request, and the request runs to
/// its end even when every handle is gone (its callback still runs). Main thread only.
class WebRequest {
public:
    using Callback = Delegate<void(const WebResponse&)>;

    using Options = WebRequestOptions;

    /// Starts a GET of `url`, which must be an absolute http(s) address with its query
    /// values already encoded (`UrlEncode`). Needs a `WebRequestSystem` in the current
    /// runtime.
    static WebRequest Get(std::string url, Options options = {});
    /// The callback form: `onDone` runs on the main thread, at the start of the frame that
    /// receives the outcome, unless the request is aborted first. A callback bound to an engine
    /// object is skipped once that object is destroyed.
    static WebRequest Get(std::string url, Callback onDone, Options options = {});

    WebRequest() = default;

    bool valid() const { return static_cast<bool>(m_state); }
    const std::string& url() const;
    /// True once the outcome reached the main thread (or the request was aborted).
    bool isDone() const;
    /// The outcome; `result` is `InProgress` until `isDone()`.
    const WebResponse& response() const;
    /// Gives the request up: it ends at once as `Aborted`, its connection is closed and its
    /// callback never runs. Does nothing once it is done.
    void Abort();

    // Awaitable from a routine: resumes in the routine phase of the frame that received the
    // outcome, and yields a copy of it.
    bool await_ready() const { return isDone(); }
    void await_suspend(Routine::Handle handle) const;
    WebResponse await_resume() const { return response(); }

private:
    explicit WebRequest(std::shared_ptr<detail::WebRequestState> state)
        : m_state(std::move(state)) {}

    std::shared_ptr<detail::WebRequestState> m_state;
};

}  // namespace Engine
