// tobrivanto: the game's executable. Parses the command line, brings up the runtime with its
// subsystems, opens the first scene and runs frames until told to stop.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include <stdlib.h>

#include <SDL2/SDL_filesystem.h>
#include <SDL2/SDL_stdinc.h>
#include <nlohmann/json.hpp>

#include "Quorvel.UIManager/UIManager.h"
#include "app/AppOptions.h"
#include "app/AppPlatform.h"
#include "app/Graphics.h"
#include "app/Modules.h"
#include "app/Replay.h"
#include "app/RunFigures.h"
#include "engine/core/FileSystem.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/RunReport.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/FrameSkipBackend.h"
#include "engine/render/RenderSubsystem.h"
#include "game/autoplay/Autoplayer.h"
#include "game/gaming/GameController.h"
#include "game/settings/PlayerSettings.h"

namespace {

// Set by the signal handler and read by the frame loop between frames, so a signal ends the run
// through the normal shutdown rather than in the middle of a frame.
std::atomic<bool> g_stop{false};

// Does nothing but store the flag, because very little else is allowed inside a signal handler.
void OnSignal(int) {
    g_stop = true;
}

std::string DefaultDataDir() {
    // SDL allocates the returned string, so it is copied and then released with SDL_free. A null
    // result ends in an empty folder name.
    if (char* pref = SDL_GetPrefPath("Quorvel", "Tobrivanto")) {
        std::string dir(pref);
        SDL_free(pref);
        return dir;
    }
    return {};
}

// The home screen is up and a touch would start a run: the game is interactive.
bool HomeScreenUp() {
    using Quorvel::Tobrivanto::Gaming::GameController;
    const GameController* controller = GameController::instance();
    const Quorvel::Common::UIManager* ui = Quorvel::Common::UIManager::instance();
    return controller != nullptr && controller->CurrentRole() != nullptr && ui != nullptr &&
           ui->windowInstance() != nullptr;
}

// Starts the `--endless` run once the boot has placed the hero and the main window is up
// (the window arms the player's gate when it starts, so the course is armed after that).
class EndlessStart {
public:
    explicit EndlessStart(bool wanted) : m_pending(wanted) {}
    // Meant to be called after every frame; once the run has been started it returns at once.
    void Poll() {
        using Quorvel::Tobrivanto::Gaming::eGameState;
        using Quorvel::Tobrivanto::Gaming::GameController;
        if (!m_pending) {
            return;
        }
        GameController* controller = GameController::instance();
        const bool ready = controller != nullptr && controller->CurrentRole() != nullptr &&
                           controller->GameState() == eGameState::None &&
                           Quorvel::Common::UIManager::instance() != nullptr &&
                           Quorvel::Common::UIManager::instance()->windowInstance() != nullptr;
        // Counts ready polls in a row, and one miss starts the count again: ready, not ready,
        // ready, ready starts the run on the fourth poll. Two in a row mean that a whole frame was
        // stepped with the window already present.
        m_readyFrames = ready ? m_readyFrames + 1 : 0;
        if (m_readyFrames < 2) {
            return;
        }
        // Cleared before the run starts, so the start happens once.
        m_pending = false;
        Tobrivanto::App::ArmEndless();
        controller->StartRun();
        Engine::Log::Info("tobrivanto: an endless run started");
    }

private:
    bool m_pending;
    int m_readyFrames = 0;
};

using BootClock = std::chrono::steady_clock;

double MsSince(BootClock::time_point start) {
    return std::chrono::duration<double, std::milli>(BootClock::now() - start).count();
}

// Where a start's time goes, from main(): the engine's systems (window, GL, audio device), the
// first scene, and the first frame after which the home screen is up and takes a touch.
struct BootTimes {
    double subsystemsMs = 0.0;
    double sceneMs = 0.0;
    double firstInteractiveFrameMs = 0.0;
    int64_t firstInteractiveFrame = -1;
};

// The frames of a run in full swing: playing, from three seconds after the run started (the
// start's first volleys, music and camera move behind it). What a frame costs there is what
// the player lives with.
class SteadyPlay {
public:
    void Poll(const Engine::FrameStats& stats) {
        using Quorvel::Tobrivanto::Gaming::GameController;
        const uint64_t total = stats.totalAllocations();
        const uint64_t allocations = total - m_lastTotal;
        m_lastTotal = total;
        const GameController* controller = GameController::instance();
        const bool playing = controller != nullptr && controller->IsPlaying();
        if (!playing) {
            m_playingSince = -1.0;
            return;
        }
        const double now = Engine::Time::unscaledTime();
        if (m_playingSince < 0.0) {
            m_playingSince = now;
        }
        if (now - m_playingSince < 3.0) {
            return;
        }
        ++m_frames;
        m_allocations += allocations;
        m_clean += allocations == 0;
    }
    nlohmann::ordered_json Report() const {
        nlohmann::ordered_json j;
        j["frames"] = m_frames;
        j["allocationsPerFrame"] = m_frames > 0 ? double(m_allocations) / double(m_frames) : 0.0;
        j["framesWithoutAllocation"] = m_clean;
        return j;
    }

private:
    uint64_t m_lastTotal = 0;
    double m_playingSince = -1.0;  // unscaled time the run started; negative: none on
    int64_t m_frames = 0;
    uint64_t m_allocations = 0;
    int64_t m_clean = 0;
};

bool WriteReport(const std::string& path, const Engine::Runtime& rt,
                 const Tobrivanto::App::AppOptions& o, const BootTimes& boot,
                 const SteadyPlay& steady) {
    auto& stats = const_cast<Engine::Runtime&>(rt).stats();
    nlohmann::ordered_json r;
    r["frames"] = stats.frames();
    r["simulatedSeconds"] = std::round(Engine::Time::unscaledTime() * 1e6) / 1e6;
    r["gameSeconds"] = std::round(Engine::Time::time() * 1e6) / 1e6;
    r["fixedSteps"] = stats.fixedSteps;
    r["seed"] = o.seed;
    r["scene"] = o.scene;
    r["frameCpuMs"] = {{"p50", stats.CpuPercentile(50)},
                       {"p90", stats.CpuPercentile(90)},
                       {"p99", stats.CpuPercentile(99)},
                       {"max", stats.CpuPercentile(100)},
                       {"mean", stats.CpuMean()}};
    r["allocationsPerFrame"] = Engine::AllocationCounter::Active()
                                   ? nlohmann::ordered_json(stats.AllocationsPerFrame())
                                   : nlohmann::ordered_json(nullptr);
    if (Engine::AllocationCounter::Active()) {
        r["steadyPlay"] = steady.Report();
    }
    r["boot"] = {{"subsystemsMs", boot.subsystemsMs},
                 {"sceneMs", boot.sceneMs},
                 {"firstInteractiveFrameMs", boot.firstInteractiveFrameMs},
                 {"firstInteractiveFrame", boot.firstInteractiveFrame}};
    nlohmann::json sections = nlohmann::json::object();
    Engine::RunReport::Fill(sections);
    for (auto it = sections.begin(); it != sections.end(); ++it) {
        r[it.key()] = it.value();
    }
    if (r.contains("render")) {
        using Quorvel::Tobrivanto::PlayerSettings;
        const auto quality = PlayerSettings::Quality();
        const PlayerSettings::QualityLevel level = PlayerSettings::LevelOf(quality);
        auto& render = r["render"];
        render["quality"] = PlayerSettings::QualityName(quality);
        render["qualityPicked"] = PlayerSettings::QualityPicked();
        render["renderScale"] = level.renderScale;
        render["viewDistance"] = std::isfinite(level.viewDistance)
                                     ? nlohmann::ordered_json(level.viewDistance)
                                     : nlohmann::ordered_json(nullptr);
    }
    std::ofstream out(path, std::ios::trunc);
    out << r.dump(2) << "\n";
    return static_cast<bool>(out);
}

// Everything a session keeps from the boot to the last frame. In a browser the frames run
// after `main` has returned, so it lives on the heap, not in `main`'s frame.
struct Session {
    Tobrivanto::App::AppOptions options;
    std::optional<Tobrivanto::App::ReplayPlayer> replay;
    std::unique_ptr<Engine::Runtime> runtime;
    std::optional<Tobrivanto::App::RunFigures> figures;
    std::optional<EndlessStart> endlessStart;
    std::optional<Tobrivanto::App::ReplayRecorder> recorder;
    std::optional<Quorvel::Tobrivanto::Autoplay::Autoplayer> bot;
    std::optional<int64_t> frameLimit;
    std::chrono::steady_clock::duration frameLength{};
    std::chrono::steady_clock::time_point last;
    std::chrono::steady_clock::time_point next;
    bool screenshotPending = false;
    Engine::FrameSkipBackend* skipper = nullptr;  // headless pictures without a report
    int64_t frame = 0;
    int exitCode = 0;
    BootClock::time_point started;    // main() began
    BootClock::time_point stepEnded;  // the last frame is shown, before any wait
    BootTimes boot;
    SteadyPlay steady;

