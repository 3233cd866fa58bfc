// The stage objects' content through the game's loaders and physics: what each class expects
// of its object, a pick-up for every buff and timed skill, creatures' life events, the
// pieces built from them, and block masses that put bullet hits inside the impulse range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/configs/GameConfigs.h"
#include "game/configs/GameLayers.h"
#include "game/gaming/CreatureBombObject.h"
#include "game/gaming/CreatureObject.h"
#include "game/gaming/GameStage.h"
#include "game/gaming/PickableObject.h"
#include "game/gaming/TriggerObject.h"
#include "tests/support/GameHarness.h"

namespace {

using namespace Quorvel::Tobrivanto;
using namespace Quorvel::Tobrivanto::Gaming;
using Engine::GameObject;
using Engine::Vector3;

// The range of squared impulses over which a block hit's energy and haptic grow.
constexpr float kMinImpulseSqr = 4e7f;
// Squares are compared so that no root has to be taken: 6e8 stands for an impulse of about 24,495
// N·s. A 400 kg bullet at 60 units/s carries 24,000, or 5.76e8 squared, just under this limit.
constexpr float kMaxImpulseSqr = 6e8f;
constexpr float kLightHapticSqr = 7e7f;

// Lists a folder's templates under the names the resource loader takes. An empty folder gives an
// empty list, and a loop over it checks nothing, which is why the tests below end by requiring a
// minimum count.
std::vector<std::string> Templates(const std::string& folder) {
    std::vector<std::string> out;
    for (const std::string& file : Engine::FileSystem::ListAssets(folder, ".json")) {
        // Cuts the five characters of ".json", so "Stage/Blocks/block.json" becomes
        // "Stage/Blocks/block".
        out.push_back(file.substr(0, file.size() - 5));
    }
    return out;
}

// Leaves out the pieces under Piles, which are built from these templates. Tests that need them
// add or walk that folder themselves.
std::vector<std::string> StageTemplates() {
    std::vector<std::string> all;
    for (const char* folder : {"Stage/Blocks", "Stage/Creatures", "Stage/Pickups"}) {
        const auto some = Templates(folder);
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}

// A world with the game's component types, physics and subsystems, without scene Main.
class StageContentTest : public ::testing::Test {
protected:
    // A missing template is recorded as a failure and gives null, because a fatal assertion cannot
    // be used in a function that returns a value. Callers that go on to use the object must check
    // it first.
    GameObject* Place(const std::string& path, const Vector3& at) {
        auto prefab = Engine::Resources::Load<Engine::Prefab>(path);
        EXPECT_TRUE(prefab) << path;
        return prefab ? Engine::Instantiate(*prefab, at, Engine::kIdentityRotation) : nullptr;
    }
    // Advances in steps of 0.02 s, so 0.1 s is five steps.
    void Seconds(double s) { game.Seconds(s, 0.02); }

    // Belongs to the fixture, so each test starts with a harness of its own and sees no objects
    // from another test.
    TestSupport::GameHarness game{{.boot = false}};
};

// Every object carrying a stage-object class meets that class's expectations of its own
// colliders: trigger or solid, and the layer.
template <class T>
void CheckRestriction(const GameObject& root, const std::string& path, int& checked) {
    // The rule comes from T::kRestrict, the type named in the call, not from the class of the
    // object found. Nothing is checked when the tree holds no such part.
    std::vector<T*> parts;
    root.GetComponentsInChildren(true, parts);
    for (const T* part : parts) {
        const GameObject* go = part->gameObject();
        SCOPED_TRACE(path + ": " + go->HierarchyPath());
        // Added up across calls by the caller, which can then tell a pass from a run that found
        // nothing to check.
        ++checked;
        EXPECT_TRUE(T::kRestrict.AllowsLayer(go->layer())) << "layer " << go->layer();
        std::vector<Engine::Collider*> colliders;
        go->GetComponents(colliders);
        // Without a collider the loop below would pass with nothing looked at. This failure leaves
        // only this helper; the test goes on with its next call.
        ASSERT_FALSE(colliders.empty());
        for (const Engine::Collider* c : colliders) {
            // A restriction with neither of these two values accepts both kinds of collider.
            if (T::kRestrict.trigger == eTriggerRestrict::IsTrigger) {
                EXPECT_TRUE(c->isTrigger());
            } else if (T::kRestrict.trigger == eTriggerRestrict::NotTrigger) {
                EXPECT_FALSE(c->isTrigger());
            }
        }
    }
}

// Reads the templates themselves without placing them, so no physics step runs here.
TEST_F(StageContentTest, EveryStageObjectSitsOnTheLayerAndColliderItsClassExpects) {
    int checked = 0;
    std::vector<std::string> all = StageTemplates();
    for (const std::string& piece : Templates("Piles")) {
        all.push_back(piece);
    }
    for (const std::string& path : all) {
        auto prefab = Engine::Resources::Load<Engine::Prefab>(path);
        ASSERT_TRUE(prefab) << path;
        CheckRestriction<CreatureBase>(*prefab->root(), path, checked);
        CheckRestriction<PickableObject>(*prefab->root(), path, checked);
        CheckRestriction<TriggerObject>(*prefab->root(), path, checked);
        // Blocks: 1 m cubes on an obstacle layer with dynamic bodies.
        std::vector<Engine::Rigidbody*> bodies;
        prefab->root()->GetComponentsInChildren(true, bodies);
        for (const Engine::Rigidbody* body : bodies) {
            const int layer = body->gameObject()->layer();
            // Kinematic bodies are exempt from the layer and mass rules, since hits do not push
            // them. Any body that can be pushed must be an obstacle of 300 kg or more, heavier
            // than the 200 kg bullet used further down.
            if (!body->isKinematic()) {
                EXPECT_TRUE(layer == GameLayers::Obstacle || layer == GameLayers::SafeObstacle)
                    << path << ": " << body->gameObject()->HierarchyPath();
                EXPECT_GE(body->mass(), 300.f) << path;
            }
        }
    }
    EXPECT_GT(checked, 20);
}

TEST_F(StageContentTest, EveryBuffAndTimedSkillHasAPickUpAndItemPickUpsNameRealItems) {
    const GameConfigs& configs = GameConfigs::instance();
    // Counts pick-ups by kind and id together, as a buff and a skill may share a number. Looking
    // up a missing key adds it with 0, so an absent pick-up reads as a count of 0.
    std::map<std::pair<ePickableObjectType, int32_t>, int> found;
    for (const std::string& path : StageTemplates()) {
        auto prefab = Engine::Resources::Load<Engine::Prefab>(path);
        ASSERT_TRUE(prefab) << path;
        std::vector<PickableObject*> picks;
        prefab->root()->GetComponentsInChildren(true, picks);
        for (const PickableObject* p : picks) {
            ++found[{p->m_Type, p->m_ItemId}];
            if (p->m_Type == ePickableObjectType::Item) {
                EXPECT_NE(configs.ItemData().Get(p->m_ItemId), nullptr) << path;
                EXPECT_GT(p->m_Amount, 0) << path;
                // Gold comes to a magnetic hero.
                EXPECT_GE(p->m_MaxPursueSpeed, p->m_MinPursueSpeed) << path;
                // A top speed of 0 switches off the flight towards a magnetic hero.
                EXPECT_GT(p->m_MaxPursueSpeed, 0.f) << path;
            }
            EXPECT_TRUE(p->m_RolePick) << path;
            EXPECT_TRUE(p->m_Effect) << path;
        }
    }
    std::set<int> types;
    for (const auto& buff : configs.BuffData().items()) {
        // Exactly one: a second template with the same buff fails just as a missing one does. The
        // inner parentheses keep the comma within the braces from splitting the macro's arguments.
        EXPECT_EQ((found[{ePickableObjectType::Buff, buff.id()}]), 1) << "buff " << buff.id();
        types.insert(int(buff.type()));
    }
    // The set drops repeats, so the sizes agree only if no two buffs share a type. Three buffs of
    // types 1, 2 and 2 would give 2 against 3.
    EXPECT_EQ(types.size(), configs.BuffData().items().size()) << "one buff per type";
    for (const auto& skill : configs.SkillData().items()) {
        // Skills with no duration need no pick-up and are passed over.
        if (skill.duration() > 0.f) {
            EXPECT_EQ((found[{ePickableObjectType::Skill, skill.id()}]), 1)
                << "skill " << skill.id();
        }
    }
    // Only a minimum here, since gold may lie in several templates, such as the single coin and
    // the coin row.
    EXPECT_GT((found[{ePickableObjectType::Item, 10000}]), 0) << "gold";
}

TEST_F(StageContentTest, CreaturesListTheirThresholdsFromTheLowestAndShowTheirHitPoints) {
    int creatures = 0;
    for (const std::string& path : Templates("Stage/Creatures")) {
        SCOPED_TRACE(path);
        // No frame runs between placing and the checks, so the hit points and their text must be
        // ready as soon as the template is instantiated.
        GameObject* go = Place(path, {0.f, 0.f, 0.f});
        ASSERT_NE(go, nullptr);
        if (auto* c = go->GetComponent<CreatureObject>()) {
            ++creatures;
            EXPECT_GT(c->HP(), 1);
            ASSERT_NE(c->hpText(), nullptr);
            EXPECT_EQ(c->hpText()->text(), std::to_string(c->HP()));
            ASSERT_FALSE(c->m_LifeEvents.empty());
            EXPECT_EQ(c->m_LifeEvents.front().hp, 0) << "something happens at death";
            // Starts at 1, so the death event needs no look of its own. Strictly rising values
            // rule out duplicates, and staying below m_HP means that no threshold is already
            // reached at full health.
            for (size_t i = 1; i < c->m_LifeEvents.size(); ++i) {
                EXPECT_GT(c->m_LifeEvents[i].hp, c->m_LifeEvents[i - 1].hp);
                EXPECT_LT(c->m_LifeEvents[i].hp, c->m_HP);
                EXPECT_TRUE(c->m_LifeEvents[i].appearance) << "a look per threshold";
            }
            // One blow from full health down to 1 ends on the weakest look.
            c->Hurt(c->HP() - 1);
            // Events fire from the end of the list. With 9 hit points and events at 0, 3 and 6, a
            // blow of 8 leaves 1: the event at 6 fires, then the one at 3, whose look at index 1
            // stays. The one at 0 does not fire.
            EXPECT_EQ(c->currentAppearance(), c->m_LifeEvents[1].appearance.Get());
        } else {
            // Any template in this folder that is not a CreatureObject has to be a bomb.
            EXPECT_NE(go->GetComponent<CreatureBombObject>(), nullptr);
        }
    }
    EXPECT_GE(creatures, 4);
}

// The hero's centre, 0.4 units wide on each side, must find a way along every piece among
// its lethal objects as they stand, without shooting any.
bool Passable(const std::vector<Engine::Bounds>& blocked, float z0, float z1) {
    constexpr float kRadius = 0.4f, kHalf = 3.5f;
    // Gives the stretches of x open to the hero's centre at one z. Each box is widened by the
    // hero's radius, so the hero can be treated as a point: a box from -1 to 1 cuts -1.4 to 1.4
    // and leaves -3.5 to -1.4 and 1.4 to 3.5.
    auto spans = [&](float z) {
        std::vector<std::pair<float, float>> cuts, free;
        for (const auto& b : blocked) {
            if (z >= b.min().z - kRadius && z <= b.max().z + kRadius) {
                cuts.emplace_back(b.min().x - kRadius, b.max().x + kRadius);
            }
        }
        // Ordering by left edge lets one sweep from left to right find the gaps, even where cuts
        // overlap.
        std::sort(cuts.begin(), cuts.end());
        float from = -kHalf;
        for (const auto& [a, b] : cuts) {
            if (a > from) {
                free.emplace_back(from, std::min(a, kHalf));
            }
            // The maximum keeps the sweep from stepping back when a cut lies inside an earlier
            // one: after -1.4 to 1.4, a cut of -0.5 to 0.5 leaves it at 1.4.
            from = std::max(from, b);
        }
        if (from < kHalf) {
            free.emplace_back(from, kHalf);
        }
        return free;
    };
    auto reachable = spans(z0);
    // Walks forward in slices of 0.1, keeping the spans that connect to one reached in the slice
    // before. Sideways movement within a span is unlimited, so this tests that a way exists, not
    // that the hero is quick enough to take it.
    for (float z = z0 + 0.1f; z <= z1 && !reachable.empty(); z += 0.1f) {
        std::vector<std::pair<float, float>> next;
        for (const auto& s : spans(z)) {
            for (const auto& r : reachable) {
                // Spans that share just one point still count as connected.
                if (std::min(r.second, s.second) >= std::max(r.first, s.first)) {
                    next.push_back(s);
                    // One link is enough; going on would add the same span again for each
                    // reachable span it meets.
                    break;
                }
            }
        }
        reachable = std::move(next);
    }
    return !reachable.empty();
}

TEST_F(StageContentTest, PiecesOfStageObjectsStandStillUntilHitAndLeaveAWayPast) {
    int pieces = 0;
    for (const std::string& path : Templates("Piles")) {
        auto prefab = Engine::Resources::Load<Engine::Prefab>(path);
        ASSERT_TRUE(prefab);
        std::vector<Engine::Rigidbody*> bodies;
        prefab->root()->GetComponentsInChildren(true, bodies);
        if (prefab->root()->transform()->Find("Objects") == nullptr) {
            continue;  // a piece of the track alone
        }
        SCOPED_TRACE(path);
        ++pieces;
        // Every piece is placed at the same spot, so the one before must be gone or the two would
        // collide.
        Engine::Runtime::Get().scenes().ResetToEmpty();
        GameObject* piece = Place(path, {0.f, 0.f, 100.f});
        ASSERT_NE(piece, nullptr);
        const float length = piece->GetComponent<GameStage>()->m_Length;
        std::vector<Engine::Collider*> colliders;
        piece->GetComponentsInChildren(false, colliders);
        std::vector<Engine::Bounds> lethal;
        std::vector<Engine::Transform*> dynamic;
        for (Engine::Collider* c : colliders) {
            const int layer = c->gameObject()->layer();
            // Crates on the SafeObstacle layer do not fail the run, so they are not counted as
            // blocking the way.
            if (!c->isTrigger() &&
                (layer == GameLayers::Obstacle || layer == GameLayers::Creature)) {
                lethal.push_back(c->bounds());
            }
            if (Engine::Rigidbody* b = c->attachedRigidbody(); b && !b->isKinematic()) {
                dynamic.push_back(c->transform());
            }
        }
        // Judged on the layout as placed, before physics has moved anything.
        EXPECT_TRUE(Passable(lethal, 100.f, 100.f + length));
        std::vector<Vector3> start;
        for (const Engine::Transform* t : dynamic) {
            start.push_back(t->position());
        }
        // A hundred steps give badly stacked or overlapping bodies time to topple or push apart;
        // the loop below allows each less than 0.1 units of drift.
        Seconds(2.0);
        for (size_t i = 0; i < dynamic.size(); ++i) {
            EXPECT_LT(glm::distance(dynamic[i]->position(), start[i]), 0.1f)
                << dynamic[i]->gameObject()->HierarchyPath() << " settled away";
        }
    }
    EXPECT_GE(pieces, 10);
}

// Stands in for the hero: a trigger on the hero's layer that notes the obstacles entering it.
class ObstacleSensor final : public Engine::Behaviour {
public:
    int touches = 0;

protected:
    void OnTriggerEnter(Engine::Collider& other) override {
        // The comparison adds 1 or 0. Entries are counted, not time spent inside, so a bar that
        // leaves and comes back counts again.
        touches += other.gameObject()->layer() == GameLayers::Obstacle;
    }
};

ObstacleSensor* Sensor(const Vector3& at) {
    GameObject* go = GameObject::Create("Sensor");
    go->SetLayer(GameLayers::Role);
    go->transform()->SetPosition(at);
    auto* shape = go->AddComponent<Engine::SphereCollider>();
    // The same radius that Passable allows for the hero.
    shape->SetRadius(0.4f);
    shape->SetIsTrigger(true);
    // Being kinematic, the sensor is not pulled down by gravity and stays where it was put.
    go->AddComponent<Engine::Rigidbody>()->SetIsKinematic(true);
    return go->AddComponent<ObstacleSensor>();
}

// The moving obstacles: kinematic bars whose clips carry them across the track for ever. Over
// a whole cycle each one travels, and at every moment some way past all the piece's lethal
// objects stays open; a hero standing in a bar's path is touched by it, one beside it is not.
TEST_F(StageContentTest, MovingBarsCrossTheTrackAndAlwaysLeaveAWayPast) {
    int pieces = 0;
    for (const std::string& path : Templates("Piles")) {
        Engine::Runtime::Get().scenes().ResetToEmpty();
        GameObject* piece = Place(path, {0.f, 0.f, 100.f});
        ASSERT_NE(piece, nullptr);
        std::vector<Engine::Rigidbody*> bodies;
        piece->GetComponentsInChildren(false, bodies);
        std::vector<Engine::Transform*> movers;
        for (Engine::Rigidbody* b : bodies) {
            const auto* clip = b->gameObject()->GetComponent<Engine::Animation>();
            // Picks out bars by behaviour, not by name. The clip must already be playing when the
            // piece has just been placed, with no frame run.
            if (b->isKinematic() && b->gameObject()->layer() == GameLayers::Obstacle && clip &&
                clip->isPlaying()) {
                movers.push_back(b->transform());
            }
        }
        if (movers.empty()) {
            continue;
        }
        SCOPED_TRACE(path);
        ++pieces;
        const float length = piece->GetComponent<GameStage>()->m_Length;
        std::vector<Engine::Collider*> colliders;
        piece->GetComponentsInChildren(false, colliders);
        // Starting values beyond any position on the track, so the first sample replaces both.
        std::vector<float> lo(movers.size(), 1e9f), hi(movers.size(), -1e9f);
        // Sixty samples 0.1 s apart cover 6 s. The boxes are gathered anew in each one because the
        // bars have moved since the last.
        for (int sample = 0; sample < 60; ++sample) {
            Seconds(0.1);
            std::vector<Engine::Bounds> lethal;
            for (const Engine::Collider* c : colliders) {
                const int layer = c->gameObject()->layer();
                if (!c->isTrigger() &&
                    (layer == GameLayers::Obstacle || layer == GameLayers::Creature)) {
                    lethal.push_back(c->bounds());
                }
            }
            EXPECT_TRUE(Passable(lethal, 100.f, 100.f + length)) << "at " << sample * 0.1 << " s";
            for (size_t i = 0; i < movers.size(); ++i) {
                lo[i] = std::min(lo[i], movers[i]->position().x);
                hi[i] = std::max(hi[i], movers[i]->position().x);
            }
        }
        for (size_t i = 0; i < movers.size(); ++i) {
            // More than 3 units of x, out of the 7 that Passable treats as the track's width.
            EXPECT_GT(hi[i] - lo[i], 3.f) << movers[i]->gameObject()->name() << " hardly moves";
        }
    }
    EXPECT_GE(pieces, 3);

    Engine::Runtime::Get().scenes().ResetToEmpty();
    GameObject* sweeper = Place("Piles/sweeper", {0.f, 0.f, 0.f});
    ASSERT_NE(sweeper, nullptr);
    const float barZ = sweeper->transform()->Find("Objects/SweeperA")->position().z;
    ObstacleSensor* inPath = Sensor({0.f, 0.65f, barZ});
    // Two units further along the track, and therefore outside the bar's sweep across it.
    ObstacleSensor* beside = Sensor({0.f, 0.65f, barZ + 2.f});
    Seconds(3.0);
    EXPECT_GE(inPath->touches, 1);
    EXPECT_EQ(beside->touches, 0);
}

TEST_F(StageContentTest, BulletHitsOnBlocksLandInTheImpulseRangeStrongerWhenSquareAndHeavier) {
    struct Shot {
        const char* block;
        float bulletMass;  // kg, at 60 units/s: 12,000 and 24,000 N·s
        float offset;      // across the face, units: 0 square, 0.55 a graze of the edge
    };
    // The checks at the end refer to these shots by position: 0 is the plain square hit, 1 the
    // graze, 2 the heavier bullet, 3 and 4 the heavy block. Reordering them changes what is
    // compared.
    const Shot shots[] = {
        {"Stage/Blocks/block", 200.f, 0.f},       {"Stage/Blocks/block", 200.f, 0.55f},
        {"Stage/Blocks/block", 400.f, 0.f},       {"Stage/Blocks/block_heavy", 200.f, 0.f},
        {"Stage/Blocks/block_heavy", 400.f, 0.f},
    };
    std::vector<float> q;  // squared impulses
    for (const Shot& s : shots) {
        Engine::Runtime::Get().scenes().ResetToEmpty();
        Place("Piles/road", {0.f, 0.f, 0.f});
        GameObject* block = Place(s.block, {0.f, 0.5f, 10.f});
        auto* target = block->GetComponent<Engine::Rigidbody>();
        // The block must come to rest on the road first, because its whole velocity after the shot
        // is taken as the bullet's doing.
        Seconds(0.5);
        GameObject* bullet = GameObject::Create("Bullet");
        bullet->SetLayer(GameLayers::Bullet);
        // The sphere's front has 3.3 units to go to the face at z 9.5, about 0.055 s at 60
        // units/s, so it lands well within the 0.12 s run below. At offset 0.55 its centre passes
        // 0.05 outside the face, and its 0.2 radius catches the edge.
        bullet->transform()->SetPosition({s.offset, 0.5f, 6.f});
        bullet->AddComponent<Engine::SphereCollider>()->SetRadius(0.2f);
        auto* body = bullet->AddComponent<Engine::Rigidbody>();
        body->SetMass(s.bulletMass);
        body->SetUseGravity(false);
        // The bullet moves 1.2 units per 0.02 s step, more than the block's depth of 1, so
        // stepwise checks alone could miss the block.
        body->SetCollisionDetectionMode(Engine::CollisionDetectionMode::ContinuousDynamic);
        body->SetVelocity({0.f, 0.f, 60.f});
        // The hit's impulse is the momentum the block took from it (a bullet stopped by
        // continuous collision detection hands it over in two steps).
        Seconds(0.12);
        const Vector3 j = target->velocity() * target->mass();
        // The dot product with itself is the squared length. A block that took exactly the light
        // bullet's 12,000 N·s would give 1.44e8.
        q.push_back(glm::dot(j, j));
        std::printf("%s, %.0f kg bullet, offset %.2f: impulse^2 %.3g\n", s.block, s.bulletMass,
                    s.offset, q.back());
    }
    // Square hits fall inside the range, above the lightest haptic.
    for (size_t i : {0u, 2u, 3u, 4u}) {
        // The graze, shot 1, is left out, as it may fall below the range.
        EXPECT_GT(q[i], kLightHapticSqr) << i;
        EXPECT_LE(q[i], kMaxImpulseSqr) << i;
    }
    EXPECT_LT(q[1], q[0]) << "a graze is weaker";
    EXPECT_GT(q[2], q[0]) << "a heavier bullet hits harder";
    EXPECT_GT(q[4], q[3]);
    // If bullet and block moved on together, a 200 kg bullet would give a 300 kg block 7,200 of
    // its 12,000 N·s and a 600 kg block 9,000.
    EXPECT_GT(q[3], q[0]) << "a heavier block takes more of the bullet's momentum";
    EXPECT_GT(q[0], kMinImpulseSqr);
}

}  // namespace
