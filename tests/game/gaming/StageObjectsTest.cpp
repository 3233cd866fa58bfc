// The stage objects in the real game booted headless, with real physics: creatures and their
// hit-point events, bombs setting each other off, pick-ups routed to items, skills and buffs,
// the magnet, stage triggers, colour flashes, the obstacle counter and collector, and the
// hero failing on an obstacle. Objects are the game's own templates, placed on the track's
// road in front of the hero; runs start with a tap on the touch surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/HapticsService.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/configs/GameConfigs.h"
#include "game/configs/GameLayers.h"
#include "game/data/QuestActions.h"
#include "game/data/QuestConst.h"
#include "game/gaming/BulletObject.h"
#include "game/gaming/ColorOnCollision.h"
#include "game/gaming/CreatureBombObject.h"
#include "game/gaming/CreatureObject.h"
#include "game/gaming/EffectPool.h"
#include "game/gaming/GameController.h"
#include "game/gaming/PickableObject.h"
#include "game/gaming/Retinue.h"
#include "game/gaming/StageObjectSupport.h"
#include "game/settings/PlayerSettings.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempAssets.h"

namespace Quorvel::Tobrivanto::Gaming {

/// The controller's state these tests read.
class StageObjectsTestAccess {
public:
    static int32_t flyCreatures() { return GameController::mFlyCreatrue; }
    static bool InGate(const GameController& c, const Engine::GameObject* go) {
        return std::any_of(c.mCurrentGateObjects.begin(), c.mCurrentGateObjects.end(),
                           [go](const auto& ref) { return ref.Get() == go; });
    }
    static void SetState(GameController& c, eGameState s) { c.mGameState = s; }
};

}  // namespace Quorvel::Tobrivanto::Gaming

namespace {

using namespace Quorvel::Tobrivanto;
using namespace Quorvel::Tobrivanto::Gaming;
using Engine::GameObject;
using Engine::Ref;
using Engine::Vector3;

constexpr float kStep = 0.02f;
constexpr int kGold = 10000;

// Buff ids of the game's table.
constexpr int kRapidFire = 1;
constexpr int kInvincible = 6;
constexpr int kMagnet = 8;
constexpr int kFrenzy = 301;

// Counts the quest actions reported while it is installed.
class QuestRecorder : public IQuestActions {
public:
    QuestRecorder() { QuestActions::SetReceiver(this); }
    ~QuestRecorder() override { QuestActions::SetReceiver(nullptr); }
    void QuestChange(int32_t funcType, int64_t value, int32_t param) override {
        (void)param;
        QuestChange(funcType, int32_t(value));
    }
    void QuestChange(int32_t funcType, int32_t value) override {
        if (funcType == QuestConst::FUC_TYPE_BOOM) {
            booms += value;
        }
    }
    int booms = 0;
};

// Lets the booted game come up (the hero placed, the main window shown under its loading
// mask, so that a tap reaches the touch surface); the controller.
GameController* WaitForHero(TestSupport::GameHarness& game) {
    game.Seconds(0.5);
    GameController* c = GameController::instance();
    return c != nullptr && c->CurrentRole() != nullptr ? c : nullptr;
}

// A bullet part as the bullet kinds have them: attack, explosion, a fast sphere on `Bullet`.
BulletObject* Bullet(int32_t atk, float explosionPower, const Vector3& from,
                     const Vector3& velocity) {
    GameObject* go = GameObject::Create("Bullet");
    go->SetLayer(GameLayers::Bullet);
    go->transform()->SetPosition(from);
    go->AddComponent<Engine::SphereCollider>()->SetRadius(0.2f);
    auto* body = go->AddComponent<Engine::Rigidbody>();
    body->SetMass(200.f);
    body->SetUseGravity(false);
    body->SetCollisionDetectionMode(Engine::CollisionDetectionMode::ContinuousDynamic);
    body->SetVelocity(velocity);
    auto* bullet = go->AddComponent<BulletObject>();
    bullet->m_Atk = atk;
    bullet->m_ExplosionPower = explosionPower;
    bullet->m_ExplosionRadius = 2.f;
    return bullet;
}

class StageObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.booted());
        controller = WaitForHero(game);
        ASSERT_NE(controller, nullptr) << "the boot places the saved hero";
        // The track's plain road from behind the hero to well ahead of it.
        for (float z : {-40.f, 0.f, 40.f}) {
            Place("Piles/road", {0.f, 0.f, z});
        }
        controller->onObjectPick.Add(
            [this](int32_t id, int32_t amount) { picks.emplace_back(id, amount); });
        Step();
    }

    /// An instance of a template, registered with the gate like everything the game places.
    GameObject* Place(const std::string& path, const Vector3& at) {
        auto prefab = Engine::Resources::Load<Engine::Prefab>(path);
        EXPECT_TRUE(prefab) << path;
        if (!prefab) {
            return nullptr;
        }
        GameObject* go = Engine::Instantiate(*prefab, at, Engine::kIdentityRotation);
        controller->AddSceneItem(go);
        return go;
    }
    template <class T>
    T* PlaceWith(const std::string& path, const Vector3& at) {
        GameObject* go = Place(path, at);
        return go ? go->GetComponent<T>() : nullptr;
    }

    /// A frame of exactly one physics step.
    void Step(int n = 1) { game.Frames(n, kStep); }
    void StartRun() {
        const Engine::Vector2 screen = game.screenSize();
        game.Tap({screen.x / 2.f, screen.y / 4.f});
        ASSERT_EQ(controller->GameState(), eGameState::Playing);
    }
    TestSupport::GameHarness game;
    GameController* controller = nullptr;
    std::vector<std::pair<int32_t, int32_t>> picks;
};

