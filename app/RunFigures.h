#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace Quorvel::Tobrivanto::Gaming {
class GameController;
}

namespace Tobrivanto::App {

/// The runs of a session as the game tells them: it listens to the controller's start and
/// end of each run and its pick-ups, and to the item manager's gold, and adds them to the
/// `--report` file as section "runs" (played, wins, fails, and each run's gate or endless
/// course, result, distance, seconds of play, gold picked up, followers freed and revives;
/// the gold the wallet gained and spent). It watches the game only, so it counts a player's
/// runs as it counts the bot's.
class RunFigures {
public:
    RunFigures();
    ~RunFigures();
    RunFigures(const RunFigures&) = delete;
    RunFigures& operator=(const RunFigures&) = delete;

    /// After each frame: follows a new controller, and the distance of the run on.
    void Poll();

    struct Run {
        int32_t gate = 0;  // 0 for an endless run
        bool ended = false;
        bool won = false;
        float distance = 0.f;
        int32_t endlessLevel = 0;  // the endless level reached; 0 for a gate
        int64_t gold = 0;
        double seconds = 0.0;   // game time in play, from the start to the goal or the death
        int32_t followers = 0;  // followers freed
        int32_t revives = 0;
    };
    const std::vector<Run>& runs() const { return m_runs; }
    /// Runs with a result: the goal reached, or the hero dead for good.
    int32_t endedRuns() const;

private:
    void OnGameStart();
    void OnGameEnd(bool win);
    void OnObjectPick(int32_t itemId, int32_t amount);
    void OnRetinueFree();
    void OnItemAmountChanged(int32_t itemId, int64_t change);
    void Detach();

    Engine::Ref<Quorvel::Tobrivanto::Gaming::GameController> m_controller;
    std::vector<Run> m_runs;
    bool m_open = false;  // the last run has started and not ended
    double m_startTime = 0.0;
    int32_t m_lastState = 0;  // the controller's state at the last poll
    int64_t m_goldGained = 0;
    int64_t m_goldSpent = 0;
};

}  // namespace Tobrivanto::App
