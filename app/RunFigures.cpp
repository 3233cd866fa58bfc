/*
 * Gathers figures about each run and about the gold balance, and offers them to the run report as
 * its "runs" section. Events of the game controller open and close runs and count gold and
 * followers, while Poll follows the controller when it changes and reads what it takes from state:
 * distance, level, time and revives. Both work on the last entry of m_runs, and m_open tells
 * whether that entry still takes figures. The delegates and the report section refer to this
 * object, so the destructor removes them all.
 */
#include "app/RunFigures.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/RunReport.h"
#include "engine/core/Time.h"
#include "game/configs/GameConfigs.h"
#include "game/configs/GameConsts.h"
#include "game/configs/GateData.h"
#include "game/data/ItemManager.h"
#include "game/gaming/GameController.h"

namespace Tobrivanto::App {

using Quorvel::Tobrivanto::GameConsts;
using Quorvel::Tobrivanto::ItemManager;
using Quorvel::Tobrivanto::Gaming::eGameState;
using Quorvel::Tobrivanto::Gaming::GameController;

RunFigures::RunFigures() {
    ItemManager::instance().onItemAmountChanged().Add(
        Engine::Delegate<void(int32_t, int64_t)>(this, &RunFigures::OnItemAmountChanged));
    Engine::RunReport::AddSection("runs", [this](nlohmann::json& s) {
        // An endless run has no goal: it always ends without a win, which is not a failure.
        int wins = 0, fails = 0, endlessEnded = 0;
        nlohmann::json list = nlohmann::json::array();
        for (const Run& run : m_runs) {
            const bool endless = run.gate == 0;
            // The flags count as 0 or 1. An unfinished run adds to none of the three, so their sum
            // can be below "played".
            wins += run.ended && run.won;
            fails += run.ended && !run.won && !endless;
            endlessEnded += run.ended && endless;
            nlohmann::json r = nlohmann::json::object();
            if (run.gate != 0) {
                r["gate"] = run.gate;
            } else {
                r["endless"] = true;
                r["level"] = run.endlessLevel;
            }
            // The order of the tests matters: an endless run is reported as "ended" before its won
            // flag is looked at.
            r["result"] = !run.ended ? "unfinished"
                          : endless  ? "ended"
                          : run.won  ? "won"
                                     : "failed";
            // Rounded to two decimals: 12.3456 becomes 1234.56, then 1235, then 12.35.
            r["distance"] = std::round(double(run.distance) * 100.0) / 100.0;
            r["gold"] = run.gold;
            r["seconds"] = std::round(run.seconds * 100.0) / 100.0;
            r["followers"] = run.followers;
            r["revives"] = run.revives;
            list.push_back(r);
        }
        s["played"] = m_runs.size();
        s["wins"] = wins;
        s["fails"] = fails;
        s["endlessEnded"] = endlessEnded;
        s["goldGained"] = m_goldGained;
        s["goldSpent"] = m_goldSpent;
        s["list"] = std::move(list);
    });
}

RunFigures::~RunFigures() {
    Engine::RunReport::RemoveSection("runs");
    Detach();
    ItemManager::instance().onItemAmountChanged().Remove(
        Engine::Delegate<void(int32_t, int64_t)>(this, &RunFigures::OnItemAmountChanged));
}

void RunFigures::Detach() {
    // With no controller to reach, there is nothing to unsubscribe from and only the reference is
    // cleared, so a repeated call changes nothing.
    if (GameController* c = m_controller.Get()) {
        c->onGameStart.Remove(Engine::Delegate<void()>(this, &RunFigures::OnGameStart));
        c->onGameEnd.Remove(Engine::Delegate<void(bool)>(this, &RunFigures::OnGameEnd));
        c->onObjectPick.Remove(
            Engine::Delegate<void(int32_t, int32_t)>(this, &RunFigures::OnObjectPick));
        c->onRetinueFree.Remove(Engine::Delegate<void()>(this, &RunFigures::OnRetinueFree));
    }
    m_controller = {};
}

void RunFigures::Poll() {
    GameController* c = GameController::instance();
    // The handlers move only when the controller is a different one. Adding them on every poll
    // would count each event several times.
    if (c != m_controller.Get()) {
        Detach();
        if (c != nullptr) {
            m_controller = Engine::Ref<GameController>(c);
            c->onGameStart.Add(Engine::Delegate<void()>(this, &RunFigures::OnGameStart));
            c->onGameEnd.Add(Engine::Delegate<void(bool)>(this, &RunFigures::OnGameEnd));
            c->onObjectPick.Add(
                Engine::Delegate<void(int32_t, int32_t)>(this, &RunFigures::OnObjectPick));
            c->onRetinueFree.Add(Engine::Delegate<void()>(this, &RunFigures::OnRetinueFree));
        }
    }
    // A run that started in the frame the controller came (the boot's `--gate` run) is
    // counted from the first frame it is seen.
    if (c != nullptr && !m_open && c->GameState() == eGameState::Playing) {
        // This sets m_open, so later polls do not count the same run again, and the block below
        // already fills in the new entry.
        OnGameStart();
    }
    // The distance is read while the run is on: once its popups close the next run is armed.
    if (c != nullptr && m_open && c->GameState() != eGameState::None) {
        // There is an entry to take here, because m_open is set only after OnGameStart has added
        // one.
        Run& run = m_runs.back();
        const eGameState state = c->GameState();
        run.distance = c->RunDistance();
        run.endlessLevel = c->EndlessLevel();
        // Game time stands still while the revive is offered, so this is time in play.
        if (state == eGameState::Playing) {
            // Overwritten on each poll in play, so the value of the last such poll stands once the
            // run leaves that state.
            run.seconds = Engine::Time::time() - m_startTime;
            // A revive is the step from PendingFailed to Playing between two polls. The next poll
            // finds Playing as the last state and does not count it again.
            if (m_lastState == int32_t(eGameState::PendingFailed)) {
                ++run.revives;
            }
        }
        // A goal reached is a win, and a death past its revive a loss, even while their
        // popups are still open at the exit.
        if (state == eGameState::Finished) {
            // m_open stays set, so OnGameEnd can still close the run and has the last word on its
            // result.
            run.ended = true;
            run.won = true;
        } else if (state == eGameState::Failed) {
            run.ended = true;
            run.won = false;
        }
    }
    // Stored last, after the comparison above has used the previous poll's value; 0 is kept when
    // there is no controller.
    m_lastState = c != nullptr ? int32_t(c->GameState()) : 0;
}

// Counts wins, losses and finished endless runs alike, including a run that Poll has marked as
// ended before its end event came.
int32_t RunFigures::endedRuns() const {
    int32_t ended = 0;
    for (const Run& run : m_runs) {
        ended += run.ended;
    }
    return ended;
}

void RunFigures::OnGameStart() {
    const GameController* c = m_controller.Get();
    Run run;
    // Without a current gate the entry keeps its initial gate number; the report takes 0 as an
    // endless run.
    if (c != nullptr && c->CurrentGate() != nullptr) {
        run.gate = c->CurrentGate()->id();
    }
    m_runs.push_back(run);
    m_open = true;
    m_startTime = Engine::Time::time();
}

void RunFigures::OnGameEnd(bool win) {
    if (!m_open) {
        return;  // an abandoned arming, not a run
    }
    // From here picks, freed followers and polls leave this entry alone until another run starts.
    m_open = false;
    m_runs.back().ended = true;
    m_runs.back().won = win;
}

void RunFigures::OnObjectPick(int32_t itemId, int32_t amount) {
    // Counts only gold picked up during an open run. The overall totals come from the item
    // manager's changes, so the two need not match.
    if (m_open && itemId == GameConsts::CASH_GOLD_ID) {
        m_runs.back().gold += amount;
    }
}

void RunFigures::OnRetinueFree() {
    if (m_open) {
        ++m_runs.back().followers;
    }
}

void RunFigures::OnItemAmountChanged(int32_t itemId, int64_t change) {
    // For gold, both totals grow by the size of the change: +50 adds 50 to m_goldGained, and -20
    // adds 20 to m_goldSpent. This does not depend on a run being open.
    if (itemId != GameConsts::CASH_GOLD_ID) {
        return;
    }
    (change > 0 ? m_goldGained : m_goldSpent) += change > 0 ? change : -change;
}

}  // namespace Tobrivanto::App