// Five hit points and events at 4, 2 and 0, listed in that order; each event summons a marker
// and shows an appearance of its own.
const char* kThresholdCreature = R"({"name": "Thresholds", "layer": "Creature",
  "components": [
    {"type": "CreatureObject", "m_HP": 5, "m_BaseAppearance": "Looks/Base", "m_LifeEvents": [
      {"hp": 4, "summon": "Test/mark4", "appearance": "Looks/A4"},
      {"hp": 2, "summon": "Test/mark2", "appearance": "Looks/A2"},
      {"hp": 0, "summon": "Test/mark0", "appearance": "Looks/A0"}]},
    {"type": "BoxCollider"}],
  "children": [
    {"name": "Looks", "children": [{"name": "Base"}, {"name": "A4", "active": false},
      {"name": "A2", "active": false}, {"name": "A0", "active": false}]},
    {"name": "HP", "components": [{"type": "TextMesh"}]}]})";

std::string Marker(const std::string& name) {
    return R"({"name": ")" + name + R"(", "children": [{"name": "Inside"}]})";
}

TEST(StageCreatureTest, AHitPastSeveralThresholdsFiresThemFromTheLastEventAndShowsWhatIsLeft) {
    TestSupport::TempAssets assets;
    assets.Write("Test/thresholds.json", kThresholdCreature);
    for (const char* m : {"mark4", "mark2", "mark0"}) {
        assets.Write(std::string("Test/") + m + ".json", Marker(m));
    }
    TestSupport::GameHarness game;
    ASSERT_TRUE(game.booted());
    game.Frames(2);
    auto prefab = Engine::Resources::Load<Engine::Prefab>("Test/thresholds");
    ASSERT_TRUE(prefab);
    // Inside a piece, as the stage places creatures: summons join the creature's parent.
    GameObject* holder = GameObject::Create("Holder");
    GameObject* go = Engine::Instantiate(*prefab, {0.f, 0.5f, 30.f}, Engine::kIdentityRotation,
                                         holder->transform());
    auto* creature = go->GetComponent<CreatureObject>();
    ASSERT_NE(creature, nullptr);
    EXPECT_EQ(creature->HP(), 5);
    EXPECT_EQ(creature->hpText()->text(), "5");

    // A bullet of attack 3 flies into it.
    Bullet(3, 0.f, {0.f, 0.5f, 25.f}, {0.f, 0.f, 60.f});
    for (int i = 0; i < 30 && creature->HP() == 5; ++i) {
        game.Frames(1, 0.02);
    }
    EXPECT_EQ(creature->HP(), 2);
    // The event at 2 fired, then the one at 4; the one at 0 did not.
    std::vector<std::string> summoned;
    for (size_t i = 0; i < holder->childCount(); ++i) {
        summoned.push_back(holder->child(i)->name());
    }
    EXPECT_EQ(summoned, (std::vector<std::string>{"Thresholds", "mark2", "mark4"}));
    EXPECT_EQ(creature->currentAppearance()->name(), "A4");
    EXPECT_TRUE(creature->currentAppearance()->activeSelf());
    EXPECT_FALSE(go->transform()->Find("Looks/A2")->gameObject()->activeSelf());
    EXPECT_FALSE(go->transform()->Find("Looks/Base")->gameObject()->activeSelf());
    EXPECT_EQ(creature->hpText()->text(), "2");

    // An event showing the look already shown keeps it shown.
    creature->m_LifeEvents.push_back({1, nullptr, creature->currentAppearance(), nullptr});
    creature->Hurt(1);
    EXPECT_EQ(creature->currentAppearance()->name(), "A4");
    EXPECT_TRUE(creature->currentAppearance()->activeSelf());
    // Nothing for no damage; a dead creature takes no more.
    creature->Hurt(0);
    EXPECT_EQ(creature->HP(), 1);
    const uint64_t haptics = Engine::PlatformServices::Haptics().callCount();
    creature->Hurt(5);
    EXPECT_EQ(creature->HP(), -4);
    EXPECT_EQ(holder->child(holder->childCount() - 1)->name(), "mark0");
    creature->Hurt(5);
    EXPECT_EQ(creature->HP(), -4);
    // Its death played one light impact, and the creature is gone at the end of the frame.
    EXPECT_EQ(Engine::PlatformServices::Haptics().callCount(), haptics + 1);
    EXPECT_EQ(Engine::PlatformServices::Haptics().calls().back().kind,
              int32_t(Engine::HapticKind::LightImpact));
    const Ref<GameObject> gone(go);
    game.Frames(1);
    EXPECT_FALSE(gone);
    // resetHP (the "hbg" arguments) shows the new hit points, except 0.
    GameObject* again = Engine::Instantiate(*prefab, {0.f, 0.5f, 30.f}, Engine::kIdentityRotation);
    auto* fresh = again->GetComponent<CreatureObject>();
    fresh->resetHP(7);
    EXPECT_EQ(fresh->HP(), 7);
    EXPECT_EQ(fresh->hpText()->text(), "7");
    fresh->resetHP(0);
    EXPECT_EQ(fresh->HP(), 0);
    EXPECT_EQ(fresh->hpText()->text(), "7");
}

