/*
 * Simulates particles step by step. Advance ages and moves the living ones, then works out which
 * stretch of emission time the step covers; EmitWindow turns that stretch into birth moments, and
 * EmitAt makes one particle for each, already moved on to the end of the step. Play, Stop, Pause,
 * Clear and Simulate steer this through m_state, optionally for the systems below as well. Random
 * values come from the system's own generator, which has to be seeded before the first draw, so
 * Awake, Emit and Advance each check m_seeded.
 */
#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimContent.h"
#include "engine/anim/EffectBudget.h"
#include "engine/anim/ParticleSystemRenderer.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/LiveList.h"

namespace Engine {

namespace {

// Built on first use, so it does not depend on the order in which static objects are initialised.
LiveList<ParticleSystem>& Live() {
    static LiveList<ParticleSystem> list;
    return list;
}

constexpr float kGravity = 9.81f;
constexpr float kTwoPi = 6.28318530718f;
constexpr std::array<const char*, 2> kSpaceNames = {"Local", "World"};
constexpr std::array<const char*, 3> kShapeNames = {"Cone", "Sphere", "Hemisphere"};

// Moves x on through the reference, so consecutive calls give different words, and mixes the bits
// so that neighbouring seeds such as 1 and 2 start far apart.
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

/// A constant or [min, max].
template <>
struct FieldTraits<RandomRange> {
    static void Load(const Json& j, RandomRange& v, LoadContext& ctx) {
        if (j.is_number()) {
            v = RandomRange(j.get<float>());
            return;
        }
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
            ctx.Fail("expected a number or [min, max]");
        }
        v = RandomRange(j[0].get<float>(), j[1].get<float>());
        // Written as a negation so that a NaN bound is refused too; equal bounds pass and act as a
        // constant.
        if (!(v.min <= v.max)) {
            ctx.Fail("expected min <= max");
        }
    }
    static void Copy(const RandomRange& s, RandomRange& d, const CloneContext&) { d = s; }
};

template <>
struct FieldTraits<ParticleSimulationSpace> {
    static void Load(const Json& j, ParticleSimulationSpace& v, LoadContext& ctx) {
        ReadNamedEnum(j, v, ctx, kSpaceNames);
    }
    static void Copy(const ParticleSimulationSpace& s, ParticleSimulationSpace& d,
                     const CloneContext&) {
        d = s;
    }
};

template <>
struct FieldTraits<ParticleShape> {
    static void Load(const Json& j, ParticleShape& v, LoadContext& ctx) {
        ReadNamedEnum(j, v, ctx, kShapeNames);
    }
    static void Copy(const ParticleShape& s, ParticleShape& d, const CloneContext&) { d = s; }
};

void ParticleBurst::Reflect(FieldList<ParticleBurst>& fields) {
    fields.Field("time", &ParticleBurst::time)
        .Field("count", &ParticleBurst::count)
        .Field("cycles", &ParticleBurst::cycles)
        .Field("interval", &ParticleBurst::interval);
}

ParticleSystem::~ParticleSystem() {
    Live().Remove(m_liveSlot);
}

const std::vector<ParticleSystem*>& ParticleSystem::All() {
    return Live().items();
}

void ParticleSystem::Awake() {
    // A seed set before waking is kept; seeding again here would restart its sequence.
    if (!m_seeded) {
        SetRandomSeed(m_RandomSeed);
    }
    if (GetComponent<ParticleSystemRenderer>() == nullptr) {
        gameObject()->AddComponent<ParticleSystemRenderer>();
    }
}

void ParticleSystem::OnEnable() {
    Live().Add(this, m_liveSlot);
    // Starts this system alone, since each system below decides by its own m_PlayOnAwake.
    // OnDisable left the state Stopped, so enabling again begins from time 0.
    if (m_PlayOnAwake) {
        Play(false);
    }
}

void ParticleSystem::OnDisable() {
    Live().Remove(m_liveSlot);
    // Disabling drops the living particles and any pause, so nothing old reappears when the system
    // is enabled again.
    m_particles.clear();
    m_state = State::Stopped;
}

void ParticleSystem::SetRandomSeed(uint32_t seed) {
    // A seed of 0 asks for a different sequence each time; any other value repeats the same one.
    uint64_t x = seed != 0 ? seed : Random::NextBits();
    // The generator would be stuck at 0 if both words were 0. SplitMix maps different inputs to
    // different outputs, so two calls in a row cannot both give 0.
    m_rng[0] = SplitMix(x);
    m_rng[1] = SplitMix(x);
    m_seeded = true;
}

float ParticleSystem::NextFloat() {
    // xorshift128+; the top 24 bits make a float in [0, 1).
    uint64_t s1 = m_rng[0];
    const uint64_t s0 = m_rng[1];
    m_rng[0] = s0;
    s1 ^= s1 << 23;
    m_rng[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    // A float holds 24 bits exactly, so the largest result is 16777215 / 16777216; with more bits,
    // rounding could reach 1.
    return float((m_rng[1] + s0) >> 40) * (1.f / 16777216.f);
}

// A constant draws no random number, so turning one into a range shifts every later draw of a
// seeded system. For [2, 6] a draw of 0.25 gives 3.
float ParticleSystem::Pick(const RandomRange& r) {
    return r.min == r.max ? r.min : r.min + (r.max - r.min) * NextFloat();
}

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
    if (!withChildren || gameObject() == nullptr) {
        f(*this);
        return;
    }
    std::vector<ParticleSystem*> systems;
    GetComponentsInChildren(false, systems);
    // The search below may not return this system itself, yet the call must still reach it, and
    // only once.
    if (std::find(systems.begin(), systems.end(), this) == systems.end()) {
        f(*this);
    }
    for (ParticleSystem* s : systems) {
        f(*s);
    }
}

// Living particles, the budget carry and the random sequence are left alone, so playing again
// while old particles fade out adds new ones beside them.
void ParticleSystem::Restart() {
    m_time = 0.f;
    m_rateCarry = 0.f;
    m_state = State::Playing;
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
        // Resuming returns to the state before the pause, so a system paused while Stopping goes
        // on dying out and does not emit again.
        if (s.m_state == State::Paused) {
            s.m_state = s.m_beforePause;
        } else if (s.m_state != State::Playing) {
            s.Restart();
        }
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForSelfAndChildren(withChildren, [behavior](ParticleSystem& s) {
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) {
            s.m_particles.clear();
        }
        // Living particles need the Stopping state to fly on to their end. This also releases a
        // paused system: its frozen particles start moving again.
        if (s.m_state != State::Stopped) {
            s.m_state = s.m_particles.empty() ? State::Stopped : State::Stopping;
        }
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
        // A second Pause must not store Paused in m_beforePause, or Play would never get the
        // system going again.
        if (s.m_state != State::Stopped && s.m_state != State::Paused) {
            s.m_beforePause = s.m_state;
            s.m_state = State::Paused;
        }
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
        s.m_particles.clear();
        // A Playing system goes on emitting after the clear, but a Stopping one has nothing left
        // to wait for.
        if (s.m_state == State::Stopping) {
            s.m_state = State::Stopped;
        }
    });
}

