#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/WebRequest.h"

namespace Engine {

/// A record of the web requests a session made, for replaying it: while recording it hears
/// every outcome as the main thread receives it; while replaying it answers the requests
/// itself, in the frames the recording received them, and nothing goes to the network.
/// Requests are numbered in the order they were started (from 0).
class WebRequestTape {
public:
    virtual ~WebRequestTape() = default;

    /// True when the tape answers requests instead of the network.
    virtual bool replays() const = 0;
    /// Recording: request `sequence` for `url` was handed to the main thread with `response`.
    virtual void OnHandedOver(uint64_t sequence, const std::string& url,
                              const WebResponse& response) = 0;
    /// Replaying: appends the outcomes due in this frame, as (sequence, response).
    virtual void TakeDue(std::vector<std::pair<uint64_t, WebResponse>>& out) = 0;
};

}  // namespace Engine