TEST_F(StageObjectsTest, AnExplodingBulletHurtsACreatureThroughItsExplosionOnly) {
    auto* imp = PlaceWith<CreatureObject>("Stage/Creatures/imp", {0.f, 0.f, 30.f});
    ASSERT_NE(imp, nullptr);
    imp->resetHP(20);
    Bullet(4, 100.f, {0.f, 0.8f, 24.f}, {0.f, 0.f, 60.f});
    Step(20);
    EXPECT_EQ(imp->HP(), 16) << "once, by the explosion, for its one collider";
}

TEST_F(StageObjectsTest, APiggyBankCracksIntoAFewCoinsAndBurstsIntoARingThatJoinsTheStage) {
    GameObject* stand = GameObject::Create("Piece");
    controller->AddSceneItem(stand);
    auto prefab = Engine::Resources::Load<Engine::Prefab>("Stage/Creatures/piggy");
    ASSERT_TRUE(prefab);
    GameObject* go = Engine::Instantiate(*prefab, {2.f, 0.f, 30.f}, Engine::kIdentityRotation,
                                         stand->transform());
    auto* piggy = go->GetComponent<CreatureObject>();
    ASSERT_NE(piggy, nullptr);
    const int hp = piggy->HP();
    ASSERT_GE(hp, 3);

    auto coins = [] {
        std::vector<PickableObject*> all;
        Engine::Scene& scene = Engine::Runtime::Get().scenes().activeScene();
        for (size_t i = 0; i < scene.rootCount(); ++i) {
            scene.root(i)->GetComponentsInChildren(false, all);
        }
        return all;
    };
    const size_t before = coins().size();
    piggy->Hurt(hp - 2);  // cracked: a few coins spill
    const size_t spilled = coins().size() - before;
    EXPECT_GT(spilled, 0u);
    EXPECT_NE(piggy->currentAppearance()->name(), "Base");
    piggy->Hurt(2);  // broken
    Step();
    const std::vector<PickableObject*> all = coins();
    EXPECT_GT(all.size(), before + spilled);
    for (PickableObject* coin : all) {
        // Every coin stands on its own at the top of the scene, where the piggy stood, and
        // goes with the gate.
        EXPECT_EQ(coin->transform()->parent(), nullptr);
        EXPECT_EQ(coin->m_ItemId, kGold);
        EXPECT_TRUE(StageObjectsTestAccess::InGate(*controller, coin->gameObject()));
        EXPECT_LT(glm::distance(coin->transform()->position(), Vector3(2.f, 0.f, 30.f)), 2.5f);
    }
    // What is left of the summon (its puff) stays under the piece.
    EXPECT_GE(stand->childCount(), 1u);
}

