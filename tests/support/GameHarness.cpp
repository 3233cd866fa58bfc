/*
 * Builds a game runtime on a virtual clock, loads a scene, and turns taps and drags into pointer
 * events with frames run between them. Construction clears process-wide state, picks the data
 * folder, adds the subsystems and then boots; destruction quits the game, frees the runtime and
 * clears the state again. Since that state is shared by the whole process, only one harness should
 * be alive at a time. The frame helpers all go through the runtime, with drawing switched off for
 * frames whose picture isn't needed.
 */
#include "tests/support/GameHarness.h"

#include <cmath>

#include "Quorvel.Tween/Tweener.h"
#include "Quorvel.Utils/GameUpdater.h"
#include "app/AppOptions.h"
#include "app/Graphics.h"
#include "app/Modules.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/FrameSkipBackend.h"
#include "engine/render/RenderSubsystem.h"
#include "game/ads/AdManager.h"
#include "game/data/ItemManager.h"
#include "game/data/LeaderboardMgr.h"
#include "game/data/QuestManager.h"
#include "game/data/RedDotManager.h"
#include "game/data/UserDataManager.h"
#include "game/settings/PlayerSettings.h"
#include "game/ui/MainUIWindow.h"

namespace TestSupport {

GameHarness::GameHarness() : GameHarness(Options{}) {}

namespace {
// Process-wide state that one booted game leaves behind: managers created on first use, the
// frame updaters, the tweener pool and the open preferences store. A new harness starts clean.
void ForgetProcessState() {
    Quorvel::Common::Tween::Tweener::ResetForTests();
    Quorvel::Utils::GameUpdater::ResetForTests();
    Quorvel::Tobrivanto::UserDataManager::ResetInstance();
    Quorvel::Tobrivanto::ItemManager::ResetInstance();
    Quorvel::Tobrivanto::LeaderboardMgr::ResetInstance();
    Quorvel::Tobrivanto::AdManager::ResetInstanceForTests();
    Quorvel::Tobrivanto::QuestManager::ResetInstance();
    RedDotManager::ResetInstance();
    Quorvel::Tobrivanto::MainUIWindow::ResetSelectedMode();
    Quorvel::Tobrivanto::PlayerSettings::ResetForTests();
    // Closed so that the next game doesn't carry on with preferences opened from the previous data
    // folder.
    Engine::PlayerPrefs::Shutdown();
}
}  // namespace

// Reads `m_data`, so `m_data` must stay declared before `m_dataDir` in the class.
GameHarness::GameHarness(Options options)
    : m_dataDir(options.dataDir.empty() ? m_data.dir() : options.dataDir) {
    ForgetProcessState();
    if (!options.dataDir.empty()) {
        // `m_data` exists even when the caller brings a folder, so the file system has to be
        // pointed at the caller's one explicitly.
        Engine::FileSystem::SetDataDir(m_dataDir);
    }
    Engine::Log::ClearCaptured();
    Engine::Resources::ClearCache();
    Tobrivanto::App::RegisterComponentTypes();
    Engine::RuntimeOptions ro;
    ro.virtualClock = true;
    ro.seed = options.seed;
    m_runtime = std::make_unique<Engine::Runtime>(ro);
    Tobrivanto::App::AppOptions app;
    app.headless = true;
    app.seed = options.seed;
    if (options.drawn) {
        // Any screenshot file asks for a real back end; the harness writes its own pictures.
        app.screenshotFile = "drawn";
    }
    app.countDraws = options.countDraws;
    app.dataDir = m_dataDir;
    app.safeArea = options.safeArea;
    Tobrivanto::App::AddSubsystems(*m_runtime, app);
    if (auto* render = m_runtime->GetSubsystem<Engine::RenderSubsystem>()) {
        // Stays null when the back end can't skip frames; UndrawnFrames then runs them as usual.
        // The runtime owns the back end, so the pointer is good only while `m_runtime` lives.
        m_skipper = dynamic_cast<Engine::FrameSkipBackend*>(&render->backend());
    }
    // Without `boot`, the caller loads a scene later through Boot. A failed load doesn't throw; it
    // shows in `booted()`.
    if (options.boot) {
        Boot(options.scene);
    }
}

GameHarness::~GameHarness() {
    if (m_runtime) {
        // Sent while the runtime and its components still exist, so they can react to the quit.
        m_runtime->NotifyQuit();
    }
    m_runtime.reset();  // components hand their tweeners back before the pool is cleared
    ForgetProcessState();
    // The time scale is process-wide too; a game that ended paused or slowed would otherwise
    // affect the next one.
    Engine::Time::SetTimeScale(1.f);
    Engine::Resources::ClearCache();
}

bool GameHarness::Screenshot(const std::string& path, std::string& error) {
    return Tobrivanto::App::WriteScreenshot(*m_runtime, path, error);
}

bool GameHarness::Boot(const std::string& scene) {
    m_booted = m_runtime->scenes().LoadSceneNow(scene);
    return m_booted;
}

Engine::Vector2 GameHarness::screenSize() const {
    return m_runtime->input().screenSize();
}

void GameHarness::PointerDown(Engine::Vector2 pixel, int pointerId) {
    m_runtime->input().PointerDown(pointerId, pixel);
}

void GameHarness::PointerMove(Engine::Vector2 pixel, int pointerId) {
    m_runtime->input().PointerMove(pointerId, pixel);
}

void GameHarness::PointerUp(Engine::Vector2 pixel, int pointerId) {
    m_runtime->input().PointerUp(pointerId, pixel);
}

// Frames(10) runs 9 undrawn frames and then 1 drawn. A count of 1 or less goes straight to the
// runtime.
void GameHarness::Frames(int64_t n, double delta) {
    if (n > 1) {
        UndrawnFrames(n - 1, delta);
        n = 1;
    }
    m_runtime->RunFrames(n, delta);
}

// Rounds to the nearest whole frame, so 0.5 s at 1/60 gives 30 even if the division lands slightly
// off. `delta` must not be zero.
void GameHarness::Seconds(double s, double delta) {
    // Counted as RunFor counts them, so the frames are the same with or without drawing.
    Frames(std::llround(s / delta), delta);
}

void GameHarness::UndrawnFrames(int64_t n, double delta) {
    if (m_skipper == nullptr) {
        m_runtime->RunFrames(n, delta);
        return;
    }
    m_skipper->SetSkipping(true);
    m_runtime->RunFrames(n, delta);
    // Switched back on here, or the final frame of Frames would not be drawn and a screenshot
    // would show an old picture.
    m_skipper->SetSkipping(false);
}

void GameHarness::Tap(Engine::Vector2 pixel) {
    PointerDown(pixel);
    // Puts the press and the release in different frames; the last frame then handles the release
    // and is the one drawn.
    UndrawnFrames(1);
    PointerUp(pixel);
    Frames(1);
}

void GameHarness::Drag(Engine::Vector2 from, Engine::Vector2 to, int steps) {
    PointerDown(from);
    UndrawnFrames(1);
    // Starts at 1 so that the last move lands on `to`: with 10 steps the pointer goes 10%, 20%, up
    // to 100% of the way. The default drag takes 12 frames: one for the press, ten for moves and
    // one for the release. With 0 steps there are no moves, only a release at `to`.
    for (int i = 1; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        PointerMove(from + (to - from) * t);
        UndrawnFrames(1);
    }
    PointerUp(to);
    Frames(1);
}

}  // namespace TestSupport
