// Bullets in the game's own physics and content: the pool and its queues, life times, hits of
// blocks with their energy and haptics, explosions, and fast bullets against thin blocks.
#include <algorithm>
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/HapticsService.h"
#include "engine/platform/PlatformServices.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/configs/GameConfigs.h"
#include "game/configs/GameLayers.h"
#include "game/gaming/BulletCache.h"
#include "game/gaming/BulletObject.h"
#include "game/gaming/CreatureObject.h"
#include "game/haptics/Haptics.h"
#include "game/sound/SoundManager.h"
#include "tests/game/gaming/TrackWorld.h"
#include "tests/support/SoundLog.h"
#include "tests/support/TempAssets.h"

using namespace Quorvel::Tobrivanto;
using namespace Quorvel::Tobrivanto::Gaming;
using Engine::GameObject;
using Engine::Vector3;

namespace {

/// Records the bullets that collide with its object, with the impulse the object took.
class HitRecorder final : public Engine::Behaviour {
public:
    struct Hit {
        Engine::ObjectId bullet;
        /// The contact's impulse on this object in the step it began.
        Vector3 impulse;
        /// The hit's impulse as bullets count it.
        Vector3 hit;
    };
    std::vector<Hit> hits;

    bool HitBy(const GameObject* bullet) const {
        return std::any_of(hits.begin(), hits.end(),
                           [&](const Hit& h) { return h.bullet == bullet->id(); });
    }

protected:
    void OnCollisionEnter(const Engine::Collision& collision) override {
        if (collision.gameObject()->layer() == GameLayers::Bullet) {
            hits.push_back({collision.gameObject()->id(), collision.impulse,
                            BulletObject::HitImpulse(collision)});
        }
    }
};

class BulletTest : public ::testing::Test {
protected:
    BulletTest() {
        Engine::PlatformServices::Reset();
        Haptics::ResetForTests();
        BulletObject::prev_vibrate_time = {};
    }
    ~BulletTest() override {
        Engine::PlayerPrefs::Shutdown();  // the world's data folder goes with it
        SoundManager::ResetInstanceForTests();
        Engine::PlatformServices::Reset();
        GameConfigs::Reset();
    }

    /// A frame of exactly one physics step.
    void Step(int n = 1) { world.runtime().RunFrames(n, 0.02); }

    /// A floating box on layer `Obstacle` with a body of `mass` (static for a mass of 0).
    GameObject* Block(const Vector3& pos, const Vector3& size, float mass, bool kinematic = false) {
        GameObject* go = GameObject::Create("Block");
        go->SetLayer(GameLayers::Obstacle);
        go->transform()->SetPosition(pos);
        go->AddComponent<Engine::BoxCollider>()->SetSize(size);
        if (mass > 0.f) {
            auto* body = go->AddComponent<Engine::Rigidbody>();
            body->SetMass(mass);
            body->SetUseGravity(false);
            body->SetIsKinematic(kinematic);
        }
        go->AddComponent<HitRecorder>();
        return go;
    }

    /// Fires a volley of the kind at `path` as the controller does: fetched at `pos`,
    /// activated, handed back when its life ends, flying at `velocity`.
    std::vector<BulletObject*> Fire(const std::string& path, const Vector3& pos,
                                    const Vector3& velocity, float lifetime = 2.f) {
        std::vector<BulletObject*> bullets;
        cache.GetBullet(path, pos, bullets);
        for (BulletObject* b : bullets) {
            b->gameObject()->SetActive(true);
            if (lifetime > 0.f) {
                b->OnOver().Add({&cache, &BulletCache::CacheBullet});
            }
            b->Shoot(lifetime);
            b->rigidbody()->SetVelocity(velocity);
        }
        return bullets;
    }

    static const Engine::HapticsService& Facility() { return Engine::PlatformServices::Haptics(); }