TEST_F(StageObjectsTest, ABombSetsOffAnotherWithItsOwnListAndNeitherHurtsItself) {
    QuestRecorder quests;
    // Bomb A, bomb B 2 units to its right; a sturdy creature between them (in both radii)
    // and one to A's left that only A reaches, placed after B so that it comes after B in
    // A's list; a block beside A to be thrown.
    auto* a = PlaceWith<CreatureBombObject>("Stage/Creatures/bomb", {0.f, 0.f, 30.f});
    auto* b = PlaceWith<CreatureBombObject>("Stage/Creatures/bomb", {2.f, 0.f, 30.f});
    auto* both = PlaceWith<CreatureObject>("Stage/Creatures/brute", {1.f, 0.f, 31.f});
    auto* onlyA = PlaceWith<CreatureObject>("Stage/Creatures/brute", {-3.f, 0.f, 30.f});
    GameObject* block = Place("Stage/Blocks/block", {-1.2f, 0.5f, 30.f});
    ASSERT_TRUE(a && b && both && onlyA && block);
    ASSERT_GT(a->m_ExplosionRadius, 3.f);
    ASSERT_LT(a->m_ExplosionRadius, 5.f);  // -3 is in A's reach, 5 from B is not
    both->resetHP(250);
    onlyA->resetHP(250);
    Step(30);  // the block settles
    ASSERT_LT(glm::length(block->GetComponent<Engine::Rigidbody>()->velocity()), 0.1f);

    a->Hurt(1);
    EXPECT_EQ(a->HP(), 0);
    EXPECT_EQ(b->HP(), 1 - a->m_Atk) << "A set B off";
    EXPECT_EQ(both->HP(), 250 - a->m_Atk - b->m_Atk) << "hurt by each explosion";
    EXPECT_EQ(onlyA->HP(), 250 - a->m_Atk) << "A went on with its own list after B";
    EXPECT_EQ(quests.booms, 2);
    const Ref<GameObject> bombA(a->gameObject()), bombB(b->gameObject());
    Step();
    const Vector3 v = block->GetComponent<Engine::Rigidbody>()->velocity();
    EXPECT_LT(v.x, -1.f) << "thrown away from A";
    EXPECT_FALSE(bombA);
    EXPECT_FALSE(bombB);
}

TEST_F(StageObjectsTest, PickUpsGoToTheRunsItemsTheSkillAndTheBuffs) {
    // Ahead of the hero on its line: a coin, a rapid-fire buff, the frenzy skill, a coin row.
    Place("Stage/Pickups/coin", {0.f, 0.f, 3.f});
    Place("Stage/Pickups/buff_rapid_fire", {0.f, 0.f, 6.f});
    Place("Stage/Pickups/skill_frenzy", {0.f, 0.f, 9.f});
    Place("Stage/Pickups/coin_row", {0.f, 0.f, 12.f});
    // Off the hero's line: never picked.
    Place("Stage/Pickups/coin", {3.f, 0.f, 5.f});
    StartRun();
    game.Seconds(2.5, kStep);

    EXPECT_EQ(controller->GetPickedAmount(kGold), 6);
    EXPECT_EQ(picks.size(), 6u);
    EXPECT_EQ(picks.front(), std::make_pair(kGold, 1));
    const auto* rapid = GameConfigs::instance().BuffData().Get(kRapidFire);
    EXPECT_EQ(controller->BulletIntervalStatus().text(), rapid->name());
    const auto* frenzy = GameConfigs::instance().SkillData().Get(kFrenzy);
    EXPECT_EQ(controller->SkillStatus().text(), frenzy->name());
    EXPECT_GT(controller->SkillStatus().timeleft(), 0.f);
}

