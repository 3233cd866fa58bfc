/*
 * Times how long a run is really played, pauses left out, and sends its figures as one text. init
 * resets the counters, onStart opens a stretch of play, onPause and onEnd add the time since
 * start_time to duration, and onResume opens the next stretch. end4report closes the last stretch
 * and uploads.
 */
#include "game/gaming/RptStage.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/PublisherUtility.h"
#include "game/data/QuestActions.h"
#include "game/data/QuestConst.h"

namespace Quorvel::Tobrivanto::Gaming {

void RptStage::init(int32_t newMode, int32_t gateId) {
    userid = Engine::PlatformServices::Utility().DeviceId();
    // Compared before stage_id is overwritten below; afterwards both ids would be equal and the
    // flag could not become true.
    first_time = gateId != stage_id;
    mode = newMode;
    stage_id = gateId;
    passed = false;
    paused = false;
    stage_dead = 0;
    state = 0;
    duration = 0;
}

void RptStage::onStart() {
    start_time = unixtime();
}

void RptStage::onPause() {
    if (!paused) {
        paused = true;
        duration += unixtime() - start_time;
    }
}

void RptStage::onResume() {
    if (paused) {
        start_time = unixtime();
        paused = false;
    }
}

void RptStage::onEnd() {
    if (!paused) {
        const int64_t now = unixtime();
        duration += now - start_time;
        // Moving the start to now keeps a second call from counting the same stretch twice.
        // Started at 1000, paused at 4000, resumed at 9000 and ended at 11000, duration is 3000 +
        // 2000 = 5000.
        start_time = now;
    }
}

// Leaves stage_id alone, so the next init can still tell a new gate from a repeated one.
void RptStage::clear() {
    passed = false;
    paused = false;
    stage_dead = 0;
    state = 0;
    duration = 0;
}

int64_t RptStage::unixtime() {
    constexpr int64_t kTicksPerMillisecond = 10000;
    return (Engine::Clocks::UtcNow().ticks - Engine::DateTime::UnixEpoch().ticks) /
           kTicksPerMillisecond;
}

std::string RptStage::Payload(int64_t uptime, int network,
                              const std::string& stagePercentage) const {
    std::string text;
    fmt::format_to(std::back_inserter(text), "userid={0}", userid);
    fmt::format_to(std::back_inserter(text), "&uptime={0}", uptime);
    fmt::format_to(std::back_inserter(text), "&newwork={0}", network);
    fmt::format_to(std::back_inserter(text), "&mode={0}", mode);
    fmt::format_to(std::back_inserter(text), "&stage_id={0}", stage_id);
    fmt::format_to(std::back_inserter(text), "&first_time={0}", first_time ? 1 : 0);
    fmt::format_to(std::back_inserter(text), "&passed={0}", passed ? 1 : 0);
    fmt::format_to(std::back_inserter(text), "&state={0}", state);
    // Sent in whole seconds, cut rather than rounded: 5999 ms gives 5.
    fmt::format_to(std::back_inserter(text), "&duration={0}", duration / 1000);
    fmt::format_to(std::back_inserter(text), "&stage_percentage={0}", stagePercentage);
    fmt::format_to(std::back_inserter(text), "&stage_dead={0}", std::min(stage_dead, 255));
    fmt::format_to(std::back_inserter(text), "&stage_buff={0}", "null");
    return text;
}

void RptStage::end4report(int32_t flyCreatures, const std::string& stagePercentage) {
    // Must come before Payload, which reads duration; the stretch still running would otherwise be
    // missing.
    onEnd();
    QuestActions::QuestChange(QuestConst::FUC_TYPE_FLY_CREATRUE, flyCreatures);
    Engine::Log::Info("FUC_TYPE_FLY_CREATRUE : {0}", flyCreatures);
    const Engine::PublisherUtility& utility = Engine::PlatformServices::Utility();
    utility.ReportEvent(kEventName, Payload(unixtime(), utility.NetworkStatus(), stagePercentage));
}

}  // namespace Quorvel::Tobrivanto::Gaming