    // In a window --seconds counts the runtime's clock (frames are as long as they take);
    // headless frames are all one length, so there the frame limit covers it.
    bool TimeIsUp() const {
        return options.seconds && !options.headless &&
               Engine::Time::unscaledTime() + 1e-9 >= *options.seconds;
    }

    // The recorder and the bot see every step, headless or in a window.
    void StepOnce(double delta) {
        if (recorder) {
            recorder->BeginFrame(frame, delta);
        }
        if (bot) {
            bot->Act(delta);
        }
        runtime->Step(delta);
        stepEnded = BootClock::now();
        if (recorder) {
            recorder->EndFrame(*runtime);
        }
    }

    // One frame; false once the session is over.
    bool Frame() {
        using Clock = std::chrono::steady_clock;
        if (g_stop || runtime->quitRequested() || (frameLimit && frame >= *frameLimit) ||
            (options.runs && figures->endedRuns() >= *options.runs) || TimeIsUp()) {
            return false;
        }
        if (options.headless) {
            const double delta = replay ? replay->BeginFrame(frame, *runtime) : options.frameDelta;
            if (skipper != nullptr) {
                // Offscreen only the pictured frame is looked at: the others are not drawn.
                skipper->SetSkipping(!screenshotPending ||
                                     Engine::Time::unscaledTime() + delta + 1e-9 <
                                         options.screenshotAt);
            }
            StepOnce(delta);
        } else {
            const auto now = Clock::now();
            const double delta = std::chrono::duration<double>(now - last).count();
            StepOnce(delta);
            last = now;
            // With vsync the buffer swap paces the loop; otherwise frames are capped.
            if (!options.vsync) {
                next = std::max(next + frameLength, now);
                std::this_thread::sleep_until(next);
            }
        }
        ++frame;
        figures->Poll();
        steady.Poll(runtime->stats());
        if (boot.firstInteractiveFrame < 0 && HomeScreenUp()) {
            boot.firstInteractiveFrameMs =
                std::chrono::duration<double, std::milli>(stepEnded - started).count();
            boot.firstInteractiveFrame = frame - 1;
        }
        endlessStart->Poll();
        if (screenshotPending && Engine::Time::unscaledTime() + 1e-9 >= options.screenshotAt) {
            screenshotPending = false;
            std::string error;
            if (!Tobrivanto::App::WriteScreenshot(*runtime, options.screenshotFile, error)) {
                std::fprintf(stderr, "tobrivanto: no screenshot '%s': %s\n",
                             options.screenshotFile.c_str(), error.c_str());
                exitCode = 5;
            }
        }
        return true;
    }

