#pragma once

// The game's own steering (game/autoplay) on a game booted in a `GameHarness`, shared by the
// gate scenario tests and bench/game: it plays a gate through pointer input only and tells
// how the run went.

#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "game/autoplay/LanePilot.h"
#include "tests/support/GameHarness.h"

namespace GatePlay {

/// Plays gates of a game booted in a `GameHarness` with the autoplay's lane pilot: it arms a
/// gate directly (as the main window does), starts the run with the finger's first press and
/// watches the controller's steps to tell a contact that got past the hero's protection.
class GatePlayer {
public:
    explicit GatePlayer(TestSupport::GameHarness& game);
    /// Takes its probe off the controller.
    ~GatePlayer();
    GatePlayer(const GatePlayer&) = delete;
    GatePlayer& operator=(const GatePlayer&) = delete;

    /// Arms the controller with gate `gateId` (as the main window does) and starts the run
    /// with the finger's first press.
    void Start(int32_t gateId);
    /// Reads the track and queues this frame's pointer events, for a frame of `delta`
    /// seconds that the caller then runs.
    void Act(double delta);
    /// `Act`, then one frame of `delta` seconds.
    void Frame(double delta);

    struct Outcome {
        bool won = false;     // the hero reached the goal
        bool failed = false;  // something stopped the hero
        double seconds = 0.0;
        float distance = 0.f;       // the run's distance when it ended
        std::string blockedBy;      // what the hero touched, when it failed
        int followers = 0;          // freed followers still with the hero when it ended
        int32_t gold = 0;           // gold picked up in the run
        int protectedContacts = 0;  // walls or creatures touched while hurt-free or shielded
    };
    /// Frames of `delta` until the run ends or `maxSeconds` have passed. A run counts as lost
    /// the moment the hero's contact gets past its protection (hurt-free, shield), whether or
    /// not the revive offer follows.
    Outcome PlayToEnd(double maxSeconds, double delta = 1.0 / 30.0);

    /// The lateral position the player steers for now.
    float targetX() const { return m_pilot.targetX(); }

private:
    TestSupport::GameHarness& m_game;
    Quorvel::Tobrivanto::Autoplay::LanePilot m_pilot;
    bool m_struck = false;  // the controller took a fail that no protection absorbed
    int m_contacts = 0;     // fails the controller was asked for
};

}  // namespace GatePlay
