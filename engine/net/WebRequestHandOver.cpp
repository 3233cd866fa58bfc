/*
 * Carries web request outcomes to game code on the main thread and ties them to an optional tape.
 * Admit numbers each request; when the tape replays, it also parks the request until TakeReplayed
 * pairs it with a recorded answer. Deliver then publishes finished requests, records them if a
 * tape is recording, and runs their callbacks.
 */
#include "engine/net/WebRequestHandOver.h"

#include "engine/core/Log.h"
#include "engine/core/SafeInvoke.h"
#include "engine/net/WebRequestState.h"

namespace Engine {

namespace {

const char* ResultName(WebRequestResult r) {
    switch (r) {
        case WebRequestResult::InProgress:
            return "in progress";
        case WebRequestResult::Success:
            return "success";
        case WebRequestResult::NetworkError:
            return "network error";
        case WebRequestResult::HttpError:
            return "HTTP error";
        case WebRequestResult::TimedOut:
            return "timed out";
        case WebRequestResult::Aborted:
            return "aborted";
    }
    return "?";
}

}  // namespace

// Numbers are given in every mode, so a replay matches answers to requests by the order they were
// made: the third request must again be the third. True means the request is parked here and the
// caller's pointer has been moved from.
bool WebRequestHandOver::Admit(std::shared_ptr<detail::WebRequestState>& state) {
    state->sequence = m_nextSequence++;
    if (m_tape && m_tape->replays()) {
        m_onTape.emplace(state->sequence, std::move(state));
        return true;
    }
    return false;
}

void WebRequestHandOver::TakeReplayed(
    std::vector<std::shared_ptr<detail::WebRequestState>>& finished) {
    if (!m_tape || !m_tape->replays()) {
        return;
    }
    std::vector<std::pair<uint64_t, WebResponse>> due;
    m_tape->TakeDue(due);
    for (auto& [sequence, response] : due) {
        auto it = m_onTape.find(sequence);
        if (it == m_onTape.end()) {
            Log::Warning("replay: the recording answers web request {}, which was not made",
                         sequence);
            continue;
        }
        // Fills the same field Deliver reads, so replayed answers take the same path as others.
        it->second->workerResponse = std::move(response);
        finished.push_back(std::move(it->second));
        m_onTape.erase(it);
    }
}

void WebRequestHandOver::Deliver(std::vector<std::shared_ptr<detail::WebRequestState>>& finished) {
    for (auto& state : finished) {
        // An aborted or already delivered request is neither recorded nor called back.
        if (state->aborted || state->done) {
            continue;
        }
        state->response = std::move(state->workerResponse);
        state->done = true;
        Log::Debug("web request {}: {}", ResultName(state->response.result),
                   state->response.httpStatus);
        if (m_tape && !m_tape->replays()) {
            m_tape->OnHandedOver(state->sequence, state->url, state->response);
        }
        // Taken out of the state before the call, so the state no longer keeps alive whatever the
        // callback captured, which may include a handle to this very request.
        WebRequest::Callback callback = std::move(state->callback);
        state->callback = {};
        if (!callback) {
            continue;
        }
        // A callback bound to an object that was destroyed meanwhile has nobody to call.
        if (!callback.TargetObjectId().IsNull() && callback.TargetObject() == nullptr) {
            continue;
        }
        InvokeSafely("web request callback", [&] { callback(state->response); });
    }
}

}  // namespace Engine
