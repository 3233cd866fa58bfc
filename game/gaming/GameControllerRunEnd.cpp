// The end of a run: the win and its reward, the fail with its one revive offer, paying what
// was picked up, the follow-up offers (hero trial, lottery), the hero trial itself, and the
// stage report.
#include <cmath>

#include <fmt/format.h>

#include "Quorvel.Tween/PositionTweener.h"
#include "Quorvel.Tween/Tweener.h"
#include "Quorvel.UIManager/UIManager.h"
#include "Quorvel.Utils/Timer.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SafeInvoke.h"
#include "engine/core/Time.h"
#include "game/configs/GameConsts.h"
#include "game/data/ItemManager.h"
#include "game/data/QuestActions.h"
#include "game/data/QuestConst.h"
#include "game/data/UserDataManager.h"
#include "game/gaming/EndlessScoreData.h"
#include "game/gaming/GameController.h"
#include "game/gaming/GameWinData.h"
#include "game/gaming/ReviveRequestData.h"
#include "game/gaming/Role.h"
#include "game/gaming/RoleFreeTrialData.h"
#include "game/gaming/RoleRegion.h"
#include "game/sound/SoundManager.h"

namespace Quorvel::Tobrivanto::Gaming {

namespace {

// The win pays this much gold for each entry in the formatted retinue, on top of the gold picked
// up: 7 entries add 70.
constexpr int32_t kGoldPerRetinue = 10;
constexpr float kWinPopupDelay = 3.f;
constexpr float kFailPopupDelay = 1.f;
constexpr float kReviveHurtFree = 1.f;
// Both offer intervals count finished wins through finish_count, so wins 4 and 8 bring the
// lottery, win 6 the hero trial, and win 12 both at once.
constexpr int32_t kTrialEvery = 6;
constexpr int32_t kLotteryEvery = 4;

}  // namespace

// --- The stage report ---

void GameController::StageReportInit(int32_t mode, int32_t gateId) {
    Probe("rptStage.init");
    rptStage.init(mode, gateId);
}

void GameController::StageReportStart() {
    Probe("rptStage.onStart");
    rptStage.onStart();
}

// The passed flag must be set before the report is sent, because StagePercentage reads it to
// answer "100" instead of a measured share.
void GameController::StageReportPassed() {
    rptStage.passed = true;
    SendStageReport();
}

void GameController::SendStageReport() {
    Probe("rptStage.end4report");
    rptStage.end4report(mFlyCreatrue, StagePercentage());
}

// Gives the progress as text. A run without a gate has no length to compare with, so it reports
// the plain distance; a passed gate reports "100"; otherwise the share is cut to a whole number,
// so 75 of 120 gives 62.5 and reports "62".
std::string GameController::StagePercentage() const {
    if (mCurrentGate == nullptr) {
        return fmt::format("{}", m_runDistance);
    }
    if (rptStage.passed) {
        return "100";
    }
    // A gate whose length was never measured reports 0 rather than a division by zero.
    const float share = m_gateLength > 0.f ? m_runDistance / m_gateLength * 100.f : 0.f;
    // The finite check comes before the cast because converting a NaN or infinite float to an
    // integer is undefined behaviour.
    return fmt::format("{}", std::isfinite(share) ? int32_t(std::trunc(share)) : 0);
}

void GameController::OnApplicationPause(bool isPause) {
    if (isPause) {
        rptStage.onPause();
    } else {
        rptStage.onResume();
    }
}

// --- Popups ---

bool GameController::OpenPopup(const std::string& name, std::any param,
                               std::function<void()> onClose) {
    // When the popup system is not ready, the close callback still runs, and it runs before this
    // method returns. Callers can therefore put whatever must follow the popup into onClose, but
    // have to finish their own bookkeeping before calling.
    Common::UIManager* ui = Common::UIManager::instance();
    if (ui == nullptr || !ui->inited()) {
        Engine::Log::Error("Fail to open popup '{0}' !", name);
        if (onClose) {
            Engine::InvokeSafely("GameController popup close", [&] { onClose(); });
        }
        return false;
    }
    ui->ShowPopup(name, std::move(param), std::move(onClose));
    // The game's loader delivers a popup at once, so one still without an instance had no
    // template: close it, which runs its close callback, so the run never waits on it.
    for (const Common::PopupProcess* p : ui->popups()) {
        if (p->name == name && p->active() && p->instanceObject() == nullptr) {
            Engine::Log::Error("Fail to load popup '{0}' !", name);
            ui->ClosePopup(name);
            // Leaving right after the close also matters for the loop, which must not go on over a
            // list that the close may have changed.
            return false;
        }
    }
    return true;
}

// --- The win ---

void GameController::PlayWin() {
    // Plays the celebration at once, pays the reward, and shows the popup after a delay. Hero,
    // region and effect are each optional: a missing one skips its part of the show and leaves the
    // reward untouched.
    Probe("PlayWin");
    SoundManager::instance().PlayAudio("win");
    SoundManager::instance().PlayVoice("cheer");
    Role* role = mRole.Get();
    if (role != nullptr) {
        role->PlayDance(-1.f);
    }
    CrossFadeCamera("GameWin", 0.2f);
    RoleRegion* region = m_RoleRegion.Get();
    if (region != nullptr && role != nullptr) {
        auto* tweener =
            Common::Tween::Tweener::GetTweener<Common::Tween::PositionTweener>(region->transform());
        tweener->AutoCache = true;
        // The unscaled tween brings the region to the hero in half a second whatever the current
        // time scale is.
        tweener->UnscaledTo(role->position(), 0.5f, Common::Ease::eEaseType::SineOut);
    }
    if (m_currentRole != nullptr && role != nullptr) {
        const std::string path = "Effect/" + m_currentRole->effect_win().value_or(std::string());
        if (auto effect = Engine::Resources::Load<Engine::Prefab>(path)) {
            Engine::GameObject* fx =
                Engine::Instantiate(*effect, role->position(), Engine::kIdentityRotation, nullptr);
            fx->transform()->SetLocalScale(Engine::Vectors::one);
            AddSceneItemInternal(fx);
        }
    }

    FormatRetinues();
    GameWinData data;
    data.retinue = int32_t(mRetinueFormat.size());
    data.gold_per_retinue = kGoldPerRetinue;
    // The retinue gold goes into the same tally as the gold picked up, so total_gold and both
    // FetchReward calls cover it. With 7 retinues and 30 gold picked up, the total is 100. No pick
    // event is raised for it.
    PickItem(GameConsts::CASH_GOLD_ID, data.retinue * kGoldPerRetinue, false);
    data.total_gold = GetPickedAmount(GameConsts::CASH_GOLD_ID);
    // The callbacks hold an engine reference and look the controller up when they run, because the
    // popup or the timer may outlast it.
    const Engine::Ref<GameController> self(this);
    data.onReward = [self](bool x3) {
        if (GameController* c = self.Get()) {
            // A times of 0 pays nothing and just clears the tally; 2 adds two more shares to the
            // one already paid. A total of 100 thus ends as 100 or 300.
            c->FetchReward(x3 ? 2 : 0, true);
        }
    };
    // Everything is paid once now; the threefold choice pays the gold twice more.
    FetchReward(1, false);
    data.role = mRole;

    auto open = [self, data] {
        GameController* c = self.Get();
        // A run abandoned meanwhile has ended already.
        if (c == nullptr || c->mGameState != eGameState::Finished) {
            return;
        }
        // The run is closed by the popup's close callback, which OpenPopup also runs when the
        // popup cannot be shown, so a win reaches GameEnd either way.
        c->OpenPopup("WinPopup", data, [self] {
            if (GameController* owner = self.Get()) {
                owner->GameEnd(true, true);
            }
        });
    };
    Utils::Timer::Register(kWinPopupDelay, Utils::TimerCallback(std::move(open)));
}

// Pays the tally into the player's items. Gold is multiplied by times, while other items are paid
// just in the call with times equal to 1, so a bonus call cannot hand them out again. With clear
// set, the tally is emptied afterwards and further calls pay nothing.
void GameController::FetchReward(int32_t times, bool clear) {
    bool added = false;
    ItemManager& items = ItemManager::instance();
    for (const auto& [id, picked] : mPickedObjects) {
        // Widened to 64 bits before the multiplication, so a large gold count cannot overflow.
        int64_t amount = picked;
        if (id == GameConsts::CASH_GOLD_ID) {
            amount *= times;
        } else if (times != 1) {
            continue;
        }
        if (amount > 0) {
            items.AddItem(id, amount);
            added = true;
        }
    }
    if (clear) {
        mPickedObjects.clear();
    }
    // One save covers the whole batch, and a call that added nothing does not save.
    if (added) {
        items.Save();
    }
}

// --- The fail ---

void GameController::FailRun() {
    // Decides between the revive offer and an immediate loss. The offer needs a revive left and a
    // hero of the player's own: while a trial hero is in use, mCachedRole is set and the run is
    // lost at once.
    Probe("FailRun");
    mGameState = eGameState::PendingFailed;
    ++rptStage.stage_dead;
    if (mReviveLeft <= 0 || mCachedRole != nullptr) {
        LoseRun(false);
        return;
    }
    // The revive is spent when it is offered, not when it is accepted, so declining uses it up
    // too.
    --mReviveLeft;
    // The scale in force is remembered before the game is frozen, so closing the offer brings back
    // that value rather than assuming 1.
    const float timeScale = Engine::Time::timeScale();
    Engine::Time::SetTimeScale(0.f);
    rptStage.onPause();
    const Engine::Ref<GameController> self(this);
    ReviveRequestData data;
    data.ReviveConfirm = [self](bool revive) {
        if (GameController* c = self.Get()) {
            c->ReviveConfirm(revive);
        }
    };
    // An offer closed without an answer (it could not be shown, or was closed from outside)
    // is declined rather than leaving the run pending for ever.
    OpenPopup("RevivePopup", std::move(data), [self, timeScale] {
        // Restored outside the controller check, since the time scale is global and would
        // otherwise stay at 0 if the controller were gone. The ReviveConfirm call below has no
        // effect when an answer has already moved the state on from PendingFailed.
        Engine::Time::SetTimeScale(timeScale);
        if (GameController* c = self.Get()) {
            c->ReviveConfirm(false);
        }
    });
}

void GameController::ReviveConfirm(bool revive) {
    // The offer answers only the fail that made it.
    if (mGameState != eGameState::PendingFailed) {
        return;
    }
    if (revive) {
        mGameState = eGameState::Playing;
        SoundManager::instance().PlayAudio("revive");
        // Long enough to get past whatever blocked the hero.
        mRoleHurtFree.Set(std::string(), kReviveHurtFree, std::nullopt, std::nullopt);
        rptStage.onResume();
        QuestActions::QuestChange(QuestConst::FUC_TYPE_REVIVE, 1);
    } else {
        LoseRun(true);
    }
}

// Makes the loss final. The state has to be Failed before FailFinish, whose delayed callback
// checks it. The fail quest counts only when an offer was declined, not when the run was lost
// without one.
void GameController::LoseRun(bool declinedRevive) {
    mGameState = eGameState::Failed;
    SoundManager::instance().PlayAudio("lose");
    SoundManager::instance().PlayVoice("oh_no");
    if (Role* role = mRole.Get()) {
        role->PlayDead();
    }
    if (declinedRevive) {
        QuestActions::QuestChange(QuestConst::FUC_TYPE_FAIL, 1);
    }
    // A current gate marks a normal run; without one the run is endless and ends through the other
    // delegate.
    FailFinish(kFailPopupDelay, mCurrentGate != nullptr ? mNormalFailFinish : mEndlessFinish);
    SendStageReport();
}

// Stops the retinues now and shows the result after the delay, unless the controller has gone or
// the run has left the Failed state by then.
void GameController::FailFinish(float delay, Engine::Delegate<void()> onOver) {
    RetinuesStopAndFail();
    const Engine::Ref<GameController> self(this);
    auto show = [self, onOver] {
        GameController* c = self.Get();
        if (c != nullptr && c->mGameState == eGameState::Failed) {
            c->ShowFailResult(onOver);
        }
    };
    Utils::Timer::Register(delay, Utils::TimerCallback(std::move(show)));
}

void GameController::ShowFailResult(const Engine::Delegate<void()>& onOver) {
    const Engine::Ref<GameController> self(this);
    // `onOver` is bound to this controller: it runs only while the controller lives.
    auto close = [self, onOver] {
        if (self.Get() != nullptr && onOver) {
            onOver();
        }
    };
    if (mCurrentGate != nullptr) {
        // What was picked up in a lost run is not paid; the next gate drops it.
        OpenPopup("LosePopup", {}, close);
        return;
    }
    EndlessScoreData data;
    // A distance of 1234.5 scores 1234. The gold is one per full hundred plus a fixed 50, here 12
    // + 50 = 62, added to what was picked up on the way.
    data.score = int32_t(std::floor(m_runDistance));
    data.best = UserDataManager::instance().GetMiscData().maxEndlessDis;
    PickItem(GameConsts::CASH_GOLD_ID, int32_t(std::floor(m_runDistance / 100.f)) + 50, false);
    data.coin = GetPickedAmount(GameConsts::CASH_GOLD_ID);
    // As with the win, one share is paid before the popup opens, and the answer adds two more or
    // none before clearing the tally.
    FetchReward(1, false);
    data.onAward = [self](bool x3) {
        if (GameController* c = self.Get()) {
            c->FetchReward(x3 ? 2 : 0, true);
        }
    };
    OpenPopup("EndlessRewardPopup", std::move(data), close);
}

void GameController::NormalFailFinish() {
    Probe("NormalFailFinish");
    GameEnd(false, false);
}

// --- Closing the run and the follow-up offers ---

void GameController::GameEnd(bool win, bool finish) {
    Probe("GameEnd");
    mGameState = eGameState::None;
    const Engine::Ref<GameController> self(this);
    // The count starts at 1 for this method itself, so a popup that closes while the offers are
    // still being opened cannot end the chain early. It is shared because each popup receives its
    // own copy of onClose. With both offers it reaches 3 and falls to 0 on the third close.
    auto pending = std::make_shared<int32_t>(1);
    auto onClose = [self, pending, win] {
        // Exactly once, when the last popup of the chain has closed.
        if (--*pending != 0) {
            return;
        }
        if (GameController* c = self.Get()) {
            // The trial is settled before the event, so listeners already find the hero that the
            // next run will use.
            c->ResetRoleTrial();
            c->Probe("onGameEnd");
            c->onGameEnd.RaiseSafely("onGameEnd", win);
        }
    };
    if (finish) {
        ++finish_count;
        if (finish_count % kTrialEvery == 0) {
            std::vector<int32_t> offers;
            UserDataManager& user = UserDataManager::instance();
            for (const Configs::RoleDataItem& role : GameConfigs::instance().RoleData().items()) {
                // Candidates are heroes of the Free category that the player has not unlocked;
                // with none left, the trial offer is skipped.
                if (role.category() == Configs::RoleDataItem::CategoryType::Free &&
                    !user.GetLocalHeroData(role.id()).IsUnlock(eHeroRecordKind::Hero)) {
                    offers.push_back(role.id());
                }
            }
            if (!offers.empty()) {
                RoleFreeTrialData trial;
                trial.roleId = offers[size_t(Engine::Random::Range(0, int(offers.size())))];
                trial.onTry = [self, id = trial.roleId] {
                    if (GameController* c = self.Get()) {
                        c->TryRole(id);
                    }
                };
                // Raised before OpenPopup, which may run onClose before it returns.
                ++*pending;
                OpenPopup("RoleTrialPopup", std::move(trial), onClose);
            }
        }
        if (finish_count % kLotteryEvery == 0) {
            const DailyLimit* today = UserDataManager::instance().GetLimitToday();
            // Free and ad spins count towards the same daily limit, and a day without a record
            // counts as no spins.
            const int32_t spins = today != nullptr ? today->wheel_free + today->wheel_ad : 0;
            if (spins < GameConsts::LOTTERY_MAX_TIMES) {
                ++*pending;
                OpenPopup("LotteryPopup", {}, onClose);
            }
        }
    }
    // Releases the method's own share of the count. Without open offers this is the call that ends
    // the run.
    onClose();
}

// --- The hero trial ---

void GameController::TryRole(int32_t roleId) {
    // A second trial before the first was handed back keeps the player's own hero.
    if (mCachedRole == nullptr) {
        mCachedRole = m_currentRole;
    }
    UserDataManager::instance().AddHeroWatchAdsNum(roleId);
    SetRoleInternal(roleId);
    // The trial is accepted while GameEnd is still waiting, so the reset of that same ending uses
    // up this 1 and the hero lasts through the next run.
    mTryRoleCount = 1;
}

void GameController::ResetRoleTrial() {
    Probe("ResetRoleTrial");
    if (mCachedRole == nullptr) {
        return;
    }
    // The count is compared before it is lowered. After TryRole the first reset sees 1 and leaves
    // the trial hero in place; the reset at the end of the following run sees 0 and gives the
    // player's own hero back.
    if (mTryRoleCount-- == 0) {
        SetRoleInternal(mCachedRole->id());
        // Clearing this marks the trial as over, which lets FailRun offer a revive again.
        mCachedRole = nullptr;
    }
}

}  // namespace Quorvel::Tobrivanto::Gaming
