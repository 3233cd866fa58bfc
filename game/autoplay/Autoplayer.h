#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "game/autoplay/LanePilot.h"

namespace Engine {
class Button;
class GameObject;
class InputQueue;
}  // namespace Engine

namespace Quorvel::Tobrivanto::Autoplay {

/// A bot that plays the booted game run after run as a player would, through the same
/// pointer input a finger gives (`tobrivanto --autoplay`): on the main window it touches the
/// game view to start a run, steers it with the lane pilot, and answers whatever opens on top
/// by pressing the popup's own buttons (the result, the revive and reward offers, unlocks,
/// adverts); back on the main window the next run is the next gate. It takes every other
/// offer and declines the rest. Call `Act` once before each frame.
class Autoplayer {
public:
    struct Options {
        /// Plays endless runs: picks the endless mode on the main window, or, while the mode is
        /// still locked for this player, arms each run with `armEndless`.
        bool endless = false;
        std::function<void()> armEndless;
        /// Takes (true) or declines (false) every revive offer; none: as any other offer.
        std::optional<bool> revive;
        /// How well it steers (see `LanePilot::Skill`).
        LanePilot::Skill skill;
    };

    explicit Autoplayer(Engine::InputQueue& input);
    Autoplayer(Engine::InputQueue& input, Options options);

    /// Queues this frame's pointer events, for a frame of `delta` seconds the caller then runs.
    void Act(double delta);

    /// Buttons pressed so far (popups, adverts, the mode switch).
    int buttonsPressed() const { return m_buttons; }

private:
    bool AnswerAdvert();
    bool AnswerPopup();
    Engine::Button* ChooseButton(const std::string& popup, Engine::GameObject& root, bool take);
    bool PrepareEndless();
    void Tap(const Engine::Button& button);

    Engine::InputQueue& m_input;
    Options m_options;
    LanePilot m_pilot;
    double m_clock = 0.0;
    bool m_tapUp = false;  // a tap is half done: the finger comes up next frame
    Engine::Vector2 m_tapAt{0.f};
    const Engine::GameObject* m_popup = nullptr;  // the popup on top, to give each time to show
    double m_popupSince = 0.0;
    int m_popupTaps = 0;  // taps on the popup on top that did not close it
    int m_offers = 0;     // offers seen, to take every other one
    double m_idleSince = 0.0;
    int m_startTries = 0;  // touches on the main window that did not start a run
    bool m_modeTried = false;
    int m_buttons = 0;
};

}  // namespace Quorvel::Tobrivanto::Autoplay