    // After the last frame: quit callbacks, the files asked for, then the runtime goes.
    int Finish() {
        if (screenshotPending) {
            std::fprintf(stderr, "tobrivanto: no screenshot '%s': the run ended before %g s\n",
                         options.screenshotFile.c_str(), options.screenshotAt);
            exitCode = 5;
        }
        runtime->NotifyQuit();
        if (recorder) {
            recorder->Close();
        }
        if (runtime->exitStatus() != 0) {
            exitCode = std::max(exitCode, runtime->exitStatus());
        }
        if (!options.audioOut.empty() && !Tobrivanto::App::FinishAudioOut(*runtime)) {
            std::fprintf(stderr, "tobrivanto: cannot write the audio '%s'\n",
                         options.audioOut.c_str());
            exitCode = 3;
        }
        if (!options.reportFile.empty() &&
            !WriteReport(options.reportFile, *runtime, options, boot, steady)) {
            std::fprintf(stderr, "tobrivanto: cannot write the report '%s'\n",
                         options.reportFile.c_str());
            exitCode = 3;
        }
        bot.reset();
        recorder.reset();
        endlessStart.reset();
        figures.reset();
        runtime.reset();
        // Quitting saves: whatever was written since the last Save, in OnApplicationQuit, or
        // while the runtime took the scenes down.
        Engine::PlayerPrefs::Shutdown();
        // Cached templates hold objects of their own: they go while the object table they are
        // listed in still exists, not among the statics at process exit.
        Engine::Resources::ClearCache();
        Engine::Log::Info("tobrivanto stopped");
        return exitCode;
    }
};

}  // namespace

