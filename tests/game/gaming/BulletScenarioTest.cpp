// Bullets in the real game booted headless, played as a player plays: gate 1 set, a touch on
// the game view, drags; on the virtual clock with the game's own physics and content.
#include <cstring>
#include <set>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/configs/GameConfigs.h"
#include "game/configs/GameLayers.h"
#include "game/gaming/BulletCache.h"
#include "game/gaming/BulletObject.h"
#include "game/gaming/GameController.h"
#include "tests/support/GameHarness.h"

namespace Quorvel::Tobrivanto::Gaming {

/// Reaches the controller's bullets.
class BulletTestAccess {
public:
    static BulletCache& cache(GameController& c) { return *c.mBulletCache; }
    static BulletObject* crash(GameController& c) { return c.mCrashBullet.Get(); }
};

}  // namespace Quorvel::Tobrivanto::Gaming

using namespace Quorvel::Tobrivanto;
using namespace Quorvel::Tobrivanto::Gaming;
using Engine::GameObject;
using Engine::Vector3;

namespace {

/// Records the hits of bullets on its block, as the bullets count them.
class HitRecorder final : public Engine::Behaviour {
public:
    std::vector<float> impulsesSqr;
    std::vector<Engine::ObjectId> bullets;

protected:
    void OnCollisionEnter(const Engine::Collision& collision) override {
        if (collision.gameObject()->layer() == GameLayers::Bullet) {
            const Vector3 j = BulletObject::HitImpulse(collision);
            impulsesSqr.push_back(glm::dot(j, j));
            bullets.push_back(collision.gameObject()->id());
        }
    }
};

/// Every bullet in the game's scenes (the pool keeps them through scene loads).
std::vector<BulletObject*> AllBullets(Engine::Runtime& runtime, bool activeOnly) {
    std::vector<BulletObject*> out;
    for (Engine::Scene* scene :
         {&runtime.scenes().activeScene(), &runtime.scenes().dontDestroyOnLoadScene()}) {
        for (size_t i = 0; i < scene->rootCount(); ++i) {
            std::vector<BulletObject*> found;
            scene->root(i)->GetComponentsInChildren(!activeOnly, found);
            out.insert(out.end(), found.begin(), found.end());
        }
    }
    return out;
}

class BulletScenarioTest : public ::testing::Test {
protected:
    BulletScenarioTest() {
        EXPECT_TRUE(game.booted());
        // The touch surface lies under the UI: the main window's loading mask goes first.
        game.Seconds(0.5);
        controller = GameController::instance();
        EXPECT_NE(controller, nullptr);
        controller->SetGate(1);
        game.Frames(1);
    }
    ~BulletScenarioTest() override { GameConfigs::Reset(); }

    Engine::Vector2 Center() { return game.screenSize() * 0.5f; }
    /// Frames of exactly one physics step.
    void Steps(int n) { game.Frames(n, 0.02); }
    BulletCache& cache() { return BulletTestAccess::cache(*controller); }

    /// A wall of 1 m blocks of 1000 kg on the floor, `columns` wide and `rows` high, centred
    /// on `x` with its front at `z`.
    std::vector<GameObject*> Wall(float x, float z, int columns, int rows) {
        std::vector<GameObject*> blocks;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                GameObject* block = GameObject::Create("WallBlock");
                block->SetLayer(GameLayers::Obstacle);
                block->transform()->SetPosition(
                    {x + float(column) - float(columns - 1) / 2.f, 0.5f + float(row), z + 0.5f});
                block->AddComponent<Engine::BoxCollider>();
                block->AddComponent<Engine::Rigidbody>()->SetMass(1000.f);
                block->AddComponent<HitRecorder>();
                blocks.push_back(block);
            }
        }
        return blocks;
    }

    // Tables loaded by earlier tests (their own, written to temporary assets) are dropped
    // before the game boots.
    struct FreshTables {
        FreshTables() { GameConfigs::Reset(); }
    } fresh;
    TestSupport::GameHarness game;
    GameController* controller = nullptr;
};