void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart) {
    ForSelfAndChildren(withChildren, [seconds, restart](ParticleSystem& s) {
        if (restart) {
            s.m_particles.clear();
            s.Restart();
        } else if (s.m_state == State::Paused) {
            s.m_state = s.m_beforePause;
        } else if (s.m_state == State::Stopped) {
            s.Restart();
        }
        // Steps no longer than a frame keep long runs as a frame-by-frame run would have it.
        float left = s.m_SimulationSpeed > 0.f ? seconds / s.m_SimulationSpeed : 0.f;
        while (left > 0.f) {
            const float step = std::min(left, 1.f / 30.f);
            s.Advance(step);
            left -= step;
        }
        // The result is held still until Play resumes it; a system that came to its end during the
        // run stays Stopped.
        if (s.m_state != State::Stopped) {
            s.m_beforePause = s.m_state;
            s.m_state = State::Paused;
        }
    });
}

// Tells whether the emission span is open, not whether particles are born: it holds even with a
// rate of 0 and no bursts. The end is exclusive, so a single run is over exactly at m_Duration.
bool ParticleSystem::isEmitting() const {
    if (m_state != State::Playing || m_time < m_StartDelay) {
        return false;
    }
    return m_Looping || m_time - m_StartDelay < m_Duration;
}