TEST_F(StageObjectsTest, ItemsAreCountedPerRunAndUnknownOnesAreRefused) {
    controller->PickItem(kGold, 3, true);
    controller->PickItem(kGold, 3, true);
    controller->PickItem(10001, 2, false);
    EXPECT_EQ(controller->GetPickedAmount(kGold), 6);
    EXPECT_EQ(controller->GetPickedAmount(10001), 2);
    EXPECT_EQ(picks, (std::vector<std::pair<int32_t, int32_t>>{{kGold, 3}, {kGold, 3}}));

    controller->PickObject(ePickableObjectType::Item, 424242, 5);
    EXPECT_TRUE(Engine::Log::CapturedContains("Fail to get item data of '424242' !",
                                              Engine::LogLevel::Error));
    EXPECT_EQ(controller->GetPickedAmount(424242), 0);
    EXPECT_EQ(picks.size(), 2u);
    // Skills and buffs the tables do not know are consumed with nothing applied.
    controller->PickObject(ePickableObjectType::Buff, 424242, 1);
    controller->PickObject(ePickableObjectType::Skill, 424242, 1);
    EXPECT_FALSE(controller->MagneticStatus().text().has_value());
    EXPECT_FALSE(controller->SkillStatus().text().has_value());
}

TEST_F(StageObjectsTest, OnlyTheLayersAPickUpAllowsPickIt) {
    // Bullets pass through a coin meant for the hero; one that allows bullets is shot down.
    auto* heroOnly = PlaceWith<PickableObject>("Stage/Pickups/coin", {-2.f, 0.f, 20.f});
    auto* shootable = PlaceWith<PickableObject>("Stage/Pickups/coin", {2.f, 0.f, 20.f});
    ASSERT_TRUE(heroOnly && shootable);
    shootable->m_BulletPick = true;
    const Ref<GameObject> kept(heroOnly->gameObject()), shot(shootable->gameObject());
    Bullet(0, 0.f, {-2.f, 0.8f, 10.f}, {0.f, 0.f, 60.f});
    Bullet(0, 0.f, {2.f, 0.8f, 10.f}, {0.f, 0.f, 60.f});
    Step(20);
    EXPECT_TRUE(kept);
    EXPECT_FALSE(heroOnly->picked());
    EXPECT_FALSE(shot);
    EXPECT_EQ(controller->GetPickedAmount(kGold), 1);
}

TEST_F(StageObjectsTest, AMagneticHeroPullsCoinsInAndTheLastStepLandsExactlyOnIt) {
    const Vector3 hero = controller->RolePosition();
    // Without the magnet nothing moves, and the magnet's clock does not run.
    auto* near = PlaceWith<PickableObject>("Stage/Pickups/coin", hero + Vector3(0.1f, 0.f, 0.f));
    auto* far = PlaceWith<PickableObject>("Stage/Pickups/coin", hero + Vector3(3.f, 0.f, 4.f));
    auto* still = PlaceWith<PickableObject>("Stage/Pickups/coin", hero + Vector3(-3.f, 0.f, 2.f));
    ASSERT_TRUE(near && far && still);
    near->m_RolePick = false;  // stays where it lands, so the landing can be seen
    near->m_PursueDelay = 0.f;
    near->m_MinPursueSpeed = 10.f;
    still->m_MaxPursueSpeed = 0.f;  // flying switched off
    const Vector3 stillAt = still->transform()->position();
    Step(5);
    EXPECT_EQ(near->magnetTime(), 0.f);
    EXPECT_EQ(near->transform()->position(), hero + Vector3(0.1f, 0.f, 0.f));

    controller->PickObject(ePickableObjectType::Buff, kMagnet, 0);
    ASSERT_TRUE(controller->IsMagnetic());
    Step();
    // 0.1 units away at 10 units/s over 0.02 s: exactly onto the hero, not past it.
    EXPECT_EQ(near->transform()->position(), hero);
    Step(3);
    EXPECT_EQ(near->transform()->position(), hero);

    // The far coin waits out its delay, flies in and is picked by the hero's own contact.
    const Ref<GameObject> farCoin(far->gameObject());
    Step(25);
    EXPECT_TRUE(farCoin) << "still waiting at 0.5 s";
    EXPECT_EQ(far->transform()->position(), hero + Vector3(3.f, 0.f, 4.f));
    Step(40);
    EXPECT_FALSE(farCoin);
    EXPECT_EQ(controller->GetPickedAmount(kGold), 1);
    EXPECT_EQ(still->transform()->position(), stillAt);
}

