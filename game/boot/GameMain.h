#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Quorvel.SoundAndCamera/SoundDelegates.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "game/settings/QualityProbe.h"

namespace Engine {
class AudioClip;
class GameObject;
}  // namespace Engine

namespace Quorvel::Tobrivanto {

class IPlayerPreferences;
class SimpleUILoader;

/// The boot component on an object of the first scene. When its object is created it checks
/// the configuration tables (broken tables stop the game with an error naming table, record
/// and field), keeps its object through scene loads and starts the platform services; on its
/// first frame it runs the boot routine: time scale, sound manager, preferences store and the
/// managers that share it, the UI manager, the main window and the saved hero. The sound
/// clips decode on a worker thread from the start and go into the resource cache when the
/// first one is asked for. Every step is written to the log as "GameMain: …".
class GameMain : public Engine::Behaviour {
public:
    /// Shown once the home screen is up when the saved data could not be opened: the
    /// session's progress lives in memory only and the player should know before playing.
    static constexpr const char* kUnsavedProgressToast = "Progress cannot be saved on this device";
    /// The same when another copy of the game holds the saved data: this one must not write
    /// over that one's progress.
    static constexpr const char* kOtherCopyToast =
        "The game is already running: progress here is not saved";
    /// Shown when the saved data was damaged and a new save was started (the damaged file is
    /// kept beside it).
    static constexpr const char* kDamagedSaveToast =
        "Saved progress was damaged: a new save was started";
    static constexpr float kUnsavedProgressToastSeconds = 4.f;

    /// How the boot reaches the UI manager. The UI layer installs these; without them the
    /// boot goes on without a UI (and says so in the log).
    struct UIManagerHooks {
        /// The UI manager's object once the manager exists, else null.
        std::function<Engine::GameObject*()> instance;
        /// `UIManager.Init` with the loader it is to own.
        std::function<void(std::unique_ptr<SimpleUILoader>)> init;
        /// `UIManager.ShowWindow(name)` with no parameter and no loaded callback.
        std::function<void(const std::string& windowName)> showWindow;
    };
    static void SetUIManagerHooks(std::optional<UIManagerHooks> hooks);
    /// A gate the boot sets once the hero is placed, with a run started on it at once as a
    /// first touch would (`tobrivanto --gate ID`); nullopt for the normal start.
    static void SetStartGate(std::optional<int32_t> gateId);

    /// The sound manager's loader: the clip at the resource path `folder` + `audio` (plain
    /// concatenation), or null when there is none; `onLoaded` has run when this returns. The
    /// first call takes in the clips decoded ahead (waiting for them if need be).
    static void AudioClipLoader(const std::string& folder, const std::string& audio,
                                const Common::Sound::AudioLoadedDelegate& onLoaded);
    /// The sound manager's releaser: clips loaded from resources are never released one by
    /// one, so it does nothing.
    static void AudioClipUnloader(const std::shared_ptr<Engine::AudioClip>& clip);

    /// True once the boot routine has run its last step.
    bool booted() const { return m_booted; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;

private:
    Engine::Routine Boot();
    void StartPlatformServices();
    void InitAds();
    void InitSoundManager();
    void InitPlayerData();
    void InitQuestManager(IPlayerPreferences& prefs);
    int32_t SavedHeroId() const;
    void RegisterIdleTimer();

    bool m_tablesBroken = false;
    bool m_booted = false;
    // In a window the first frames choose the default graphics quality; a headless run on
    // the virtual clock keeps High, so that its pictures do not depend on the machine.
    bool m_measureQuality = false;
    QualityProbe m_qualityProbe;
};

}  // namespace Quorvel::Tobrivanto
