#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Gradient.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace Engine {

/// A value picked at random between `min` and `max` for each particle. Content: a number (a
/// constant) or [min, max].
struct RandomRange {
    float min = 0.f;
    float max = 0.f;

    RandomRange() = default;
    RandomRange(float constant) : min(constant), max(constant) {}
    RandomRange(float lo, float hi) : min(lo), max(hi) {}
    friend bool operator==(const RandomRange&, const RandomRange&) = default;
};

/// A number of particles emitted at once, `time` seconds into each cycle of the system;
/// repeated `cycles` times, `interval` seconds apart. Content fields "time", "count",
/// "cycles", "interval".
struct ParticleBurst {
    float time = 0.f;
    RandomRange count{30.f};
    int cycles = 1;
    float interval = 0.01f;

    friend bool operator==(const ParticleBurst&, const ParticleBurst&) = default;
    static void Reflect(FieldList<ParticleBurst>& fields);
};

/// Where particles live: in the emitter's own space (they move, turn and scale with it) or
/// in the world (once born they go their own way).
enum class ParticleSimulationSpace { Local = 0, World = 1 };
/// Where particles are born and which way they fly: from a disc of `m_ShapeRadius` into a
/// cone of half-angle `m_ConeAngle` around the emitter's +z; or from inside a sphere (or its
/// +z half) straight outwards.
enum class ParticleShape { Cone = 0, Sphere = 1, Hemisphere = 2 };
/// What `Stop` does to the particles alive.
enum class ParticleStopBehavior { StopEmitting = 0, StopEmittingAndClear = 1 };

/// One particle. Positions and velocities are in the system's simulation space; times in
/// seconds; `rotation` in degrees about the view axis.
struct Particle {
    Vector3 position{0.f};
    Vector3 velocity{0.f};
    float age = 0.f;
    float lifetime = 1.f;
    float startSize = 1.f;
    float rotation = 0.f;
    Color startColor{1.f};

    /// 0 at birth, 1 at death.
    float normalizedAge() const { return lifetime > 0.f ? age / lifetime : 1.f; }
};

/// A simple particle effect: particles emitted at a rate and in bursts, each with a lifetime,
/// a start speed along a direction from the emitter's shape, a size, a rotation and a colour,
/// falling under gravity (times `m_GravityModifier`, 9.81 m/s² down), coloured and sized over
/// their life. Simulated in the frame's animation phase, headless too, on game time (or real
/// time with `m_UseUnscaledTime`); drawn by the `ParticleSystemRenderer` on the same object
/// (added on `Awake` when missing) as one batch of camera-facing quads.
///
/// A system runs for `m_Duration` seconds after `m_StartDelay`, again and again when
/// `m_Looping`. It plays when enabled if `m_PlayOnAwake`; disabling it or deactivating its
/// object stops it and clears its particles. Random numbers come from the system's own
/// generator, seeded from the game's (or from `m_RandomSeed` when not 0), so effects never
/// change the game's sequence beyond one draw per system.
///
/// Content fields: "m_Duration", "m_Looping", "m_StartDelay", "m_PlayOnAwake",
/// "m_StartLifetime", "m_StartSpeed", "m_StartSize", "m_StartRotation" (ranges), "m_StartColor",
/// "m_GravityModifier", "m_SimulationSpace" ("Local", "World"), "m_SimulationSpeed",
/// "m_UseUnscaledTime", "m_MaxParticles", "m_RateOverTime", "m_Bursts", "m_ShapeType" ("Cone",
/// "Sphere", "Hemisphere"), "m_ConeAngle" (degrees), "m_ShapeRadius", "m_ColorOverLifetime"
/// (a gradient multiplying the start colour), "m_SizeOverLifetime" (a curve over 0..1
/// multiplying the start size), "m_RandomSeed".
class ParticleSystem : public Behaviour {
public:
    ~ParticleSystem() override;