TEST_F(StageObjectsTest, TheHeroCrossingAStageTriggerWakesItsPartsAndAFollowerDoesNot) {
    GameObject* piece = Place("Piles/trigger_walls", {0.f, 0.f, 4.f});
    ASSERT_NE(piece, nullptr);
    Engine::Transform* objects = piece->transform()->Find("Objects");
    GameObject* ambush = objects->Find("Ambush")->gameObject();
    auto* door = objects->Find("DoorL")->gameObject()->GetComponent<Engine::Animation>();
    const Vector3 trigger = objects->Find("Trigger")->position();
    EXPECT_FALSE(ambush->activeSelf());

    // Something on the hero's layer that is not the hero (a follower) crosses the line.
    GameObject* follower = GameObject::Create("Follower");
    follower->SetLayer(GameLayers::Role);
    follower->transform()->SetPosition(trigger - Vector3(0.f, 0.5f, 2.f));
    auto* sensor = follower->AddComponent<Engine::SphereCollider>();
    sensor->SetIsTrigger(true);
    follower->AddComponent<Engine::Rigidbody>()->SetIsKinematic(true);
    Step();
    follower->transform()->SetPosition(trigger - Vector3(0.f, 0.5f, 0.f));
    Step(2);
    EXPECT_FALSE(ambush->activeSelf());
    EXPECT_FALSE(door->isPlaying());

    StartRun();
    game.Seconds(1.5, kStep);
    EXPECT_GT(controller->RolePosition().z, trigger.z);
    EXPECT_TRUE(ambush->activeSelf());
    EXPECT_TRUE(door->isPlaying() || door->transform()->localPosition().x > -4.f);
}

// A warden keeps three followers and lets one go at each change of its look, the last when it
// dies, so every blow that takes it past a threshold frees one more.
TEST_F(StageObjectsTest, AWardenFreesItsFollowersOneAtEachThreshold) {
    GameObject* go = Place("Stage/Creatures/warden", {0.f, 0.f, 30.f});
    ASSERT_NE(go, nullptr);
    Step();
    auto* warden = go->GetComponent<CreatureObject>();
    ASSERT_NE(warden, nullptr);
    std::vector<Retinue*> followers;
    go->GetComponentsInChildren(true, followers);
    ASSERT_EQ(followers.size(), 3u);
    auto freed = [&] {
        return std::count_if(followers.begin(), followers.end(), [](Retinue* r) {
            return r->rigidbody() != nullptr && !r->rigidbody()->isKinematic();
        });
    };
    EXPECT_EQ(freed(), 0);
    const int hp = warden->HP();
    const int third = hp / 3;
    warden->Hurt(1);
    EXPECT_EQ(freed(), 0) << "above its first threshold";
    warden->Hurt(third - 1);
    EXPECT_EQ(freed(), 1);
    warden->Hurt(third);
    EXPECT_EQ(freed(), 2);
    warden->Hurt(hp);
    EXPECT_EQ(freed(), 3);
}

TEST_F(StageObjectsTest, BulletHitsFlashATileWhiteAndLeaveItInTheNextColourOfItsCycle) {
    GameObject* tile = Place("Stage/Blocks/tile", {0.f, 0.5f, 20.f});
    ASSERT_NE(tile, nullptr);
    // Held in place, so that every shot finds it.
    tile->GetComponent<Engine::Rigidbody>()->SetIsKinematic(true);
    auto* flash = tile->GetComponent<ColorOnCollision>();
    ASSERT_NE(flash, nullptr);
    ASSERT_GE(flash->m_Colors.size(), 2u);
    auto* renderer = tile->GetComponent<Engine::Renderer>();
    const auto shared = Engine::Resources::Load<Engine::Material>("Materials/stage_tile");
    const Engine::Color sharedColor = shared->GetColor("_Color");
    Step(10);
    EXPECT_EQ(flash->colorIndex(), -1);

    auto hit = [&] {
        Bullet(0, 0.f, tile->transform()->position() - Vector3(0.f, 0.f, 3.f), {0.f, 0.f, 60.f});
        for (int i = 0; i < 10 && renderer->material()->GetColor("_Color") != Engine::Colors::white;
             ++i) {
            Step();
        }
    };
    hit();
    EXPECT_EQ(flash->colorIndex(), 0);
    EXPECT_EQ(renderer->material()->GetColor("_Color"), flash->m_ColorHitted);
    game.Seconds(0.15, kStep);
    EXPECT_EQ(renderer->material()->GetColor("_Color"), flash->m_Colors[0]);
    hit();
    game.Seconds(0.15, kStep);
    EXPECT_EQ(flash->colorIndex(), 1);
    EXPECT_EQ(renderer->material()->GetColor("_Color"), flash->m_Colors[1]);
    // The tile's own copy changed; the material the tiles share did not.
    EXPECT_NE(renderer->material(), shared);
    EXPECT_EQ(shared->GetColor("_Color"), sharedColor);
    // Gone with a flash still pending: its timer never calls into it.
    hit();
    Engine::DestroyImmediate(tile);
    game.Seconds(0.2, kStep);
}