TEST_F(BulletScenarioTest, AVolleyKnocksOverABlockWallAndEveryHitFillsTheBarByItsImpulse) {
    // The energy before each addition: consecutive readings give each addition.
    std::vector<float> readings;
    controller->SetLoopProbe([&](const char* step) {
        if (std::strcmp(step, "AddEnergy") == 0) {
            readings.push_back(controller->CurrentEnergy());
        }
    });
    const Vector3 hero = controller->RolePosition();
    std::vector<GameObject*> wall = Wall(hero.x, hero.z + 18.f, 3, 2);
    std::vector<Vector3> before;
    for (GameObject* block : wall) {
        before.push_back(block->transform()->position());
    }
    Steps(10);  // the wall settles on the floor

    game.Tap(Center());
    ASSERT_TRUE(controller->IsPlaying());
    Steps(65);

    // Knocked over: the middle column, struck low, is gone from its place.
    int moved = 0;
    for (size_t i = 0; i < wall.size(); ++i) {
        moved += glm::length(wall[i]->transform()->position() - before[i]) > 0.5f;
    }
    EXPECT_GE(moved, 2);
    EXPECT_GT(wall[1]->transform()->position().z, before[1].z + 2.f);
    EXPECT_GT(wall[4]->transform()->position().z, before[4].z + 2.f);

    // Each hit on the wall added exactly the energy of its impulse; everything else the run
    // adds is its steady 0.08 a step.
    std::vector<float> hits;
    for (GameObject* block : wall) {
        const auto& q = block->GetComponent<HitRecorder>()->impulsesSqr;
        hits.insert(hits.end(), q.begin(), q.end());
    }
    ASSERT_GE(hits.size(), 3u);
    std::multiset<float> additions;
    for (size_t i = 1; i < readings.size(); ++i) {
        const float added = readings[i] - readings[i - 1];
        if (std::abs(added - 0.08f) > 1e-4f) {
            additions.insert(added);
        }
    }
    int square = 0;
    for (float q : hits) {
        const float energy = BulletObject::HitEnergy(q);
        auto match = std::find_if(additions.begin(), additions.end(),
                                  [&](float a) { return std::abs(a - energy) < 1e-3f; });
        ASSERT_NE(match, additions.end()) << "no addition of " << energy << " for " << q;
        additions.erase(match);
        square += q > BulletObject::LIGHT_HIT_IMPULSE_SQR;
    }
    // The shots are square hits on 1000 kg blocks: inside the impulse range, and felt.
    EXPECT_GE(square, 1);
    EXPECT_LT(*std::max_element(hits.begin(), hits.end()), BulletObject::MAX_HIT_IMPULSE_SQR);
}

// A harpoon's hit charges the bar by its kind's factor: the same block struck once by a plain
// shot and once by a harpoon, each addition the hit's own energy times the factor.
TEST_F(BulletScenarioTest, AHarpoonHitChargesTheBarTwiceOver) {
    const Vector3 hero = controller->RolePosition();
    struct Case {
        const char* kind;
        float factor;
    };
    for (const Case& c : {Case{"Bullets/single", 1.f}, Case{"Bullets/harpoon", 2.f}}) {
        SCOPED_TRACE(c.kind);
        // Off the track, floating: nothing of the gate is near.
        GameObject* block = GameObject::Create("Target");
        block->SetLayer(GameLayers::Obstacle);
        block->transform()->SetPosition({hero.x + 40.f, 0.7f, hero.z + 10.f});
        block->AddComponent<Engine::BoxCollider>();
        auto* body = block->AddComponent<Engine::Rigidbody>();
        body->SetMass(1000.f);
        body->SetUseGravity(false);
        auto* hits = block->AddComponent<HitRecorder>();

        cache().AddBullet(c.kind, 1);
        std::vector<BulletObject*> shot;
        cache().GetBullet(std::string(c.kind), {hero.x + 40.f, 0.f, hero.z + 2.f}, shot);
        ASSERT_EQ(shot.size(), 1u);
        EXPECT_EQ(shot[0]->m_EnergyFactor, c.factor);
        shot[0]->gameObject()->SetActive(true);
        shot[0]->Shoot(2.f);
        shot[0]->rigidbody()->SetVelocity({0.f, 0.f, 60.f});
        const float before = controller->CurrentEnergy();
        Steps(20);
        ASSERT_EQ(hits->impulsesSqr.size(), 1u);
        EXPECT_NEAR(controller->CurrentEnergy() - before,
                    BulletObject::HitEnergy(hits->impulsesSqr[0]) * c.factor, 1e-3f);
        Engine::DestroyImmediate(block);
    }
}

TEST_F(BulletScenarioTest, AVolleyLeavesOnTimeWithTheCarriedOverTimeAsAHeadStart) {
    // The skill's interval is 0.25 s: the 13th step of 0.02 s fires, 0.01 s late.
    const Configs::SkillDataItem* skill =
        GameConfigs::instance().SkillData().Get(controller->CurrentRole()->skill());
    ASSERT_NE(skill, nullptr);
    ASSERT_FLOAT_EQ(skill->bullet_interval(), 0.25f);
    std::optional<Vector3> heroAtVolley;
    controller->SetLoopProbe([&](const char* step) {
        if (std::strcmp(step, "FireVolley") == 0 && !heroAtVolley) {
            heroAtVolley = controller->RolePosition();
        }
    });
    game.Tap(Center());
    ASSERT_TRUE(controller->IsPlaying());
    int steps = 0;
    while (!heroAtVolley && steps < 20) {
        Steps(1);
        ++steps;
    }
    ASSERT_TRUE(heroAtVolley);
    const std::vector<BulletObject*> flying = AllBullets(game.runtime(), true);
    ASSERT_EQ(flying.size(), 1u);
    // It has flown one step since: spawn = hero + 0.5 forward + 0.01 s of flight.
    const float speed = skill->bullet_speed();
    const Vector3 at = flying[0]->transform()->position();
    EXPECT_NEAR(at.z - speed * 0.02f, heroAtVolley->z + 0.5f + speed * 0.01f, 1e-3f);
    EXPECT_NEAR(at.x, heroAtVolley->x, 1e-4f);
    EXPECT_FLOAT_EQ(at.y, flying[0]->CenterHeight());
    // Its life runs from the next step on.
    EXPECT_NEAR(flying[0]->LifeTime(), skill->bullet_lifetime() - 0.01f, 1e-4f);
    EXPECT_EQ(flying[0]->rigidbody()->velocity(), Vector3(0.f, 0.f, speed));
}