    TestSupport::TempAssets assets;
    TrackTests::TrackWorld world;
    BulletCache cache;
};

TEST_F(BulletTest, AKindIsLoadedOnceAndItsPartsFlySideBySideAtTheirOwnHeights) {
    cache.AddBullet("Bullets/double", 2);
    cache.AddBullet("Bullets/double", 10);  // already loaded: no further instances
    const auto* parts = cache.Parts("Bullets/double");
    ASSERT_NE(parts, nullptr);
    ASSERT_EQ(parts->size(), 2u);
    EXPECT_EQ((*parts)[0].offset, Vector3(-0.5f, 0.f, 0.f));
    EXPECT_EQ((*parts)[1].offset, Vector3(0.5f, 0.f, 0.f));
    EXPECT_EQ(cache.ManagedCount(), 4u);
    EXPECT_EQ(cache.WaitingCount(), 4u);

    // The requested height does not count: each part flies at its own.
    std::vector<BulletObject*> out;
    EXPECT_EQ(cache.GetBullet(std::string("Bullets/double"), {3.f, 5.f, 20.f}, out), 2);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0]->transform()->position(), Vector3(2.5f, out[0]->CenterHeight(), 20.f));
    EXPECT_EQ(out[1]->transform()->position(), Vector3(3.5f, out[1]->CenterHeight(), 20.f));
    EXPECT_GT(out[0]->CenterHeight(), 0.f);
    EXPECT_FALSE(out[0]->gameObject()->activeSelf());  // the caller activates them

    cache.AddBullet("Bullets/spread3", 1);
    out.clear();
    EXPECT_EQ(cache.GetBullet(std::string("Bullets/spread3"), {0.f, 0.f, 10.f}, out), 3);
    EXPECT_EQ(out[0]->transform()->position().x, -0.9f);
    EXPECT_FLOAT_EQ(out[1]->transform()->position().z, 10.35f);
    EXPECT_GT(out[1]->transform()->position().y, out[0]->transform()->position().y);

    // Two more volleys of the double with one free instance per part: the second makes new
    // ones.
    out.clear();
    cache.GetBullet(std::string("Bullets/double"), {}, out);
    EXPECT_EQ(cache.ManagedCount(), 7u);
    cache.GetBullet(std::string("Bullets/double"), {}, out);
    EXPECT_EQ(cache.ManagedCount(), 9u);
    EXPECT_EQ(std::set<BulletObject*>(out.begin(), out.end()).size(), 4u);
}

TEST_F(BulletTest, MissingKindsAndStrayBulletsAreLoggedAndFireNothing) {
    assets.Write("Bullets/empty.json", R"({"name": "empty", "children": [{"name": "Ball"}]})");
    assets.Write("Bullets/hidden.json", R"({"name": "hidden", "active": false, "layer": 11,
        "components": [{"type": "SphereCollider"}, {"type": "Rigidbody"},
                       {"type": "BulletObject"}]})");
    cache.AddBullet("Bullets/none", 10);
    EXPECT_TRUE(Engine::Log::CapturedContains("Fail to load bullet at path 'Bullets/none' !",
                                              Engine::LogLevel::Error));
    cache.AddBullet("Bullets/empty", 10);
    EXPECT_TRUE(Engine::Log::CapturedContains("Fail to get any 'BulletObject' in 'Bullets/empty' !",
                                              Engine::LogLevel::Error));
    // Only active parts count.
    cache.AddBullet("Bullets/hidden", 10);
    EXPECT_TRUE(Engine::Log::CapturedContains(
        "Fail to get any 'BulletObject' in 'Bullets/hidden' !", Engine::LogLevel::Error));
    EXPECT_EQ(cache.ManagedCount(), 0u);

    std::vector<BulletObject*> out;
    Engine::Log::ClearCaptured();
    EXPECT_EQ(cache.GetBullet(std::nullopt, {}, out), 0);
    EXPECT_EQ(cache.GetBullet(std::string(), {}, out), 0);
    EXPECT_EQ(Engine::Log::CapturedCount(Engine::LogLevel::Error), 0u);
    EXPECT_EQ(cache.GetBullet(std::string("Bullets/empty"), {}, out), 0);
    EXPECT_TRUE(Engine::Log::CapturedContains("Bullet 'Bullets/empty' is not loaded !",
                                              Engine::LogLevel::Error));
    EXPECT_TRUE(out.empty());

    // A bullet the cache did not make is destroyed.
    GameObject* stray = GameObject::Create("stray");
    Engine::Ref<BulletObject> strayBullet = stray->AddComponent<BulletObject>();
    cache.CacheBullet(strayBullet.Get());
    EXPECT_TRUE(Engine::Log::CapturedContains("'stray' is not managed !", Engine::LogLevel::Error));
    Step();
    EXPECT_EQ(strayBullet.Get(), nullptr);
}