void ParticleSystem::SetSimulationSpace(ParticleSimulationSpace space) {
    if (space == m_SimulationSpace) {
        return;
    }
    // Positions and velocities are stored in the simulation space, so living particles are
    // converted to keep their place and heading in the world when the space changes.
    if (gameObject() != nullptr && !m_particles.empty()) {
        const Transform& t = *transform();
        for (Particle& p : m_particles) {
            if (space == ParticleSimulationSpace::World) {
                p.position = t.TransformPoint(p.position);
                p.velocity = t.TransformDirection(p.velocity);
            } else {
                p.position = t.InverseTransformPoint(p.position);
                p.velocity = t.InverseTransformDirection(p.velocity);
            }
        }
    }
    m_SimulationSpace = space;
}

// Gives gravity in the space the velocities are stored in. For a local system world down is turned
// into its own axes, so particles of a tilted emitter still fall straight down. A negative
// modifier makes them rise.
Vector3 ParticleSystem::Gravity() const {
    const Vector3 g{0.f, -kGravity * m_GravityModifier, 0.f};
    if (m_SimulationSpace == ParticleSimulationSpace::World || m_GravityModifier == 0.f) {
        return g;
    }
    return transform()->InverseTransformDirection(g);
}

Color ParticleSystem::ParticleColor(const Particle& p) const {
    return m_ColorOverLifetime.empty()
               ? p.startColor
               : p.startColor * m_ColorOverLifetime.Evaluate(p.normalizedAge());
}

float ParticleSystem::ParticleSize(const Particle& p) const {
    return m_SizeOverLifetime.length() == 0
               ? p.startSize
               : p.startSize * m_SizeOverLifetime.Evaluate(p.normalizedAge());
}

// Each particle passes the budget and the cap in EmitAt, so fewer than `count` may appear. Equal
// times of 0 mean age 0: they start at the emitter with their whole life ahead.
void ParticleSystem::Emit(int count) {
    if (gameObject() == nullptr) {
        return;
    }
    if (!m_seeded) {
        SetRandomSeed(m_RandomSeed);
    }
    const Matrix4x4& toWorld = transform()->localToWorldMatrix();
    for (int i = 0; i < count; ++i) {
        EmitAt(0.f, 0.f, toWorld);
    }
    if (m_state == State::Stopped && !m_particles.empty()) {
        // Emitted by hand into a system that is not playing: the particles still live out.
        m_state = State::Stopping;
    }
}

