#pragma once

#include <cstdint>
#include <string>

namespace Quorvel::Tobrivanto::Gaming {

/// The stage report of the run being played, sent to analytics as "velmotrin_stage" once per
/// won or lost run. The game controller owns the one instance (`GameController::RptStage`).
/// Times are milliseconds since 1970-01-01 00:00 UTC, read through `Engine::Clocks`.
class RptStage {
public:
    static constexpr const char* kEventName = "velmotrin_stage";

    /// The device id of the publisher's utility service.
    std::string userid;
    /// 1 a normal gate, 2 the endless mode.
    int32_t mode = 0;
    /// The gate id; 1 in the endless mode.
    int32_t stage_id = 0;
    /// The gate id differs from the previous report's.
    bool first_time = false;
    /// The goal was reached.
    bool passed = false;
    /// Always 0.
    int32_t state = 0;
    /// Milliseconds of play counted so far.
    int64_t duration = 0;
    /// Times the hero was blocked in this run.
    int32_t stage_dead = 0;
    /// When the current stretch of play began.
    int64_t start_time = 0;
    /// The play clock is stopped.
    bool paused = false;

    /// Prepares the report of a new gate (`mode` 1) or endless course (2, id 1).
    void init(int32_t mode, int32_t gateId);
    /// The run starts: the play clock starts now.
    void onStart();
    /// Stops the play clock, counting the stretch played; nothing when stopped already.
    void onPause();
    /// Restarts a stopped play clock from now.
    void onResume();
    /// Counts the stretch played so far (when the clock runs) and starts a new one.
    void onEnd();
    void clear();
    /// Now, in whole milliseconds since the epoch (UTC).
    static int64_t unixtime();
    /// The report's text for an upload at `uptime` with the network status `network` and the
    /// stage percentage already written out.
    std::string Payload(int64_t uptime, int network, const std::string& stagePercentage) const;
    /// Ends the play clock, reports the obstacles knocked off the track to the quests and sends
    /// the report through the publisher's utility service.
    void end4report(int32_t flyCreatures, const std::string& stagePercentage);
};

}  // namespace Quorvel::Tobrivanto::Gaming