TEST_F(BulletTest, ABulletHandedBackTwiceWaitsInItsQueueOnce) {
    cache.AddBullet("Bullets/single", 1);
    std::vector<BulletObject*> out;
    cache.GetBullet(std::string("Bullets/single"), {}, out);
    cache.CacheBullet(out[0]);
    cache.CacheBullet(out[0]);
    EXPECT_EQ(cache.WaitingCount(), 1u);
    out.clear();
    cache.GetBullet(std::string("Bullets/single"), {}, out);
    cache.GetBullet(std::string("Bullets/single"), {}, out);
    EXPECT_NE(out[0], out[1]);
    EXPECT_EQ(cache.ManagedCount(), 2u);

    // Handed back in the frame the cache was cleared (a crash bullet when the gate clears
    // after another hero was placed): it is on its way out already, quietly.
    Engine::Log::ClearCaptured();
    cache.Clear();
    cache.CacheBullet(out[0]);
    EXPECT_EQ(Engine::Log::CapturedCount(Engine::LogLevel::Error), 0u);
    const Engine::Ref<BulletObject> gone(out[0]);
    Step();
    EXPECT_EQ(gone.Get(), nullptr);
}

TEST_F(BulletTest, LifeRunsDownInPhysicsStepsAndOnlyBulletsThatExpireComeBack) {
    cache.AddBullet("Bullets/single", 3);
    const Vector3 away(0.f, 0.f, 0.f);
    BulletObject* timed = Fire("Bullets/single", {0.f, 0.f, 0.f}, away, 0.09f)[0];
    BulletObject* zero = Fire("Bullets/single", {5.f, 0.f, 0.f}, away, 0.f)[0];
    BulletObject* endless = Fire("Bullets/single", {10.f, 0.f, 0.f}, away, -1.f)[0];
    EXPECT_EQ(timed->OnOver().Count(), 1u);
    EXPECT_EQ(zero->OnOver().Count(), 0u);

    Step(4);  // 0.08 s
    EXPECT_TRUE(timed->gameObject()->activeSelf());
    EXPECT_NEAR(timed->LifeTime(), 0.01f, 1e-6f);
    Step();
    EXPECT_FALSE(timed->gameObject()->activeSelf());
    EXPECT_EQ(timed->OnOver().Count(), 0u);  // its listener went with it
    EXPECT_EQ(cache.WaitingCount(), 1u);

    Step(100);
    EXPECT_TRUE(zero->gameObject()->activeSelf());
    EXPECT_TRUE(endless->gameObject()->activeSelf());
    cache.CacheAllActiveBullets();
    EXPECT_FALSE(zero->gameObject()->activeSelf());
    EXPECT_FALSE(endless->gameObject()->activeSelf());
    EXPECT_EQ(cache.WaitingCount(), 3u);
    EXPECT_EQ(cache.ManagedCount(), 3u);
}

TEST_F(BulletTest, HitEnergyAndHapticsFollowTheSquaredImpulse) {
    struct Case {
        float q;
        float energy;
        Engine::HapticKind haptic;
    };
    using K = Engine::HapticKind;
    const Case cases[] = {
        {0.f, 0.02f, K::None},
        {4e7f, 0.02f, K::None},
        {7e7f, 0.233214f, K::None},
        {7.0001e7f, 0.233221f, K::LightImpact},
        {2e8f, 1.157143f, K::LightImpact},
        {2.0001e8f, 1.15721f, K::MediumImpact},
        {3.2e8f, 2.01f, K::MediumImpact},
        {4e8f, 2.578571f, K::MediumImpact},
        {4.0001e8f, 2.57864f, K::HeavyImpact},
        {6e8f, 4.f, K::HeavyImpact},
        {5e9f, 4.f, K::HeavyImpact},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(BulletObject::HitEnergy(c.q), c.energy, 1e-4f) << c.q;
        EXPECT_EQ(BulletObject::HitHaptic(c.q), c.haptic) << c.q;
    }
    const std::pair<float, float> explosions[] = {
        {0.f, 0.5f}, {30.f, 0.5f}, {65.f, 1.25f}, {100.f, 2.f}, {12000.f, 2.f}};
    for (const auto& [sum, energy] : explosions) {
        EXPECT_NEAR(BulletObject::ExplosionEnergy(sum), energy, 1e-5f) << sum;
    }
}