// Both times are on the same clock, and their difference is the age the particle already has. A
// particle refused by the budget or the cap is dropped, not postponed, and draws no random
// numbers.
void ParticleSystem::EmitAt(float emissionTime, float now, const Matrix4x4& toWorld) {
    // A smaller budget thins every emission evenly and lowers the cap alike.
    const float share = EffectBudget::particleShare();
    if (share < 1.f) {
        // Fractions add up until a whole particle is due: at a share of 0.25 the carry goes 0.25,
        // 0.5, 0.75, 1, so every fourth call emits.
        m_budgetCarry += share;
        if (m_budgetCarry < 1.f) {
            return;
        }
        m_budgetCarry -= 1.f;
    }
    // Rounding up leaves room for at least one particle at any share above 0: a cap of 10 at 0.25
    // becomes 3, and a cap of 1 stays 1.
    const int cap = share < 1.f ? int(std::ceil(float(m_MaxParticles) * share)) : m_MaxParticles;
    if (int(m_particles.size()) >= cap) {
        return;
    }
    Particle p;
    p.lifetime = Pick(m_StartLifetime);
    const float age = std::max(now - emissionTime, 0.f);
    if (!(p.lifetime > age)) {
        return;  // born and dead within this step
    }
    Vector3 position{0.f}, direction{0.f, 0.f, 1.f};
    switch (m_ShapeType) {
        case ParticleShape::Cone: {
            // The square root spreads particles evenly over the disc, as area grows with the
            // square of the radius: a draw of 0.25 gives half the radius, which encloses a quarter
            // of the area.
            const float r = m_ShapeRadius * std::sqrt(NextFloat());
            const float a = kTwoPi * NextFloat();
            position = {r * std::cos(a), r * std::sin(a), 0.f};
            const float cosMax = std::cos(glm::radians(std::clamp(m_ConeAngle, 0.f, 90.f)));
            // An even draw of the cosine covers the cap of directions around +z evenly; drawing
            // the angle itself would crowd the axis. An angle of 0 gives cosT = 1, straight ahead.
            const float cosT = 1.f - NextFloat() * (1.f - cosMax);
            const float sinT = std::sqrt(std::max(0.f, 1.f - cosT * cosT));
            const float b = kTwoPi * NextFloat();
            direction = {sinT * std::cos(b), sinT * std::sin(b), cosT};
            break;
        }
        case ParticleShape::Sphere:
        case ParticleShape::Hemisphere: {
            // Equal slices of height on a sphere have equal area, so an even z gives even
            // directions.
            const float z = 2.f * NextFloat() - 1.f;
            const float a = kTwoPi * NextFloat();
            const float s = std::sqrt(std::max(0.f, 1.f - z * z));
            direction = {s * std::cos(a), s * std::sin(a), z};
            if (m_ShapeType == ParticleShape::Hemisphere) {
                // Folding the lower half up keeps the density even without another draw.
                direction.z = std::abs(direction.z);
            }
            // Volume grows with the cube of the radius, hence the cube root: a draw of 0.125 gives
            // half the radius. The particle flies straight away from the centre through its own
            // position.
            position = direction * (m_ShapeRadius * std::cbrt(NextFloat()));
            break;
        }
    }
    const float speed = Pick(m_StartSpeed);
    // A World particle leaves the emitter's frame here and no longer follows it. The pose is the
    // present one even for a birth earlier in the step.
    if (m_SimulationSpace == ParticleSimulationSpace::World) {
        position = Vector3(toWorld * Vector4(position, 1.f));
        direction = transform()->TransformDirection(direction);
    }
    p.position = position;
    p.velocity = direction * speed;
    p.startSize = Pick(m_StartSize);
    p.rotation = Pick(m_StartRotation);
    p.startColor = m_StartColor;
    // Born part way through the step: it has already flown for the rest of it.
    if (age > 0.f) {
        // The same motion formula as in Advance, so a late birth ends up where one emitted on time
        // would be.
        const Vector3 g = Gravity();
        p.position += p.velocity * age + 0.5f * g * age * age;
        p.velocity += g * age;
        p.age = age;
    }
    m_particles.push_back(p);
}