TEST_F(BulletScenarioTest, TheCrashBulletTravelsWithTheHeroWhileTheSprintKeepsItHurtFree) {
    game.Tap(Center());
    ASSERT_TRUE(controller->IsPlaying());
    EXPECT_EQ(BulletTestAccess::crash(*controller), nullptr);

    // A full bar starts the sprint: hurt-free with the crash bullet.
    controller->AddEnergy(controller->MaxEnergy());
    const Configs::SkillDataItem* sprint =
        GameConfigs::instance().SkillData().Get(controller->CurrentRole()->skill_sprint());
    ASSERT_NE(sprint, nullptr);
    ASSERT_EQ(sprint->crash_bullet(), std::optional<std::string>("crash"));
    game.Frames(1);
    BulletObject* crash = BulletTestAccess::crash(*controller);
    ASSERT_NE(crash, nullptr);
    EXPECT_TRUE(crash->gameObject()->activeInHierarchy());
    EXPECT_LE(crash->LifeTime(), 0.f);  // it never expires
    EXPECT_EQ(crash->OnOver().Count(), 0u);

    // It keeps to the hero as the hero runs and is steered: each step takes it to where the
    // hero has gone.
    auto follow = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            const Vector3 before = controller->RolePosition();
            Steps(1);
            const Vector3 hero = controller->RolePosition();
            const Vector3 at = crash->transform()->position();
            EXPECT_GT(hero.z, before.z);
            EXPECT_LT(glm::length(at - hero), 0.01f);
        }
    };
    follow(20);
    const float x0 = controller->RolePosition().x;
    game.PointerDown(Center());
    game.PointerMove(Center() + Engine::Vector2(-120.f, 0.f));
    game.PointerUp(Center() + Engine::Vector2(-120.f, 0.f));
    Steps(1);  // the drag moves the hero after this frame's step; the crash bullet follows next
    follow(20);
    EXPECT_LT(controller->RolePosition().x, x0 - 0.5f);

    // It rams a block at the hero's side, out of the shots' way.
    const Vector3 hero = controller->RolePosition();
    std::vector<GameObject*> block = Wall(hero.x + 1.1f, hero.z + 6.f, 1, 1);
    const float blockZ = block[0]->transform()->position().z;
    Steps(40);
    const auto& rammedBy = block[0]->GetComponent<HitRecorder>()->bullets;
    EXPECT_NE(std::find(rammedBy.begin(), rammedBy.end(), crash->gameObject()->id()),
              rammedBy.end());
    EXPECT_GT(block[0]->transform()->position().z, blockZ + 1.f);

    // When the sprint ends the crash bullet goes back to the pool.
    game.Seconds(sprint->duration());
    EXPECT_EQ(BulletTestAccess::crash(*controller), nullptr);
    EXPECT_FALSE(crash->gameObject()->activeSelf());
    EXPECT_TRUE(controller->IsPlaying());
}

TEST_F(BulletScenarioTest, BulletsAreReusedNeverDestroyedDuringARun) {
    int volleys = 0;
    controller->SetLoopProbe(
        [&](const char* step) { volleys += std::strcmp(step, "FireVolley") == 0; });
    game.Tap(Center());
    ASSERT_TRUE(controller->IsPlaying());
    // Short of a full bar: the sprint would load its own kinds.
    game.Seconds(1.5);  // the pool is warm: a life time's worth of volleys is in flight
    const size_t managed = cache().ManagedCount();
    std::vector<Engine::Ref<BulletObject>> pooled;
    for (BulletObject* b : AllBullets(game.runtime(), false)) {
        pooled.emplace_back(b);
    }
    ASSERT_EQ(pooled.size(), managed);
    const int volleysBefore = volleys;

    game.Seconds(4.0);
    ASSERT_TRUE(controller->IsPlaying());
    ASSERT_LT(controller->CurrentEnergy(), controller->MaxEnergy());
    // More volleys than bullets, and not one bullet made: they flew again and again.
    EXPECT_GT(volleys - volleysBefore, int(managed));
    EXPECT_EQ(cache().ManagedCount(), managed);
    EXPECT_EQ(AllBullets(game.runtime(), false).size(), managed);
    for (const auto& ref : pooled) {
        EXPECT_NE(ref.Get(), nullptr);
    }
    EXPECT_FALSE(Engine::Log::CapturedContains("is not managed", Engine::LogLevel::Error));

    // Leaving the run hands every bullet back.
    controller->StopAndClear();
    EXPECT_EQ(cache().WaitingCount(), managed);
    EXPECT_TRUE(AllBullets(game.runtime(), true).empty());
}

}  // namespace
