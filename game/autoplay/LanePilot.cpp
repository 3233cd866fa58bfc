#include "game/autoplay/LanePilot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/InputEvents.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "game/configs/GameLayers.h"
#include "game/gaming/GameController.h"
#include "game/gaming/RoleRegion.h"

namespace Quorvel::Tobrivanto::Autoplay {

using Gaming::eGameState;
using Gaming::GameController;

namespace {

// How far ahead the player reads the track, units.
constexpr float kHorizon = 28.f;
// Columns of rays across the steering region, 0.25 units apart.
constexpr int kColumns = 29;
constexpr float kColumnStep = 0.25f;
constexpr float kRegionHalf = 3.5f;
// The hero is about 0.7 wide; a lane keeps this much room on either side of its centre.
constexpr float kHalfWidth = 0.55f;
// Creatures closer than this are dodged; further away they are lined up and shot at.
constexpr float kCreaturePanic = 9.f;
// Fastest the finger carries the hero sideways, units per second.
constexpr float kLateralSpeed = 14.f;

constexpr uint32_t Bit(int layer) {
    return 1u << uint32_t(layer);
}

float ColumnX(float regionX, int i) {
    return regionX - kRegionHalf + 0.25f + kColumnStep * float(i);
}

// What lies ahead along one column: the free distance from the hero's front to the nearest
// wall or block, creature and pick-up, over the heights the hero occupies (0 when one stands
// beside the hero there).
struct Column {
    float walls = kHorizon;
    float creatures = kHorizon;
    float gold = kHorizon;
};

// A bar that moves by itself (a kinematic body on layer Obstacle) where a ray saw it.
struct Moving {
    const Engine::Collider* collider;
    Engine::Bounds bounds;
};

Column Look(float x, float z, std::vector<Moving>* moving) {
    // The rays start behind the hero, since a ray that starts inside a wall does not see it.
    constexpr float kBack = 2.5f;
    constexpr uint32_t kMask =
        Bit(GameLayers::Obstacle) | Bit(GameLayers::Creature) | Bit(GameLayers::Pickable);
    Column c;
    for (float y : {0.35f, 1.2f}) {
        const Engine::Ray ray{{x, y, z - kBack}, {0.f, 0.f, 1.f}};
        for (const Engine::RaycastHit& hit : Engine::Physics::RaycastAll(
                 ray, kHorizon + kBack, kMask, Engine::QueryTriggerInteraction::Collide)) {
            const Engine::Bounds b = hit.collider->bounds();
            if (b.max().z < z - 0.45f) {
                continue;  // already behind the hero
            }
            const float d = std::max(0.f, b.min().z - z);
            switch (hit.collider->gameObject()->layer()) {
                case GameLayers::Obstacle:
                    c.walls = std::min(c.walls, d);
                    if (const Engine::Rigidbody* body = hit.collider->attachedRigidbody();
                        body != nullptr && body->isKinematic() && moving != nullptr) {
                        moving->push_back({hit.collider, b});
                    }
                    break;
                case GameLayers::Creature:
                    c.creatures = std::min(c.creatures, d);
                    break;
                default:
                    c.gold = std::min(c.gold, d);
                    break;
            }
        }
    }
    return c;
}

}  // namespace

LanePilot::LanePilot(Engine::InputQueue& input, int pointerId)
    : LanePilot(input, Skill{}, pointerId) {}

LanePilot::LanePilot(Engine::InputQueue& input, Skill skill, int pointerId)
    : m_input(input), m_pointerId(pointerId), m_skill(skill) {
    m_skill.level = std::clamp(m_skill.level, 0.05f, 1.f);
    const float lack = 1.f - m_skill.level;
    // A slower player reacts later (up to a quarter of a second more between looks), judges
    // the lane up to half a unit off and carries the hero sideways at half the speed.
    m_rng = 0x9E3779B97F4A7C15ull * (uint64_t(m_skill.seed) + 1u);
    m_lookEvery = 1.0 / 15.0 + 0.25 * double(lack);
    m_aimError = 0.5f * lack;
    m_lateralSpeed = kLateralSpeed * (1.f - 0.5f * lack);
    if (lack > 0.f) {
        // Players of one level differ too: each reacts and moves up to a fifth faster or
        // slower than the level's middle.
        m_lookEvery *= 0.8 + 0.4 * Uniform();
        m_lateralSpeed *= float(0.8 + 0.4 * Uniform());
    }
    m_nextLook = m_lookEvery;
}

double LanePilot::Uniform() {
    // splitmix64: the same numbers on every platform, for the same seed.
    uint64_t z = (m_rng += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return double(z >> 11) * 0x1.0p-53;
}

double LanePilot::Normal() {
    const double u = std::max(Uniform(), 1e-12);
    return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * Uniform());
}

double LanePilot::NextLook() {
    if (m_skill.level >= 1.f) {
        return m_lookEvery;
    }
    return m_lookEvery * (0.6 + 0.8 * Uniform());
}

void LanePilot::Down(Engine::Vector2 at) {
    m_finger = at;
    m_input.PointerDown(m_pointerId, m_finger);
    m_pressed = true;
    m_lifted = false;
}

void LanePilot::Press(Engine::Vector2 at) {
    Down(at);
    Follow();
}

void LanePilot::Release() {
    if (m_pressed) {
        m_input.PointerUp(m_pointerId, m_finger);
    }
    m_pressed = false;
    m_lifted = false;
    m_lastPixels = 0.f;
}

void LanePilot::Follow() {
    if (const GameController* controller = GameController::instance()) {
        m_lastHeroX = controller->RolePosition().x;
        m_targetX = m_lastHeroX;
    }
    m_lastPixels = 0.f;
    m_sinceLook = 1.0;
}

void LanePilot::ChooseLane() {
    const GameController* controller = GameController::instance();
    const Gaming::RoleRegion* region = controller->m_RoleRegion.Get();
    const Engine::Vector3 hero = controller->RolePosition();
    const float regionX = region != nullptr ? region->position().x : 0.f;

    std::array<float, kColumns> walls{}, creatures{}, gold{};
    std::vector<Moving> moving;
    for (int i = 0; i < kColumns; ++i) {
        const float x = ColumnX(regionX, i);
        const Column c = Look(x, hero.z, &moving);
        walls[i] = c.walls;
        creatures[i] = c.creatures;
        gold[i] = c.gold;
    }
    const float speed =
        std::max(1.f, controller->CurrentRole() ? controller->CurrentRole()->speed() : 10.f);
    // A player sees a bar move: it blocks where it will be while the hero passes it, judged
    // from how far it moved since the last look (at most a second ahead). The careful player
    // is the reference the gates are proven winnable with, and keeps its plain reading of
    // what is where now.
    std::unordered_map<const Engine::Collider*, float> seen;
    const double sinceLast = m_clock - m_movingAt;
    for (const Moving& m : moving) {
        if (m_skill.level >= 1.f) {
            break;
        }
        const float centre = (m.bounds.min().x + m.bounds.max().x) / 2.f;
        seen[m.collider] = centre;
        const auto before = m_movingX.find(m.collider);
        if (before == m_movingX.end() || sinceLast <= 1e-6 || sinceLast > 0.5) {
            continue;
        }
        const float vx = float((centre - before->second) / sinceLast);
        if (std::abs(vx) < 0.3f) {
            continue;
        }
        const float ahead = std::max(0.f, m.bounds.min().z - hero.z);
        const float t0 = std::min(1.f, ahead / speed);
        const float t1 = std::min(1.f, (m.bounds.max().z - hero.z + 0.5f) / speed);
        // Bars swing to and fro or stop, so the guess goes no further than half the bar's
        // own width.
        const float reach = (m.bounds.max().x - m.bounds.min().x) / 2.f;
        const float d0 = std::clamp(vx * t0, -reach, reach);
        const float d1 = std::clamp(vx * t1, -reach, reach);
        const float lo = std::min(m.bounds.min().x + d0, m.bounds.min().x + d1);
        const float hi = std::max(m.bounds.max().x + d0, m.bounds.max().x + d1);
        for (int i = 0; i < kColumns; ++i) {
            const float x = ColumnX(regionX, i);
            if (x >= lo && x <= hi) {
                walls[i] = std::min(walls[i], ahead);
            }
        }
    }
    m_movingX = std::move(seen);
    m_movingAt = m_clock;
    const int span = int(std::ceil(kHalfWidth / kColumnStep));
    auto laneClear = [&](int c) {
        float clear = kHorizon;
        for (int j = std::max(0, c - span); j <= std::min(kColumns - 1, c + span); ++j) {
            clear = std::min(clear, walls[j]);
            if (creatures[j] < kCreaturePanic) {
                clear = std::min(clear, creatures[j]);
            }
        }
        return clear;
    };
    // Columns swept on the way to `c` must stay clear while the hero crosses them.
    auto reachable = [&](int c) {
        const float dx = std::abs(ColumnX(regionX, c) - hero.x);
        const float ahead = speed * dx / m_lateralSpeed + 1.2f;
        const int from = int(std::lround((hero.x - ColumnX(regionX, 0)) / kColumnStep));
        for (int j = std::min(from, c); j <= std::max(from, c); ++j) {
            if (j >= 0 && j < kColumns && laneClear(j) < ahead) {
                return false;
            }
        }
        return true;
    };
    // Preference: clear far ahead, then a creature to shoot or gold to take, then the
    // smallest move.
    int best = -1;
    float bestScore = -1e9f;
    for (int c = span; c < kColumns - span; ++c) {
        if (!reachable(c)) {
            continue;
        }
        const float x = ColumnX(regionX, c);
        float score = laneClear(c) * 10.f - std::abs(x - hero.x) * 2.f;
        if (laneClear(c) >= kHorizon - 1e-3f) {
            if (creatures[c] < kHorizon && creatures[c] >= kCreaturePanic) {
                score += 40.f;
            } else if (gold[c] < kHorizon * 0.75f) {
                score += 15.f;
            }
        }
        if (score > bestScore) {
            bestScore = score;
            best = c;
        }
    }
    if (best >= 0) {
        m_targetX = ColumnX(regionX, best);
    }
    if (m_aimError > 0.f) {
        m_targetX = std::clamp(m_targetX + m_aimOffset, regionX - kRegionHalf + kHalfWidth,
                               regionX + kRegionHalf - kHalfWidth);
    }
}

void LanePilot::Steer(double delta) {
    const GameController* controller = GameController::instance();
    const float heroX = controller->RolePosition().x;
    // Learn how far the hero follows a pixel of the finger.
    const float moved = heroX - m_lastHeroX;
    if (std::abs(m_lastPixels) > 2.f && std::abs(moved) > 0.02f && moved * m_lastPixels > 0.f) {
        m_pixelsPerUnit =
            std::clamp(0.7f * m_pixelsPerUnit + 0.3f * (m_lastPixels / moved), 5.f, 400.f);
    }
    const float error = m_targetX - heroX;
    const float maxStep = m_lateralSpeed * float(delta);
    const float step = std::clamp(error, -maxStep, maxStep);
    float pixels = step * m_pixelsPerUnit;
    const float width = m_input.screenSize().x;
    if (m_finger.x + pixels < 30.f || m_finger.x + pixels > width - 30.f) {
        // Near the edge of the screen: the finger goes up, and down in the middle next frame.
        m_input.PointerUp(m_pointerId, m_finger);
        m_pressed = false;
        m_lifted = true;
        pixels = 0.f;
    } else if (std::abs(pixels) >= 0.5f) {
        m_finger.x += pixels;
        m_input.PointerMove(m_pointerId, m_finger);
    } else {
        pixels = 0.f;
    }
    m_lastPixels = pixels;
    m_lastHeroX = heroX;
}

void LanePilot::Act(double delta) {
    const GameController* controller = GameController::instance();
    if (controller == nullptr || controller->GameState() != eGameState::Playing) {
        return;
    }
    if (m_lifted) {
        Down({m_input.screenSize().x / 2.f, m_finger.y});
        m_lastPixels = 0.f;
        return;
    }
    if (m_pressed) {
        // A careful player looks ahead about fifteen times a second and moves the finger
        // every frame; a less careful one's misjudgement drifts over half a second or so.
        m_sinceLook += delta;
        m_sinceAim += delta;
        m_clock += delta;
        if (m_aimError > 0.f && m_sinceAim >= 0.5) {
            m_sinceAim = 0.0;
            m_aimOffset = float(Normal()) * m_aimError;
        }
        if (m_sinceLook >= m_nextLook - 1e-6) {
            m_sinceLook = 0.0;
            m_nextLook = NextLook();
            ChooseLane();
        }
        Steer(delta);
    }
}

}  // namespace Quorvel::Tobrivanto::Autoplay