// Emits everything due in [from, to), in seconds from the start of the cycle. The half-open range
// makes a burst on the border of two windows fire once. Bursts go before the steady rate, so they
// get the free places first when the cap is near.
void ParticleSystem::EmitWindow(float from, float to, float now, const Matrix4x4& toWorld) {
    for (const ParticleBurst& b : m_Bursts) {
        for (int c = 0; c < std::max(b.cycles, 1); ++c) {
            // With time 1, interval 0.5 and 3 cycles the burst fires at 1, 1.5 and 2; each firing
            // picks its own count.
            const float t = b.time + float(c) * b.interval;
            if (t >= from && t < to) {
                const int n = int(std::lround(Pick(b.count)));
                for (int i = 0; i < n; ++i) {
                    EmitAt(t, now, toWorld);
                }
            }
        }
    }
    if (m_RateOverTime > 0.f) {
        // The fraction left over is carried to the next window, so the rate holds at any step
        // length. At 10 per second a window of 0.25 s owes 2.5: two are born, 0.1 and 0.2 s in,
        // and 0.5 is carried. The next such window owes 3, born at 0.05, 0.15 and 0.25 s.
        const float before = m_rateCarry;
        m_rateCarry += m_RateOverTime * (to - from);
        const int n = int(std::floor(m_rateCarry));
        m_rateCarry -= float(n);
        for (int k = 0; k < n; ++k) {
            // The moment the owed count crossed k + 1.
            EmitAt(from + (float(k + 1) - before) / m_RateOverTime, now, toWorld);
        }
    }
}

void ParticleSystem::Advance(float deltaTime) {
    const float dt = deltaTime * m_SimulationSpeed;
    // The negated test turns away NaN along with zero and negative steps.
    if (m_state == State::Stopped || m_state == State::Paused || !(dt > 0.f) ||
        gameObject() == nullptr) {
        return;
    }
    if (!m_seeded) {
        SetRandomSeed(m_RandomSeed);
    }
    const Vector3 g = Gravity();
    // Living particles move before any are emitted, because EmitAt brings the new ones up to the
    // end of the step itself; the other order would move them twice.
    size_t alive = 0;
    for (size_t i = 0; i < m_particles.size(); ++i) {
        Particle& p = m_particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            continue;
        }
        // Position comes first because it needs the velocity from the start of the step. Under
        // constant gravity this is exact at any step length: from rest, one step of 1 s and two of
        // 0.5 s both fall 4.905.
        p.position += p.velocity * dt + 0.5f * g * dt * dt;
        p.velocity += g * dt;
        // Survivors close the gaps in place and keep their order; `alive` never passes i, so no
        // unread particle is overwritten.
        m_particles[alive++] = p;
    }
    m_particles.resize(alive);

    if (m_state == State::Playing) {
        const float previous = m_time;
        m_time += dt;
        // Emission time starts when the delay ends: with a delay of 0.5, a step from 0.4 to 0.6
        // emits for 0 to 0.1.
        float from = std::max(previous - m_StartDelay, 0.f);
        const float to = m_time - m_StartDelay;
        // The lower limit keeps the loop below moving forward when the duration is 0.
        const float duration = std::max(m_Duration, 1e-3f);
        if (to > 0.f && previous - m_StartDelay < duration) {
            const Matrix4x4& toWorld = transform()->localToWorldMatrix();
            // One window per cycle the step covers; a looping system starts each cycle anew.
            float base = 0.f;
            // Looping with duration 1 and no delay, a step from 0.9 to 2.2 gives the windows 0.9
            // to 1, 0 to 1 and 0 to 0.2. `now` is 2.2, 1.2 and 0.2 for them, so ages stay right
            // across cycles.
            while (from < to) {
                const float cycleEnd = base + duration;
                const float end = std::min(to, cycleEnd);
                EmitWindow(from - base, end - base, to - base, toWorld);
                if (to < cycleEnd || !m_Looping) {
                    break;
                }
                base = cycleEnd;
                from = cycleEnd;
            }
            // Taking off the finished cycles keeps m_time small. The start delay stays in it, so
            // the delay is not repeated in later cycles.
            if (m_Looping) {
                m_time -= base;
            }
        }
        // Having no particles is not enough to stop, as a burst may still be due; the duration
        // must be over as well.
        if (!m_Looping && to >= duration && m_particles.empty()) {
            m_state = State::Stopped;
        }
    } else if (m_state == State::Stopping && m_particles.empty()) {
        m_state = State::Stopped;
    }
}