int main(int argc, char** argv) {
    using namespace Tobrivanto::App;
    const auto started = BootClock::now();
    auto session = std::make_shared<Session>();
    session->started = started;
    AppOptions& options = session->options;
    {
        // The platform may add words to the command line (a browser: the page's URL query).
        std::vector<std::string> words(argv, argv + argc);
        for (std::string& word : PlatformArguments()) {
            words.push_back(std::move(word));
        }
        std::vector<char*> args;
        for (std::string& word : words) {
            args.push_back(word.data());
        }
        if (auto code = ParseOptions(int(args.size()), args.data(), options)) {
            return *code;
        }
    }
    ApplyPlatformDefaults(options);
    std::optional<ReplayPlayer>& replay = session->replay;
    if (!options.replayFile.empty()) {
        replay.emplace();
        std::string error;
        if (!replay->Load(options.replayFile, error)) {
            std::fprintf(stderr, "tobrivanto: cannot replay '%s': %s\n", options.replayFile.c_str(),
                         error.c_str());
            return 8;
        }
        replay->ApplyOptions(options);
        if (options.dataDir.empty()) {
            // Never the player's own folder: a replay starts from the recording's saved data.
            std::string dir = (std::filesystem::temp_directory_path() / "tobrivanto-replay-XXXXXX");
            if (mkdtemp(dir.data()) == nullptr) {
                std::fprintf(stderr, "tobrivanto: cannot make a folder for the replay\n");
                return 8;
            }
            options.dataDir = dir;
            std::printf("tobrivanto: replaying into '%s'\n", dir.c_str());
        }
        if (!replay->WriteDataFiles(options.dataDir, error)) {
            std::fprintf(stderr, "tobrivanto: cannot replay '%s': %s\n", options.replayFile.c_str(),
                         error.c_str());
            return 8;
        }
    }

    Engine::FileSystem::SetDataDir(options.dataDir.empty() ? DefaultDataDir() : options.dataDir);
    if (!Engine::Log::SetFile(Engine::FileSystem::DataPath("tobrivanto.log"))) {
        Engine::Log::Warning("cannot open the log file in '{}'", Engine::FileSystem::DataDir());
    }
    if (!options.assetsDir.empty()) {
        Engine::FileSystem::SetAssetRoots({options.assetsDir});
    }
    Engine::Log::Info("tobrivanto starting (data in '{}')", Engine::FileSystem::DataDir());

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    RegisterComponentTypes();
    Engine::RuntimeOptions ro;
    // A recorded window session runs on the runtime's own clock too (set to the machine's date
    // and moved by the frames' real lengths), so that its replay sees the same times.
    ro.virtualClock = options.headless || !options.recordFile.empty();
    ro.seed = options.seed;
    session->runtime = std::make_unique<Engine::Runtime>(ro);
    Engine::Runtime& runtime = *session->runtime;
    try {
        AddSubsystems(runtime, options);
        session->boot.subsystemsMs = MsSince(started);
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "tobrivanto: %s\n", e.what());
        return 4;
    }
    if (options.gate && !GateExists(*options.gate)) {
        std::fprintf(stderr, "tobrivanto: there is no gate %d in the gate table\n",
                     static_cast<int>(*options.gate));
        return 7;
    }
    session->figures.emplace();
    session->endlessStart.emplace(options.endless);
    if (!options.recordFile.empty()) {
        session->recorder.emplace();
        std::string error;
        if (!session->recorder->Open(options.recordFile, options, runtime, error)) {
            std::fprintf(stderr, "tobrivanto: cannot record to '%s': %s\n",
                         options.recordFile.c_str(), error.c_str());
            return 3;
        }
    }
    if (replay) {
        replay->Attach(runtime);
    }
    if (options.autoplay) {
        Quorvel::Tobrivanto::Autoplay::Autoplayer::Options play;
        play.endless = options.endless;
        play.revive = options.botRevives;
        play.skill = {options.botSkill, options.seed};
        play.armEndless = [] { ArmEndless(); };
        session->bot.emplace(replay ? replay->botInput() : runtime.input(), std::move(play));
    }
    StartPlatform(runtime, *session->figures);
    if (!runtime.scenes().LoadSceneNow(options.scene)) {
        std::fprintf(stderr, "tobrivanto: cannot open scene '%s' (see the log above)\n",
                     options.scene.c_str());
        return 2;
    }
    session->boot.sceneMs = MsSince(started);

    session->frameLimit = options.frames;
    if (options.seconds && options.headless) {
        const auto byTime =
            static_cast<int64_t>(std::llround(*options.seconds / options.frameDelta));
        session->frameLimit = session->frameLimit ? std::min(*session->frameLimit, byTime) : byTime;
    }
    using Clock = std::chrono::steady_clock;
    session->frameLength = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(options.frameDelta));
    session->last = Clock::now();
    session->next = session->last;
    session->screenshotPending = !options.screenshotFile.empty();
    // A report counts the draws of every frame, so it keeps them all drawn.
    if (auto* render = runtime.GetSubsystem<Engine::RenderSubsystem>();
        render != nullptr && options.reportFile.empty()) {
        session->skipper = dynamic_cast<Engine::FrameSkipBackend*>(&render->backend());
    }
    return RunFrames([session] { return session->Frame(); },
                     [session] { return session->Finish(); });
}
