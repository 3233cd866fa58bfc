#include "game/boot/GameMain.h"

#include "Quorvel.UIManager/UIManager.h"
#include "Quorvel.Utils/RealTimeTimer.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPreloader.h"
#include "engine/core/ContentError.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/PublisherUtility.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "game/ads/AdManager.h"
#include "game/boot/SimpleUILoader.h"
#include "game/configs/GameConfigs.h"
#include "game/data/ItemManager.h"
#include "game/data/LeaderboardMgr.h"
#include "game/data/LocalPlayerPreferences.h"
#include "game/data/QuestManager.h"
#include "game/data/UserDataManager.h"
#include "game/gaming/GameController.h"
#include "game/settings/PlayerSettings.h"
#include "game/sound/SoundManager.h"

namespace Quorvel::Tobrivanto {

namespace {
// The boot's last step registers a one-second real-time timer that does nothing.
void IdleTimerFired() {}

// A function-local static is built on first use, so the setter works from any start-up code,
// whatever the order of static initialisation.
std::optional<GameMain::UIManagerHooks>& Hooks() {
    static std::optional<GameMain::UIManagerHooks> hooks;
    return hooks;
}

std::optional<int32_t>& StartGate() {
    static std::optional<int32_t> gate;
    return gate;
}

// Every clip the game plays, decoding on a worker from the boot object's creation while the
// boot goes on and the home screen opens.
Engine::AudioPreloader& ClipsAhead() {
    static Engine::AudioPreloader preload;
    return preload;
}
}  // namespace

// Replaces the whole set at once; nullopt removes it, and the boot then skips its UI steps.
void GameMain::SetUIManagerHooks(std::optional<UIManagerHooks> hooks) {
    Hooks() = std::move(hooks);
}

void GameMain::SetStartGate(std::optional<int32_t> gateId) {
    StartGate() = gateId;
}

void GameMain::AudioClipLoader(const std::string& folder, const std::string& audio,
                               const Common::Sound::AudioLoadedDelegate& onLoaded) {
    // The first clip asked for (a click on the home screen, or the music of the first run)
    // takes the decoded batch into the cache, waiting for the worker if it is not done: a run
    // never decodes, and since the first request comes at a fixed point of a headless run,
    // such a run is the same whatever the worker's speed.
    ClipsAhead().Finish();
    // One buffer for every request (main thread only): a play in a run allocates nothing.
    static std::string path;
    path.assign(folder).append(audio);
    std::shared_ptr<Engine::AudioClip> clip = Engine::Resources::Load<Engine::AudioClip>(path);
    if (onLoaded) {
        onLoaded(std::move(clip));
    }
}

void GameMain::AudioClipUnloader(const std::shared_ptr<Engine::AudioClip>& clip) {
    (void)clip;
}

void GameMain::Awake() {
    // The game must not run on broken tables: stop before anything reads them.
    try {
        GameConfigs::instance();
    } catch (const Engine::ContentError& e) {
        m_tablesBroken = true;
        Engine::Log::Critical("GameMain: the configuration tables cannot be used: {}", e.what());
        Engine::Runtime::Get().RequestQuit(6);
        return;
    }
    // What the tables name must exist too; faults play can go on without are only logged.
    for (const ConfigProblem& problem : GameConfigs::instance().CheckReferences()) {
        if (problem.refuses) {
            m_tablesBroken = true;
            Engine::Log::Critical("GameMain: the configuration tables cannot be used: {}",
                                  problem.error.what());
        } else {
            Engine::Log::Error("GameMain: {}", problem.error.what());
        }
    }
    if (m_tablesBroken) {
        Engine::Runtime::Get().RequestQuit(6);
        return;
    }
    Engine::DontDestroyOnLoad(gameObject());
    m_measureQuality = Engine::Runtime::Get().virtualClock() == nullptr;
    ClipsAhead().Start(Engine::AudioPreloader::ClipsIn({SoundManager::AUDIO_CLIP_PATH,
                                                          SoundManager::BACKGROUND_PATH,
                                                          SoundManager::VOICE_CLIP_PATH}));
    StartPlatformServices();
}

void GameMain::Update() {
    if (!m_measureQuality || !m_qualityProbe.Add(double(Engine::Time::unscaledDeltaTime()) * 1e3)) {
        return;
    }
    m_measureQuality = false;
    const GraphicsQuality level = *m_qualityProbe.chosen();
    PlayerSettings::SetMeasuredQuality(level);
    Engine::Log::Info("GameMain: the first frames took {:.1f} ms on average: graphics quality {}{}",
                      m_qualityProbe.meanMs(), PlayerSettings::QualityName(level),
                      PlayerSettings::QualityPicked() ? " (the player's pick holds)" : "");
}

void GameMain::StartPlatformServices() {
    Engine::AnalyticsService& analytics = Engine::PlatformServices::Analytics();
    analytics.SetDebugOutput(false);
    analytics.Initialize();
    analytics.TrackLaunch();
    Engine::Log::Info("GameMain: analytics started");
    InitAds();
    Engine::PublisherUtility& utility = Engine::PlatformServices::Utility();
    utility.Initialize();
    utility.AdoptDeviceId(Engine::PlatformServices::Attribution());
    Engine::Log::Info("GameMain: utility service started");
}

void GameMain::OnApplicationQuit() {
    // The sound manager's sources and timers live in this runtime: release them with it, not
    // at process exit, when the engine's object table they refer to is already gone.
    SoundManager::Shutdown();
}

void GameMain::Start() {
    if (!m_tablesBroken) {
        StartRoutine(Boot());
    }
}

Engine::Routine GameMain::Boot() {
    Engine::Time::SetTimeScale(1.f);
    Engine::Log::Info("GameMain: time scale 1");
    InitSoundManager();
    InitPlayerData();
    PlayerSettings::Load();

    if (Hooks()) {
        // The hooks are copied so that replacing them mid-boot cannot pull them away.
        const UIManagerHooks ui = *Hooks();
        if (ui.instance() == nullptr) {
            Engine::Log::Info("GameMain: waiting for the UI manager");
            while (ui.instance() == nullptr) {
                co_await Engine::NextFrame();
            }
        }
        ui.init(std::make_unique<SimpleUILoader>());
        Engine::DontDestroyOnLoad(ui.instance());
        Engine::Log::Info("GameMain: UIManager.Init");
    } else {
        Engine::Log::Warning(
            "GameMain: this build has no UI manager; the boot goes on without one");
    }

    if (Gaming::GameController::instance() == nullptr) {
        Engine::Log::Info("GameMain: waiting for the game controller");
        while (Gaming::GameController::instance() == nullptr) {
            co_await Engine::NextFrame();
        }
    }
    if (Hooks()) {
        Hooks()->showWindow("MainUIWindow");
        Engine::Log::Info("GameMain: UIManager.ShowWindow MainUIWindow");
        const Engine::PrefsStore& store = Engine::PlayerPrefs::Store();
        const char* toast = nullptr;
        switch (store.status()) {
            case Engine::PrefsStatus::Unusable:
                toast = kUnsavedProgressToast;
                break;
            case Engine::PrefsStatus::InUseElsewhere:
                toast = kOtherCopyToast;
                break;
            case Engine::PrefsStatus::Saving:
                toast = store.movedAsideTo().empty() ? nullptr : kDamagedSaveToast;
                break;
        }
        if (Common::UIManager* ui = Common::UIManager::instance(); ui != nullptr && toast) {
            ui->ShowToast(toast, kUnsavedProgressToastSeconds);
        }
    }
    const int32_t heroId = SavedHeroId();
    Gaming::GameController::instance()->SetRole(heroId);
    Engine::Log::Info("GameMain: GameController.SetRole {}", heroId);
    if (const std::optional<int32_t> gate = StartGate()) {
        Gaming::GameController::instance()->SetGate(*gate);
        Gaming::GameController::instance()->StartRun();
        Engine::Log::Info("GameMain: GameController.SetGate {} and a run started", *gate);
    }

    co_await Engine::WaitForSeconds(3.0);
    RegisterIdleTimer();
    m_booted = true;
    Engine::Log::Info("GameMain: boot done");
}

void GameMain::InitAds() {
    AdManager::instance().InitAds();
    Engine::Log::Info("GameMain: AdManager.InitAds");
}

void GameMain::InitSoundManager() {
    // Both delegates wrap static members, so the sound manager holds no pointer to this component.
    SoundManager::instance().Init(
        Common::Sound::LoadAudioDelegate(&GameMain::AudioClipLoader),
        Common::Sound::ReleaseAudioDelegate(&GameMain::AudioClipUnloader));
    Engine::Log::Info("GameMain: SoundManager.Init");
}

void GameMain::InitPlayerData() {
    // One store shared by the three managers, the quest manager first; it holds no state of
    // its own and lives as long as the process, so the managers may keep it.
    static LocalPlayerPreferences prefs;
    InitQuestManager(prefs);
    ItemManager::instance().Init(&prefs);
    Engine::Log::Info("GameMain: ItemManager.Init");
    UserDataManager::instance().Init(&prefs);
    Engine::Log::Info("GameMain: UserDataManager.Init");
    // Scores that could not be sent in an earlier session go out now, oldest first.
    LeaderboardMgr::instance().Init(&prefs);
    // Sending comes after Init, which hands the leaderboard manager the store.
    LeaderboardMgr::instance().SendOutbox();
}

void GameMain::InitQuestManager(IPlayerPreferences& prefs) {
    QuestManager::instance().Init(&prefs);
    Engine::Log::Info("GameMain: QuestManager.Init");
}

int32_t GameMain::SavedHeroId() const {
    return UserDataManager::instance().mLocalHeroData.mUsedHeroId;
}

void GameMain::RegisterIdleTimer() {
    Quorvel::Utils::RealTimeTimer::Register(1.f, Quorvel::Utils::TimerCallback(&IdleTimerFired));
    Engine::Log::Info("GameMain: RealTimeTimer.Register 1");
}

}  // namespace Quorvel::Tobrivanto