void ParticleSystem::Register() {
    ComponentRegistry::Instance()
        .Register<ParticleSystem>("ParticleSystem")
        .Field("m_Duration", &ParticleSystem::m_Duration)
        .Field("m_Looping", &ParticleSystem::m_Looping)
        .Field("m_StartDelay", &ParticleSystem::m_StartDelay)
        .Field("m_PlayOnAwake", &ParticleSystem::m_PlayOnAwake)
        .Field("m_StartLifetime", &ParticleSystem::m_StartLifetime)
        .Field("m_StartSpeed", &ParticleSystem::m_StartSpeed)
        .Field("m_StartSize", &ParticleSystem::m_StartSize)
        .Field("m_StartRotation", &ParticleSystem::m_StartRotation)
        .Field("m_StartColor", &ParticleSystem::m_StartColor)
        .Field("m_GravityModifier", &ParticleSystem::m_GravityModifier)
        .Field("m_SimulationSpace", &ParticleSystem::m_SimulationSpace)
        .Field("m_SimulationSpeed", &ParticleSystem::m_SimulationSpeed)
        .Field("m_UseUnscaledTime", &ParticleSystem::m_UseUnscaledTime)
        .Field("m_MaxParticles", &ParticleSystem::m_MaxParticles)
        .Field("m_RateOverTime", &ParticleSystem::m_RateOverTime)
        .Field("m_Bursts", &ParticleSystem::m_Bursts)
        .Field("m_ShapeType", &ParticleSystem::m_ShapeType)
        .Field("m_ConeAngle", &ParticleSystem::m_ConeAngle)
        .Field("m_ShapeRadius", &ParticleSystem::m_ShapeRadius)
        .Field("m_ColorOverLifetime", &ParticleSystem::m_ColorOverLifetime)
        .Field("m_SizeOverLifetime", &ParticleSystem::m_SizeOverLifetime)
        .Field("m_RandomSeed", &ParticleSystem::m_RandomSeed)
        .AfterLoad([](ParticleSystem& s, LoadContext& ctx) {
            // The field path is extended while a check reports, so the message names the failing
            // field, and is put back to the type at the end.
            const std::string type = ctx.field;
            auto require = [&](bool ok, const std::string& field, const char* message) {
                if (!ok) {
                    ctx.field = type + "." + field;
                    ctx.Fail(message);
                }
            };
            require(s.m_Duration > 0.f, "m_Duration", "expected a duration above 0 seconds");
            require(s.m_StartDelay >= 0.f, "m_StartDelay", "expected 0 seconds or more");
            // Checking the lower bound is enough, because loading a range refuses min above max;
            // the same holds for sizes and burst counts.
            require(s.m_StartLifetime.min > 0.f, "m_StartLifetime", "expected lifetimes above 0");
            require(s.m_StartSize.min >= 0.f, "m_StartSize", "expected sizes of 0 or more");
            require(s.m_MaxParticles >= 0, "m_MaxParticles", "expected 0 or more");
            require(s.m_RateOverTime >= 0.f, "m_RateOverTime", "expected 0 or more per second");
            require(s.m_SimulationSpeed >= 0.f, "m_SimulationSpeed", "expected 0 or more");
            for (size_t i = 0; i < s.m_Bursts.size(); ++i) {
                const ParticleBurst& b = s.m_Bursts[i];
                const std::string field = "m_Bursts[" + std::to_string(i) + "]";
                require(b.time >= 0.f && b.count.min >= 0.f && b.cycles >= 1 && b.interval >= 0.f,
                        field,
                        "expected a time and count of 0 or more, cycles of 1 or more and an "
                        "interval of 0 or more");
            }
            ctx.field = type;
        });
}

}  // namespace Engine