    // Settings (seconds, metres, degrees; see the class comment).
    float duration() const { return m_Duration; }
    void SetDuration(float s) { m_Duration = s; }
    bool looping() const { return m_Looping; }
    void SetLooping(bool on) { m_Looping = on; }
    float startDelay() const { return m_StartDelay; }
    void SetStartDelay(float s) { m_StartDelay = s; }
    bool playOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool on) { m_PlayOnAwake = on; }
    RandomRange startLifetime() const { return m_StartLifetime; }
    void SetStartLifetime(RandomRange r) { m_StartLifetime = r; }
    RandomRange startSpeed() const { return m_StartSpeed; }
    void SetStartSpeed(RandomRange r) { m_StartSpeed = r; }
    RandomRange startSize() const { return m_StartSize; }
    void SetStartSize(RandomRange r) { m_StartSize = r; }
    RandomRange startRotation() const { return m_StartRotation; }
    void SetStartRotation(RandomRange r) { m_StartRotation = r; }
    Color startColor() const { return m_StartColor; }
    void SetStartColor(const Color& c) { m_StartColor = c; }
    float gravityModifier() const { return m_GravityModifier; }
    void SetGravityModifier(float g) { m_GravityModifier = g; }
    ParticleSimulationSpace simulationSpace() const { return m_SimulationSpace; }
    /// Takes the particles alive into the new space, so that none of them jumps.
    void SetSimulationSpace(ParticleSimulationSpace space);
    float simulationSpeed() const { return m_SimulationSpeed; }
    void SetSimulationSpeed(float s) { m_SimulationSpeed = s; }
    bool useUnscaledTime() const { return m_UseUnscaledTime; }
    void SetUseUnscaledTime(bool on) { m_UseUnscaledTime = on; }
    int maxParticles() const { return m_MaxParticles; }
    void SetMaxParticles(int n) { m_MaxParticles = n; }
    /// Particles per second.
    float rateOverTime() const { return m_RateOverTime; }
    void SetRateOverTime(float perSecond) { m_RateOverTime = perSecond; }
    const std::vector<ParticleBurst>& bursts() const { return m_Bursts; }
    void SetBursts(std::vector<ParticleBurst> bursts) { m_Bursts = std::move(bursts); }
    ParticleShape shapeType() const { return m_ShapeType; }
    void SetShapeType(ParticleShape shape) { m_ShapeType = shape; }
    float coneAngle() const { return m_ConeAngle; }
    void SetConeAngle(float degrees) { m_ConeAngle = degrees; }
    float shapeRadius() const { return m_ShapeRadius; }
    void SetShapeRadius(float r) { m_ShapeRadius = r; }
    const Gradient& colorOverLifetime() const { return m_ColorOverLifetime; }
    void SetColorOverLifetime(Gradient g) { m_ColorOverLifetime = std::move(g); }
    const AnimationCurve& sizeOverLifetime() const { return m_SizeOverLifetime; }
    void SetSizeOverLifetime(AnimationCurve c) { m_SizeOverLifetime = std::move(c); }
    /// Reseeds the system's generator (0: a seed drawn from the game's generator).
    void SetRandomSeed(uint32_t seed);
    /// "m_RandomSeed": the seed an instance starts from (0: one drawn from the game's).
    uint32_t randomSeed() const { return m_RandomSeed; }

    /// Starts (from the beginning when stopped) or resumes after `Pause`; with `withChildren`
    /// the systems on active descendants do the same.
    void Play(bool withChildren = true);
    /// Stops emitting; the particles alive finish their lives unless told to clear.
    void Stop(bool withChildren = true,
              ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    /// Freezes the system (particles stay where they are).
    void Pause(bool withChildren = true);
    /// Removes every particle.
    void Clear(bool withChildren = true);
    /// Emits `count` particles now, playing or not.
    void Emit(int count);
    /// Fast-forwards by `seconds` of the system's own time (from the start when `restart`)
    /// and leaves the system paused there, as tools and previews want.
    void Simulate(float seconds, bool withChildren = true, bool restart = true);

    /// Playing: emitting, waiting for its delay, or a system that does not loop with its
    /// particles still alive after its duration. False after `Stop`.
    bool isPlaying() const { return m_state == State::Playing; }
    bool isPaused() const { return m_state == State::Paused; }
    /// Nothing to simulate: never played, or stopped with no particle left.
    bool isStopped() const { return m_state == State::Stopped; }
    bool isEmitting() const;
    int particleCount() const { return int(m_particles.size()); }
    /// Seconds into the current cycle (the delay included).
    float time() const { return m_time; }
    std::span<const Particle> particles() const { return m_particles; }
    /// A particle's colour and size as drawn now (start values times the over-lifetime ones).
    Color ParticleColor(const Particle& p) const;
    float ParticleSize(const Particle& p) const;

    /// Advances by `deltaTime` seconds of the system's clock (the animation phase passes the
    /// frame's delta, scaled or not as the system asks); `m_SimulationSpeed` applies here.
    void Advance(float deltaTime);

    /// Every system enabled on an active object, in no particular order.
    static const std::vector<ParticleSystem*>& All();
    /// Registers "ParticleSystem" with content.
    static void Register();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    enum class State { Stopped, Playing, Stopping, Paused };
    template <class F>
    void ForSelfAndChildren(bool withChildren, F&& f);
    void Restart();
    void EmitAt(float emissionTime, float now, const Matrix4x4& toWorld);
    void EmitWindow(float from, float to, float now, const Matrix4x4& toWorld);
    float NextFloat();
    float Pick(const RandomRange& r);
    Vector3 Gravity() const;

    float m_Duration = 5.f;
    bool m_Looping = true;
    float m_StartDelay = 0.f;
    bool m_PlayOnAwake = true;
    RandomRange m_StartLifetime{5.f};
    RandomRange m_StartSpeed{5.f};
    RandomRange m_StartSize{1.f};
    RandomRange m_StartRotation{0.f};
    Color m_StartColor{1.f};
    float m_GravityModifier = 0.f;
    ParticleSimulationSpace m_SimulationSpace = ParticleSimulationSpace::Local;
    float m_SimulationSpeed = 1.f;
    bool m_UseUnscaledTime = false;
    int m_MaxParticles = 1000;
    float m_RateOverTime = 10.f;
    std::vector<ParticleBurst> m_Bursts;
    ParticleShape m_ShapeType = ParticleShape::Cone;
    float m_ConeAngle = 25.f;
    float m_ShapeRadius = 1.f;
    Gradient m_ColorOverLifetime;
    AnimationCurve m_SizeOverLifetime;
    uint32_t m_RandomSeed = 0;

    State m_state = State::Stopped;
    State m_beforePause = State::Stopped;
    float m_time = 0.f;         // seconds since the cycle began, the delay included
    float m_rateCarry = 0.f;    // fraction of a particle owed by the rate
    float m_budgetCarry = 0.f;  // share of the next particle the effect budget allows
    std::vector<Particle> m_particles;
    uint64_t m_rng[2] = {0, 0};
    bool m_seeded = false;
    int m_liveSlot = -1;
};

}  // namespace Engine
