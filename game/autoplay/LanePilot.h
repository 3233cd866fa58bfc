#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/core/Math.h"

namespace Engine {
class Collider;
class InputQueue;
}  // namespace Engine

namespace Quorvel::Tobrivanto::Autoplay {

/// Steers a running hero as a careful player would: one finger held on the touch surface,
/// dragged sideways so that the hero runs along the lane ahead that stays clear of walls,
/// blocks and creatures the longest. It lines up with creatures while they are still far (the
/// hero's volleys fly straight ahead, so that frees what they hold), takes gold when the way
/// is clear, and dodges whatever is about to touch the hero. It sees the world as the player
/// does (physics rays ahead of the hero), never the run's internals, and acts only through
/// pointer events queued for the next frame.
class LanePilot {
public:
    /// How well the player plays. Level 1 is the careful player: it looks ahead fifteen times
    /// a second, aims true and plays every run the same. Lower levels look later and less
    /// regularly, misjudge where the hero should run and move the finger slower, each run
    /// differently by `seed`, as players of that skill differ from one another.
    struct Skill {
        float level = 1.f;  // (0, 1]
        uint32_t seed = 1;
    };

    explicit LanePilot(Engine::InputQueue& input, int pointerId = 0);
    LanePilot(Engine::InputQueue& input, Skill skill, int pointerId = 0);

    /// Puts the finger down at `at` (the press that starts a run) and follows the hero from
    /// where it stands.
    void Press(Engine::Vector2 at);
    /// Takes the finger off the screen, if it is on it.
    void Release();
    /// Restarts steering from where the hero stands now.
    void Follow();
    /// Reads the track and queues this frame's pointer events, for a frame of `delta` seconds
    /// that the caller then runs. Does nothing unless a run is being played.
    void Act(double delta);

    bool pressed() const { return m_pressed || m_lifted; }
    /// The lateral position the player steers for now.
    float targetX() const { return m_targetX; }

private:
    void ChooseLane();
    void Steer(double delta);
    void Down(Engine::Vector2 at);
    // The player's own randomness, apart from the game's: uniform in [0, 1), and normal.
    double Uniform();
    double Normal();
    double NextLook();

    Engine::InputQueue& m_input;
    int m_pointerId;
    Engine::Vector2 m_finger{360.f, 320.f};
    bool m_pressed = false;
    bool m_lifted = false;         // the finger went up last frame, to come down in the middle
    float m_pixelsPerUnit = 60.f;  // learnt from the hero's response to the finger
    float m_targetX = 0.f;
    double m_sinceLook = 1.0;
    float m_lastHeroX = 0.f;
    float m_lastPixels = 0.f;
    Skill m_skill;
    uint64_t m_rng = 0;
    double m_lookEvery = 1.0 / 15.0;
    double m_nextLook = 1.0 / 15.0;
    float m_lateralSpeed = 14.f;
    float m_aimError = 0.f;  // how far off the player's judgement of the lane is, units
    float m_aimOffset = 0.f;
    double m_sinceAim = 0.0;
    double m_clock = 0.0;  // seconds of play steered
    // Moving bars at the last look: their centre across the track, and when that was.
    std::unordered_map<const Engine::Collider*, float> m_movingX;
    double m_movingAt = -1.0;
};

}  // namespace Quorvel::Tobrivanto::Autoplay