TEST_F(BulletTest, AHitCountsTheWholeImpulseOfItsContactWhereverItStartsInAStep) {
    // Continuous detection splits a fast hit over two steps, by where in a step the bullet
    // meets the block; the hit must count what the block takes in all, wherever that is.
    cache.AddBullet("Bullets/single", 2);
    const float mass = 1000.f;
    for (float speed : {60.f, 90.f}) {
        for (int phase = 0; phase < 10; ++phase) {
            GameObject* block = Block({0.f, 0.7f, 6.f}, {1.f, 1.f, 1.f}, mass);
            const float start = -speed * 0.02f * float(phase) / 10.f;
            BulletObject* bullet = Fire("Bullets/single", {0.f, 0.f, start}, {0.f, 0.f, speed})[0];
            Step(8);
            const auto& hits = block->GetComponent<HitRecorder>()->hits;
            ASSERT_EQ(hits.size(), 1u);
            const float taken =
                mass * glm::length(block->GetComponent<Engine::Rigidbody>()->velocity());
            EXPECT_NEAR(glm::length(hits[0].hit), taken, 0.03f * taken)
                << speed << " u/s, phase " << phase << ", the step reported "
                << glm::length(hits[0].impulse);
            // The bullet stopped against it and goes on with it, neither bouncing nor through.
            EXPECT_LT(bullet->transform()->position().z, block->transform()->position().z);
            cache.CacheAllActiveBullets();
            Engine::DestroyImmediate(block);
        }
    }
}

TEST_F(BulletTest, HitsOfBlocksPlayAtMostOneHapticEvery0Point3SecondsAndObeyTheSwitch) {
    // Lanes of heavy floating blocks; each shot hits its own block square on.
    cache.AddBullet("Bullets/single", 6);
    std::vector<GameObject*> blocks;
    for (int lane = 0; lane < 6; ++lane) {
        blocks.push_back(Block({lane * 4.f, 0.7f, 6.f}, {1.f, 1.f, 1.f}, 1000.f));
    }
    // Fires into `lane` and steps until the hit; answers the block's impulse, squared.
    auto shoot = [&](int lane) {
        Fire("Bullets/single", {lane * 4.f, 0.f, 0.f}, {0.f, 0.f, 90.f});
        auto* hits = &blocks[size_t(lane)]->GetComponent<HitRecorder>()->hits;
        for (int i = 0; i < 10 && hits->empty(); ++i) {
            Step();
        }
        EXPECT_EQ(hits->size(), 1u) << "lane " << lane;
        const Vector3 j = hits->empty() ? Vector3(0.f) : hits->front().hit;
        return glm::dot(j, j);
    };
    const float q0 = shoot(0);
    ASSERT_EQ(Facility().calls().size(), 1u);
    EXPECT_EQ(Facility().calls()[0].kind, int32_t(BulletObject::HitHaptic(q0)));
    EXPECT_NE(BulletObject::HitHaptic(q0), Engine::HapticKind::None);

    Step(1);  // the next shot lands about 0.1 s after the first
    shoot(1);
    EXPECT_EQ(Facility().calls().size(), 1u);
    Step(10);  // 0.3 s after the first haptic
    shoot(2);
    ASSERT_EQ(Facility().calls().size(), 2u);

    // Off: the haptic is asked for and recorded, and nothing plays.
    Haptics::SetOn(false);
    Step(15);
    shoot(3);
    ASSERT_EQ(Facility().calls().size(), 3u);
    EXPECT_FALSE(Facility().calls().back().played);
    Haptics::SetOn(true);
    Step(15);
    shoot(4);
    ASSERT_EQ(Facility().calls().size(), 4u);
    EXPECT_TRUE(Facility().calls().back().played);
}

