#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace Engine {
struct GamepadEvent;
struct KeyEvent;
class Button;
class GameObject;
}  // namespace Engine

namespace Quorvel::Tobrivanto {

/// The game's keys, gamepad and application focus, on an object of scene Main that outlives
/// the gates' scenes:
/// - back (Escape, a phone's back key, a gamepad's B or Start): the top popup's way out
///   (`PopupKeys`), else the pause of a run, else from another window the home screen, else
///   on the home screen "QuitPopup"; nothing while a window loads;
/// - confirm (Space, Enter, a gamepad's A): the focused or default button of the top popup,
///   else on the home screen the start of the run, as a touch on the game view;
/// - steering: the arrows, A/D (sideways) and W/S (forward and back), the d-pad and the left
///   stick move the hero as a drag of `kSteerPixelsPerSecond` would;
/// - losing the focus or going to the background mid-run opens the pause, which stays until
///   the player resumes.
/// Keys are left to a selected text field.
class GameInput final : public Engine::Behaviour {
public:
    static constexpr float kSteerPixelsPerSecond = 900.f;
    static constexpr float kStickDeadZone = 0.25f;

    void Back();
    void Confirm();
    /// Opens the pause popup when a run is playing with the clock running; false otherwise.
    static bool PauseRun();

    static void Register();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    void OnKey(const Engine::KeyEvent& key);
    void OnGamepad(const Engine::GamepadEvent& pad);
    void ReleaseAll();
    static bool TypingText();

    // Held directions: left, right, forward, back.
    bool mKeys[4] = {false, false, false, false};
    bool mPad[4] = {false, false, false, false};
    Engine::Vector2 mStick{0.f};
    bool mSubscribed = false;
};

}  // namespace Quorvel::Tobrivanto
