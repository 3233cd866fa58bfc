/*
 * Creates the shared state of a request, queues it on the current web request system and answers
 * the handle's questions from that state. Polling and awaiting both read the same done flag, which
 * is set by the system at a frame start or by an abort.
 */
#include "engine/net/WebRequest.h"

#include "engine/core/Assert.h"
#include "engine/net/WebRequestState.h"
#include "engine/net/WebRequestSystem.h"

namespace Engine {

namespace {
const WebResponse kInProgress{};
const std::string kNoUrl;
}  // namespace

WebRequest WebRequest::Get(std::string url, Options options) {
    return Get(std::move(url), Callback{}, options);
}

WebRequest WebRequest::Get(std::string url, Callback onDone, Options options) {
    auto state = std::make_shared<detail::WebRequestState>();
    state->url = std::move(url);
    state->options = options;
    state->callback = std::move(onDone);
    WebRequestSystem* system = WebRequestSystem::Current();
    ENGINE_ASSERT(system != nullptr, "web request without a WebRequestSystem: {}", state->url);
    // The handle comes back already done, so a routine awaiting it does not hang; the callback is
    // dropped without running.
    if (system == nullptr) {
        state->response.result = WebRequestResult::NetworkError;
        state->response.error = "no web request system is running";
        state->done = true;
        state->callback = {};
        return WebRequest(std::move(state));
    }
    system->Enqueue(state);
    return WebRequest(std::move(state));
}

const std::string& WebRequest::url() const {
    return m_state ? m_state->url : kNoUrl;
}

bool WebRequest::isDone() const {
    return m_state && m_state->done;
}

const WebResponse& WebRequest::response() const {
    return m_state && m_state->done ? m_state->response : kInProgress;
}

void WebRequest::Abort() {
    if (!m_state || m_state->done) {
        return;
    }
    // Set before Interrupt, so a worker that has not registered its connection yet still sees the
    // flag in Run.
    m_state->aborted = true;
    m_state->done = true;
    m_state->response = WebResponse{WebRequestResult::Aborted, 0, {}, "aborted"};
    m_state->callback = {};
    if (WebRequestSystem* system = WebRequestSystem::Current()) {
        system->Interrupt(*m_state);
    }
}

void WebRequest::await_suspend(Routine::Handle handle) const {
    // The condition keeps its own reference to the state, so the handle may go away while the
    // routine waits.
    handle.promise().Suspend(
        {RoutineWait::Kind::Until, 0.0, 0, [state = m_state] { return !state || state->done; }},
        handle);
}

}  // namespace Engine