TEST_F(BulletTest, AnExplosionPushesTheBodiesInReachHurtsEachCreatureColliderAndEndsTheBullet) {
    cache.AddBullet("Bullets/bomb", 1);
    GameObject* target = Block({0.f, 0.7f, 6.f}, {1.f, 1.f, 1.f}, 1000.f);
    GameObject* beside = Block({2.f, 0.7f, 5.5f}, {1.f, 1.f, 1.f}, 500.f);
    GameObject* fixed = Block({-2.f, 0.7f, 5.5f}, {1.f, 1.f, 1.f}, 500.f, true);
    GameObject* far = Block({12.f, 0.7f, 6.f}, {1.f, 1.f, 1.f}, 500.f);
    // A creature with two colliders in reach, on no body.
    GameObject* monster = GameObject::Create("Monster");
    monster->SetLayer(GameLayers::Creature);
    monster->transform()->SetPosition({0.f, 0.7f, 3.5f});
    monster->AddComponent<Engine::SphereCollider>()->SetCenter({-1.5f, 0.f, 0.f});
    monster->AddComponent<Engine::SphereCollider>()->SetCenter({1.5f, 0.f, 0.f});
    auto* creature = monster->AddComponent<CreatureObject>();
    creature->SetHP(10);

    TestSupport::SoundLog sounds;
    BulletObject* bomb = Fire("Bullets/bomb", {0.f, 0.f, 0.f}, {0.f, 0.f, 60.f})[0];
    const float power = bomb->m_ExplosionPower;
    const float radius = bomb->m_ExplosionRadius;
    ASSERT_TRUE(bomb->isBomb());
    for (int i = 0; i < 10 && bomb->gameObject()->activeSelf(); ++i) {
        Step();
    }
    // It went off on the block and came back to the cache at once.
    ASSERT_FALSE(bomb->gameObject()->activeSelf());
    EXPECT_EQ(cache.WaitingCount(), 1u);
    EXPECT_EQ(target->GetComponent<HitRecorder>()->hits.size(), 1u);
    EXPECT_EQ(creature->HP(), 10 - 2 * bomb->Atk());
    // An exploding bullet goes off silently (the creature it hurts still cries out).
    EXPECT_EQ(sounds.Count("explosion"), 0u);
    EXPECT_EQ(sounds.Count("normal_hit"), 0u);

    // The block beside it is pushed straight away from the centre by power × k² / mass.
    const Vector3 center = bomb->transform()->position();
    const Vector3 off = beside->transform()->position() - center;
    Step();  // the impulse lands in the next step
    const float d = glm::length(off);
    const float k = 1.f - d / radius;
    ASSERT_GT(k, 0.f);
    const Vector3 v = beside->GetComponent<Engine::Rigidbody>()->velocity();
    EXPECT_NEAR(glm::length(v), power * k * k / 500.f, 0.02f);
    EXPECT_GT(glm::dot(glm::normalize(v), glm::normalize(off)), 0.999f);
    EXPECT_EQ(fixed->GetComponent<Engine::Rigidbody>()->velocity(), Vector3(0.f));
    EXPECT_EQ(far->GetComponent<Engine::Rigidbody>()->velocity(), Vector3(0.f));
    EXPECT_GT(target->GetComponent<Engine::Rigidbody>()->velocity().z, 0.f);

    // The explosion's effect lives 5 s.
    Engine::Scene& scene = world.runtime().scenes().activeScene();
    EXPECT_NE(scene.Find("bullet_blast"), nullptr);
    world.runtime().RunFor(5.1, 0.02);
    EXPECT_EQ(scene.Find("bullet_blast"), nullptr);
}

// A seeker turns onto a living creature off its line and hurts it, where a plain shot flies
// past; creatures behind it, or out of its reach, are never chosen.
TEST_F(BulletTest, ASeekerTurnsOntoACreatureAheadWhereAPlainShotFliesPast) {
    struct Case {
        const char* kind;
        bool hurt;
    };
    float lane = 0.f;
    for (const Case& c : {Case{"Bullets/single", false}, Case{"Bullets/seeker", true}}) {
        SCOPED_TRACE(c.kind);
        lane += 60.f;  // farther apart than a seeker's reach
        auto creature = [&](const Vector3& at) {
            GameObject* go = GameObject::Create("Monster");
            go->SetLayer(GameLayers::Creature);
            go->transform()->SetPosition(at);
            go->AddComponent<Engine::SphereCollider>()->SetRadius(0.5f);
            auto* m = go->AddComponent<CreatureObject>();
            m->SetHP(5);
            return m;
        };
        CreatureObject* aside = creature({lane + 2.5f, 0.7f, 10.f});
        CreatureObject* behind = creature({lane + 0.5f, 0.7f, -2.f});
        cache.AddBullet(c.kind, 1);
        BulletObject* shot = Fire(c.kind, {lane, 0.f, 0.f}, {0.f, 0.f, 40.f})[0];
        if (std::string(c.kind) == "Bullets/seeker") {
            ASSERT_TRUE(shot->isSeeking());
            Step();
            EXPECT_EQ(shot->HomingTarget(), aside);
            // It turns at most its rate a step and keeps its speed and height.
            const Vector3 v = shot->rigidbody()->velocity();
            EXPECT_NEAR(glm::length(v), 40.f, 1e-3f);
            EXPECT_EQ(v.y, 0.f);
            EXPECT_GT(v.x, 0.f);
            EXPECT_LE(std::atan2(v.x, v.z), glm::radians(shot->m_HomingTurn) * 0.02f + 1e-4f);
        } else {
            EXPECT_FALSE(shot->isSeeking());
        }
        Step(40);
        EXPECT_EQ(aside->HP() < 5, c.hurt);
        EXPECT_EQ(behind->HP(), 5);
    }
}

