#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/net/WebRequestTape.h"

namespace Engine {

namespace detail {
struct WebRequestState;
}

/// What both web-request back ends do on the main thread, whatever carries the requests: it
/// numbers the requests as they start, lets a replaying tape answer them instead of the
/// network, and hands finished requests to the game (outcome, tape record, callback).
class WebRequestHandOver {
public:
    /// Records every outcome on `tape`, or, when the tape replays, lets it answer every request
    /// started from now on. Null goes back to the network alone.
    void SetTape(std::shared_ptr<WebRequestTape> tape) { m_tape = std::move(tape); }

    /// Numbers a request that is starting. When the tape replays, keeps the request for the
    /// tape's answer and returns true: it must not go to the network.
    bool Admit(std::shared_ptr<detail::WebRequestState>& state);
    /// Replaying: appends the requests the tape answers in this frame, their answers in place.
    void TakeReplayed(std::vector<std::shared_ptr<detail::WebRequestState>>& finished);
    /// Hands each finished request to the game in order: its outcome becomes the response, the
    /// recording tape hears it, and its callback runs (unless aborted meanwhile or bound to a
    /// destroyed object).
    void Deliver(std::vector<std::shared_ptr<detail::WebRequestState>>& finished);

    /// Requests waiting for the replaying tape's answer.
    size_t waitingForTape() const { return m_onTape.size(); }

private:
    std::shared_ptr<WebRequestTape> m_tape;
    uint64_t m_nextSequence = 0;
    // Requests waiting for the replaying tape's answer, by sequence.
    std::unordered_map<uint64_t, std::shared_ptr<detail::WebRequestState>> m_onTape;
};

}  // namespace Engine
