#pragma once

// A scripted player for the real game, shared by the gate scenario tests and bench/game: it
// plays a gate through pointer input only, steering by what lies ahead on the track.

#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "tests/support/GameHarness.h"

namespace GatePlay {

/// Plays gates of a game booted in a `GameHarness` as a careful player would: one finger held
/// on the touch surface, dragged sideways so that the hero runs along the lane ahead that
/// stays clear of walls, blocks and creatures the longest. It lines up with creatures while
/// they are still far (the hero's volleys fly straight ahead, so that frees what they hold),
/// takes gold when the way is clear, and dodges whatever is about to touch the hero. It sees
/// the world as the player does (physics rays ahead of the hero), never the run's internals,
/// and acts only through pointer events.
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
    float targetX() const { return m_targetX; }

private:
    void ChooseLane();
    void Steer(double delta);
    void Press(Engine::Vector2 at);

    TestSupport::GameHarness& m_game;
    Engine::Vector2 m_finger{360.f, 320.f};
    bool m_pressed = false;
    bool m_lifted = false;         // the finger went up last frame, to come down in the middle
    float m_pixelsPerUnit = 60.f;  // learnt from the hero's response to the finger
    float m_targetX = 0.f;
    double m_sinceLook = 1.0;
    float m_lastHeroX = 0.f;
    float m_lastPixels = 0.f;
    bool m_struck = false;  // the controller took a fail that no protection absorbed
    int m_contacts = 0;     // fails the controller was asked for
};

}  // namespace GatePlay
