/*
 * Assembles the program from its engine, shared and game modules: it registers the component
 * types, installs the services that the options configure, and adds the subsystems to a runtime.
 * AddSubsystems runs ApplyServiceOptions first, so the adverts, leaderboard address, start gate
 * and safe area are set before the platform and renderer come up. Registration is a separate step,
 * which also gives the main window a callback into ArmEndless. The services sit in process-wide
 * state, while the subsystems belong to the runtime passed in, where FinishAudioOut later looks up
 * the audio one.
 */
#include "app/Modules.h"

#include <cstdlib>

#include "Quorvel.SoundAndCamera/Audio3DSettings.h"
#include "Quorvel.Tween/TweenComponent.h"
#include "Quorvel.UIManager/UIManager.h"
#include "app/AppOptions.h"
#include "app/Graphics.h"
#include "engine/anim/AnimComponents.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/ContentError.h"
#include "engine/core/Runtime.h"
#include "engine/net/WebRequestSystem.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/PlatformSubsystem.h"
#include "engine/platform/SafeArea.h"
#include "engine/platform/SimulatedAdvertService.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIComponents.h"
#include "game/boot/GameComponents.h"
#include "game/boot/GameMain.h"
#include "game/boot/UIManagerHooks.h"
#include "game/configs/GameConfigs.h"
#include "game/configs/GateData.h"
#include "game/data/LeaderboardMgr.h"
#include "game/gaming/GameController.h"
#include "game/gaming/GameEndlessGate.h"
#include "game/ui/GameUIComponents.h"
#include "game/ui/HeroScreenComponents.h"
#include "game/ui/MainScreenComponents.h"
#include "game/ui/MainUIWindow.h"
#include "game/ui/MetaScreenComponents.h"

namespace Tobrivanto::App {

void ApplyServiceOptions(const AppOptions& options) {
    auto adverts = std::make_unique<Engine::SimulatedAdvertService>();
    adverts->SetFill(options.advertsFill);
    Engine::PlatformServices::InstallAdverts(std::move(adverts));
    // An empty option is passed on as nullopt, so the manager receives no address at all instead
    // of an empty one.
    Quorvel::Tobrivanto::LeaderboardMgr::instance().SetServiceUrl(
        options.leaderboardUrl.empty() ? std::nullopt
                                       : std::optional<std::string>(options.leaderboardUrl));
    Quorvel::Tobrivanto::GameMain::SetStartGate(options.gate);
    if (options.safeArea) {
        const auto& a = *options.safeArea;
        Engine::SafeArea::Install(std::make_unique<Engine::FixedSafeArea>(
            Engine::SafeAreaInsets{a[0], a[1], a[2], a[3]}));
    } else {
        Engine::SafeArea::Install(nullptr);
    }
}

void RegisterComponentTypes() {
    Engine::RegisterCoreComponents();
    Engine::RegisterPhysicsComponents();
    Engine::RegisterAudioComponents();
    Quorvel::Common::Sound::RegisterSoundComponents();
    Engine::RegisterRenderComponents();
    Engine::RegisterAnimComponents();
    Quorvel::Common::Tween::RegisterTweenComponents();
    Engine::RegisterUIComponents();
    Quorvel::Common::RegisterUIManagerComponents();
    Quorvel::Tobrivanto::RegisterGameComponents();
    Quorvel::Tobrivanto::RegisterGameUIComponents();
    Quorvel::Tobrivanto::RegisterMetaScreenComponents();
    Quorvel::Tobrivanto::RegisterMainScreenComponents();
    Quorvel::Tobrivanto::RegisterHeroScreenComponents();
    Quorvel::Tobrivanto::InstallUIManagerHooks();
    // The main window arms every endless run on a course of its own.
    Quorvel::Tobrivanto::MainUIWindow::SetEndlessArmer([] { ArmEndless(); });
}

bool ArmEndless() {
    using namespace Quorvel::Tobrivanto::Gaming;
    GameController* controller = GameController::instance();
    if (controller == nullptr) {
        return false;
    }
    // Each arming makes a new gate object, so nothing of an earlier course carries over into the
    // next run.
    controller->SetEndless(std::make_shared<GameEndlessGate>());
    return true;
}

bool GateExists(int32_t gateId) {
    try {
        for (const auto& gate : Quorvel::Tobrivanto::GameConfigs::instance().GateData().items()) {
            // Ids of zero or below are never found, even if the table had such a row, so
            // GateExists(0) is false whenever the table can be read.
            if (gate.id() == gateId && gateId > 0) {
                return true;
            }
        }
    } catch (const Engine::ContentError&) {
        // Only a content error is answered here; an exception of another type still reaches the
        // caller.
        return true;
    }
    return false;
}

void AddSubsystems(Engine::Runtime& runtime, const AppOptions& options) {
    ApplyServiceOptions(options);
    // First: the window's events start each frame, and the window outlives the renderer.
    AddPlatformAndRenderer(runtime, options);
    // Physics before any content: colliders register with it as they are enabled.
    runtime.AddSubsystem(std::make_unique<Engine::PhysicsWorld>());
    runtime.AddSubsystem(std::make_unique<Engine::WebRequestSystem>());
    runtime.AddSubsystem(std::make_unique<Engine::PlatformSubsystem>());
    // UI events: pointers reach the UI's handlers as the input queue delivers them.
    runtime.AddSubsystem(std::make_unique<Engine::EventSystem>(runtime));
    // Animators, clip players, particles and trails, in the frame's animation phase.
    runtime.AddSubsystem(std::make_unique<Engine::AnimationSystem>());

    // Headless audio is rendered in the frame on the virtual clock; no sound card is opened.
    Engine::AudioSystemOptions audio;
    // The device and the capture file are set independently, so a headless run can still write its
    // sound to a file.
    audio.device = !options.headless;
    audio.captureFile = options.audioOut;
    if (options.headless) {
        // This has to come before the audio system is built, because SDL takes its driver name
        // from the environment when its audio starts. The last argument replaces a value the user
        // had already set.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    runtime.AddSubsystem(std::make_unique<Engine::AudioSystem>(audio));
}

bool FinishAudioOut(Engine::Runtime& runtime) {
    auto* audio = runtime.GetSubsystem<Engine::AudioSystem>();
    // Without an audio subsystem the result is false and nothing is closed. The runtime must still
    // own its subsystems when this is called.
    return audio != nullptr && audio->CloseCaptureFile();
}

}  // namespace Tobrivanto::App