TEST_F(StageObjectsTest, WithReducedMotionAHitTileTakesItsNextColourWithoutTheFlash) {
    PlayerSettings::SetReducedMotion(true);
    GameObject* tile = Place("Stage/Blocks/tile", {0.f, 0.5f, 20.f});
    ASSERT_NE(tile, nullptr);
    tile->GetComponent<Engine::Rigidbody>()->SetIsKinematic(true);
    auto* flash = tile->GetComponent<ColorOnCollision>();
    auto* renderer = tile->GetComponent<Engine::Renderer>();
    Step(10);
    Bullet(0, 0.f, tile->transform()->position() - Vector3(0.f, 0.f, 3.f), {0.f, 0.f, 60.f});
    bool white = false;
    for (int i = 0; i < 20 && flash->colorIndex() < 0; ++i) {
        Step();
    }
    for (int i = 0; i < 10; ++i) {
        white = white || renderer->material()->GetColor("_Color") == flash->m_ColorHitted;
        Step();
    }
    EXPECT_FALSE(white);
    EXPECT_EQ(flash->colorIndex(), 0);
    EXPECT_EQ(renderer->material()->GetColor("_Color"), flash->m_Colors[0]);
    PlayerSettings::SetReducedMotion(false);
}

TEST_F(StageObjectsTest, BlocksFallingOffTheTrackAreCountedOnceAndWhatTheHeroPassedGoes) {
    const int32_t before = StageObjectsTestAccess::flyCreatures();
    // Beside the road, over the drop: a block and a crate fall through the counter sheet.
    GameObject* block = Place("Stage/Blocks/block", {7.f, 1.f, 2.f});
    GameObject* crate = Place("Stage/Blocks/crate", {-7.f, 1.f, 2.f});
    GameObject* resting = Place("Stage/Blocks/block", {2.f, 0.5f, 2.f});
    // One the collector has already scheduled for removal still counts when it falls first.
    GameObject* scheduled = Place("Stage/Blocks/block", {9.f, 1.f, 4.f});
    Engine::Destroy(scheduled, 3.f);
    const Ref<GameObject> fell(block), fellToo(crate), stays(resting), leaving(scheduled);
    game.Seconds(1.5, kStep);
    EXPECT_EQ(StageObjectsTestAccess::flyCreatures(), before + 3);
    EXPECT_TRUE(fell) << "removed only 5 s after it fell";
    game.Seconds(2.0, kStep);
    EXPECT_FALSE(leaving) << "its own earlier removal stands";
    game.Seconds(3.0, kStep);
    EXPECT_FALSE(fell);
    EXPECT_FALSE(fellToo);
    EXPECT_TRUE(stays);
    EXPECT_EQ(StageObjectsTestAccess::flyCreatures(), before + 3);

    // The collector ten units behind the hero removes what the run left behind, soon after.
    GameObject* coin = Place("Stage/Pickups/coin", {3.f, 0.f, 6.f});
    GameObject* imp = Place("Stage/Creatures/imp", {-3.f, 0.f, 6.f});
    const Ref<GameObject> passedCoin(coin), passedImp(imp), passedBlock(resting);
    StartRun();
    game.Seconds(1.1, kStep);
    ASSERT_LT(controller->RolePosition().z - 10.f, 1.f) << "the collector has not reached them";
    EXPECT_TRUE(passedCoin && passedImp && passedBlock);
    game.Seconds(1.9, kStep);
    ASSERT_GT(controller->RolePosition().z - 10.5f, 6.f);
    EXPECT_FALSE(passedCoin);
    EXPECT_FALSE(passedImp);
    EXPECT_FALSE(passedBlock);
}