/// The fastest bullet speed the content has: skills and bullet-speed buffs.
float FastestContentSpeed() {
    const GameConfigs& configs = GameConfigs::instance();
    float fastest = 0.f;
    for (const auto& skill : configs.SkillData().items()) {
        fastest = std::max(fastest, skill.bullet_speed());
    }
    for (const auto& buff : configs.BuffData().items()) {
        if (buff.type() == Configs::BuffDataItem::eBuffType::BulletSpeed) {
            fastest = std::max(fastest, buff.param_float());
        }
    }
    return fastest;
}

TEST_F(BulletTest, AThousandFastBulletsNeverPassThroughAWallThinnerThanAStep) {
    const float speed = FastestContentSpeed();
    ASSERT_GE(speed, 60.f);
    const float stepLength = speed * 0.02f;
    // Every kind that flies, in turn, against lanes of fixed walls 10 cm thick and of blocks
    // a metre deep (the track's walls and the stage's blocks), both thinner than the bullets'
    // travel in one step.
    const std::vector<std::string> kinds = {"Bullets/single",  "Bullets/double", "Bullets/spread3",
                                            "Bullets/spread5", "Bullets/heavy",  "Bullets/harpoon",
                                            "Bullets/seeker",  "Bullets/bomb"};
    for (const std::string& kind : kinds) {
        cache.AddBullet(kind, 20);
    }
    constexpr int kLanes = 20;
    constexpr float kWallZ = 12.f;
    auto wallPosition = [](int lane) { return Vector3(float(lane) * 5.f, 0.8f, kWallZ); };
    std::vector<GameObject*> walls;
    for (int lane = 0; lane < kLanes; ++lane) {
        const bool fixedWall = lane % 2 == 0;
        walls.push_back(Block(wallPosition(lane), {4.f, 1.6f, fixedWall ? 0.1f : 1.f},
                              fixedWall ? 0.f : (lane % 4 == 1 ? 1000.f : 2500.f)));
        // Blocks keep square to the shots, so "beyond the block" stays well defined.
        if (auto* body = walls.back()->GetComponent<Engine::Rigidbody>()) {
            body->SetFreezeRotation(true);
        }
    }
    ASSERT_GT(stepLength, 1.f);

    int fired = 0, misses = 0, round = 0;
    while (fired < 1000) {
        const std::string& kind = kinds[size_t(round) % kinds.size()];
        std::vector<std::vector<BulletObject*>> volleys;
        for (int lane = 0; lane < kLanes; ++lane) {
            GameObject* wall = walls[size_t(lane)];
            if (auto* body = wall->GetComponent<Engine::Rigidbody>()) {
                wall->transform()->SetPositionAndRotation(wallPosition(lane),
                                                          Engine::kIdentityRotation);
                body->SetVelocity(Vector3(0.f));
                body->SetAngularVelocity(Vector3(0.f));
            }
            wall->GetComponent<HitRecorder>()->hits.clear();
            // Start points spread over a whole step's length and across the wall's face.
            const int shot = round * kLanes + lane;
            const float phase = stepLength * float((shot * 37) % 100) / 100.f;
            const float across = 0.35f * float((shot * 53) % 21 - 10) / 10.f;
            const Vector3 at = wallPosition(lane);
            volleys.push_back(
                Fire(kind, {at.x + across, 0.f, kWallZ - 3.f - phase}, {0.f, 0.f, speed}));
        }
        Step(6);
        for (int lane = 0; lane < kLanes; ++lane) {
            const GameObject* wall = walls[size_t(lane)];
            const auto* recorder = wall->GetComponent<HitRecorder>();
            for (BulletObject* bullet : volleys[size_t(lane)]) {
                ++fired;
                const bool hit = recorder->HitBy(bullet->gameObject());
                const bool beyond =
                    bullet->transform()->position().z > wall->transform()->position().z;
                if (!hit || beyond) {
                    ++misses;
                    ADD_FAILURE() << kind << " lane " << lane << " round " << round
                                  << (hit ? " hit but passed" : " never hit");
                }
            }
        }
        cache.CacheAllActiveBullets();
        ++round;
    }
    EXPECT_GE(fired, 1000);
    EXPECT_EQ(misses, 0);
}

}  // namespace
