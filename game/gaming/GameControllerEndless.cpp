// The controller's endless mode: setting an endless course up, keeping the endless scene and
// the course's pieces around the hero, and the end of an endless run with its score.
#include <algorithm>

#include "Quorvel.Utils/RealTimeTimer.h"
#include "engine/core/Runtime.h"
#include "game/data/LeaderboardMgr.h"
#include "game/data/QuestActions.h"
#include "game/data/QuestConst.h"
#include "game/data/UserDataManager.h"
#include "game/gaming/EndlessScene.h"
#include "game/gaming/GameController.h"
#include "game/gaming/GameEndlessGate.h"
#include "game/gaming/GameStage.h"

namespace Quorvel::Tobrivanto::Gaming {

using Engine::Vector3;

void GameController::SetEndless(std::shared_ptr<IEndlessGate> gate) {
    if (!gate) {
        return;
    }
    mCurrentGate = nullptr;
    SetGateInternal(std::move(gate), false);
    // The endless scene is loaded at the end of this frame: its colours are read when due.
    Quorvel::Utils::RealTimeTimer::Register(
        0.1f, Quorvel::Utils::TimerCallback([] {
            if (EndlessScene* scene = EndlessScene::instance()) {
                SetTheme(scene->Color1(), scene->Emission1(), scene->Color2(), scene->Emission2());
            }
        }));
    StageReportInit(2, 1);
}

bool GameController::ResetEndlessScene() {
    EndlessScene* scene = EndlessScene::instance();
    if (scene == nullptr) {
        return false;
    }
    scene->Reset();
    return true;
}

void GameController::MoveEndlessScene(Vector3 position) {
    if (EndlessScene* scene = EndlessScene::instance()) {
        scene->SetCurrentPosition(position);
    }
    if (mCurrentGate == nullptr) {
        ReleasePassedStages();
    }
}

void GameController::ReleasePassedStages() {
    const float behind = m_runDistance - STAGE_RELEASE_DISTANCE;
    std::erase_if(mCurrentGateObjects, [behind](const Engine::Ref<Engine::GameObject>& ref) {
        Engine::GameObject* go = ref.Get();
        if (go == nullptr || go->IsDestroying()) {
            return true;
        }
        const GameStage* stage = go->GetComponent<GameStage>();
        if (stage == nullptr || go->transform()->position().z + stage->m_Length >= behind) {
            return false;
        }
        Engine::Destroy(go);
        return true;
    });
}

int32_t GameController::EndlessLevel() const {
    if (mCurrentGate != nullptr) {
        return 0;
    }
    const auto* course = dynamic_cast<const GameEndlessGate*>(mGateData.get());
    return course != nullptr ? course->LevelAt(m_runDistance) : 0;
}

void GameController::EndlessFinish() {
    Probe("EndlessFinish");
    QuestActions::QuestChange(QuestConst::FUC_TYPE_SPECIAL_MODE, 1);
    if (const int32_t level = EndlessLevel(); level > 0) {
        QuestActions::QuestChange(QuestConst::FUC_TYPE_ENDLESS_LEVEL, level);
    }
    UserDataManager& user = UserDataManager::instance();
    if (user.GetDefineName() == 1) {
        LeaderboardUpload();
        GameEnd(false, true);
        return;
    }
    const Engine::Ref<GameController> self(this);
    OpenPopup("NamePopup", false, [self] {
        if (GameController* c = self.Get()) {
            c->LeaderboardUpload();
            c->GameEnd(false, true);
        }
    });
    // Asked once: closing the popup without a name does not bring it back.
    user.SetDefineName();
}

void GameController::LeaderboardUpload() {
    Probe("LeaderboardUpload");
    const int64_t score = int64_t(m_runDistance);
    UserDataManager& user = UserDataManager::instance();
    MiscData& misc = user.GetMiscData();
    if (double(m_runDistance) > double(misc.maxEndlessDis)) {
        misc.maxEndlessDis = score;
        user.SaveMiscData();
    }
    LeaderboardMgr& board = LeaderboardMgr::instance();
    const LeaderboardMgr::LeaderboardDTO record =
        board.SendLeaderboard(LeaderboardMgr::TYPE_ENDLESS, score, user.GetName());
    // The answer changes nothing; an undelivered score waits in the client's outbox.
    StartRoutine(board.Get(LeaderboardMgr::KEY_SUBMIT, LeaderboardMgr::ToJson(record), {}));
}

}  // namespace Quorvel::Tobrivanto::Gaming