TEST(StageFailTest, RunningIntoABlockFailsTheRunUnlessTheHeroIsProtected) {
    struct Case {
        const char* what;
        const char* obstacle;
        float y;   // of the template's origin
        int buff;  // applied before the run, 0 for none
        bool fails;
    };
    // Just ahead of the hero: it touches them before its first volley (0.25 s) could knock
    // them away.
    const Case cases[] = {
        {"a block", "Stage/Blocks/block", 0.5f, 0, true},
        {"a creature", "Stage/Creatures/imp", 0.f, 0, true},
        {"a safe crate", "Stage/Blocks/crate", 0.5f, 0, false},
        {"a block while invincible", "Stage/Blocks/block", 0.5f, kInvincible, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::GameHarness game;
        ASSERT_TRUE(game.booted());
        GameController* controller = WaitForHero(game);
        ASSERT_NE(controller, nullptr);
        for (float z : {-40.f, 0.f}) {
            GameObject* road =
                Engine::Instantiate(*Engine::Resources::Load<Engine::Prefab>("Piles/road"),
                                    {0.f, 0.f, z}, Engine::kIdentityRotation);
            controller->AddSceneItem(road);
        }
        GameObject* obstacle =
            Engine::Instantiate(*Engine::Resources::Load<Engine::Prefab>(c.obstacle),
                                {0.f, c.y, 1.1f}, Engine::kIdentityRotation);
        controller->AddSceneItem(obstacle);
        int failPaths = 0;
        controller->SetLoopProbe(
            [&](const char* step) { failPaths += std::string(step) == "FailRun"; });
        if (c.buff != 0) {
            controller->PickObject(ePickableObjectType::Buff, c.buff, 0);
        }
        game.Frames(1);
        const Engine::Vector2 screen = game.screenSize();
        game.Tap({screen.x / 2.f, screen.y / 4.f});
        game.Seconds(0.5, kStep);
        EXPECT_EQ(failPaths, c.fails ? 1 : 0);
        if (c.fails) {
            EXPECT_NE(controller->GameState(), eGameState::Playing);
        } else {
            EXPECT_GT(controller->RolePosition().z, 1.1f) << "the hero got there";
        }
        controller->SetLoopProbe({});
    }
}

// Effects are pooled: one whose time is up is put away, not destroyed, and the next spawn of
// the same template brings it back where it is asked for, replaying exactly as a new one.
TEST(StageEffectTest, AnEffectWhoseTimeIsUpIsTakenBackAndReplaysLikeANewOne) {
    TestSupport::GameHarness game;
    ASSERT_TRUE(game.booted());
    game.Seconds(0.5);
    const auto fx = Engine::Resources::Load<Engine::Prefab>("Effect/coin_pick");
    ASSERT_TRUE(fx);
    // Each particle's place about the effect after six frames.
    const auto burst = [&game](GameObject* go) {
        game.Frames(6);
        std::vector<Vector3> out;
        std::vector<Engine::ParticleSystem*> systems;
        go->GetComponentsInChildren(false, systems);
        for (const Engine::ParticleSystem* ps : systems) {
            for (const Engine::Particle& p : ps->particles()) {
                out.push_back(p.position - go->transform()->position());
            }
        }
        return out;
    };
    const size_t before = EffectPool::Size();
    GameObject* first = SpawnEffect(*fx, {0.f, 0.f, 10.f}, Engine::kIdentityRotation, false);
    ASSERT_NE(first, nullptr);
    const Ref<GameObject> kept(first);
    const std::vector<Vector3> fresh = burst(first);
    ASSERT_FALSE(fresh.empty());
    game.Seconds(kStageEffectLifetime);
    ASSERT_NE(kept.Get(), nullptr) << "put away, not destroyed";
    EXPECT_FALSE(first->activeSelf());

    GameObject* again = SpawnEffect(*fx, {3.f, 0.f, 20.f}, Engine::kIdentityRotation, false);
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->activeInHierarchy());
    EXPECT_EQ(again->transform()->position(), Vector3(3.f, 0.f, 20.f));
    const std::vector<Vector3> reused = burst(again);
    ASSERT_EQ(reused.size(), fresh.size());
    for (size_t i = 0; i < fresh.size(); ++i) {
        EXPECT_NEAR(glm::distance(reused[i], fresh[i]), 0.f, 1e-4f) << i;
    }
    // While it plays, another spawn needs an instance of its own.
    GameObject* second = SpawnEffect(*fx, {0.f, 0.f, 30.f}, Engine::kIdentityRotation, false);
    EXPECT_NE(second, first);
    EXPECT_EQ(EffectPool::Size(), before + 2);
    // One destroyed (with its scene, say) is never handed out again.
    Engine::Destroy(first);
    game.Seconds(kStageEffectLifetime + 0.1);
    EXPECT_EQ(EffectPool::Size(), before + 1);
    EXPECT_EQ(SpawnEffect(*fx, {0.f, 0.f, 40.f}, Engine::kIdentityRotation, false), second);
}

}  // namespace
