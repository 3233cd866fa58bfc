/*
 * Keeps a list of runs fed from two sides: controller events open and close entries, while a poll
 * each frame attaches to the current controller and samples distance and state. The open flag ties
 * them together: while it is set, the last list entry is the run being played, and handlers write
 * only to that entry. Wallet gold arrives separately from the item manager, whether or not a run
 * is on. The report section reads these totals when the report calls it.
 */
#include "app/RunFigures.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/RunReport.h"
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
    // The callback captures this, so the destructor has to remove the section before the object's
    // members go.
    Engine::RunReport::AddSection("runs", [this](nlohmann::json& s) {
        // An endless run has no goal: it always ends without a win, which is not a failure.
        int wins = 0, fails = 0, endlessEnded = 0;
        nlohmann::json list = nlohmann::json::array();
        for (const Run& run : m_runs) {
            const bool endless = run.gate == 0;
            // The bools add 0 or 1. Unfinished runs enter none of the three counts but are still
            // part of "played".
            wins += run.ended && run.won;
            fails += run.ended && !run.won && !endless;
            endlessEnded += run.ended && endless;
            nlohmann::json r = nlohmann::json::object();
            if (run.gate != 0) {
                r["gate"] = run.gate;
            } else {
                r["endless"] = true;
            }
            // Endless is tested before won, so an ended endless run reads "ended" and never
            // "failed".
            r["result"] = !run.ended ? "unfinished"
                          : endless  ? "ended"
                          : run.won  ? "won"
                                     : "failed";
            // Rounds to two decimals: 12.347 becomes 1234.7, then 1235, then 12.35.
            r["distance"] = std::round(double(run.distance) * 100.0) / 100.0;
            r["gold"] = run.gold;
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
    // Removal is given a delegate built from the same object and method as the one added in the
    // constructor.
    ItemManager::instance().onItemAmountChanged().Remove(
        Engine::Delegate<void(int32_t, int64_t)>(this, &RunFigures::OnItemAmountChanged));
}

void RunFigures::Detach() {
    if (GameController* c = m_controller.Get()) {
        c->onGameStart.Remove(Engine::Delegate<void()>(this, &RunFigures::OnGameStart));
        c->onGameEnd.Remove(Engine::Delegate<void(bool)>(this, &RunFigures::OnGameEnd));
        c->onObjectPick.Remove(
            Engine::Delegate<void(int32_t, int32_t)>(this, &RunFigures::OnObjectPick));
    }
    // Cleared even when the reference no longer yields a controller, so nothing stale is kept.
    m_controller = {};
}

void RunFigures::Poll() {
    GameController* c = GameController::instance();
    if (c != m_controller.Get()) {
        // The old handlers must go before m_controller is reassigned, since Detach finds the old
        // controller through it.
        Detach();
        if (c != nullptr) {
            m_controller = Engine::Ref<GameController>(c);
            c->onGameStart.Add(Engine::Delegate<void()>(this, &RunFigures::OnGameStart));
            c->onGameEnd.Add(Engine::Delegate<void(bool)>(this, &RunFigures::OnGameEnd));
            c->onObjectPick.Add(
                Engine::Delegate<void(int32_t, int32_t)>(this, &RunFigures::OnObjectPick));
        }
    }
    // A run that started in the frame the controller came (the boot's `--gate` run) is
    // counted from the first frame it is seen.
    if (c != nullptr && !m_open && c->GameState() == eGameState::Playing) {
        // OnGameStart sets m_open, so a run already opened by its event is not added a second
        // time.
        OnGameStart();
    }
    // The distance is read while the run is on: once its popups close the next run is armed.
    if (c != nullptr && m_open && c->GameState() != eGameState::None) {
        m_runs.back().distance = c->RunDistance();
        // A goal reached is a win even while its popups are still open at the exit.
        if (c->GameState() == eGameState::Finished) {
            // m_open stays true here: distance is still sampled on later frames, and OnGameEnd can
            // still close the run and set its final result.
            m_runs.back().ended = true;
            m_runs.back().won = true;
        }
    }
}

void RunFigures::OnGameStart() {
    const GameController* c = m_controller.Get();
    Run run;
    // Without a current gate the run keeps gate 0, which the report treats as endless.
    if (c != nullptr && c->CurrentGate() != nullptr) {
        run.gate = c->CurrentGate()->id();
    }
    m_runs.push_back(run);
    m_open = true;
}

void RunFigures::OnGameEnd(bool win) {
    if (!m_open) {
        return;  // an abandoned arming, not a run
    }
    m_open = false;
    m_runs.back().ended = true;
    m_runs.back().won = win;
}

void RunFigures::OnObjectPick(int32_t itemId, int32_t amount) {
    // Gold picked up outside a run is ignored here, which also keeps back() away from an empty
    // list.
    if (m_open && itemId == GameConsts::CASH_GOLD_ID) {
        m_runs.back().gold += amount;
    }
}

void RunFigures::OnItemAmountChanged(int32_t itemId, int64_t change) {
    // The sign picks the total and the amount is added as a positive number: a change of -30 adds
    // 30 to m_goldSpent, and 0 alters neither total.
    if (itemId != GameConsts::CASH_GOLD_ID) {
        return;
    }
    (change > 0 ? m_goldGained : m_goldSpent) += change > 0 ? change : -change;
}

}  // namespace Tobrivanto::App
