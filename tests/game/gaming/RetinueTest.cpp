// The controller's followers with real physics: the line behind a running hero, the win
// formation, a failed run, dismissal and the gate's clearing. The hero is the game's own
// (role 1) and the followers are the game's model, freed as a creature frees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "app/Modules.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/configs/GameConfigs.h"
#include "game/configs/GameLayers.h"
#include "game/gaming/GameController.h"
#include "game/gaming/Retinue.h"
#include "game/gaming/Role.h"
#include "game/sound/SoundManager.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TempAssets.h"

namespace Quorvel::Tobrivanto::Gaming {

/// The follower lists of the controller, for the tests to read.
class RetinueTestAccess {
public:
    explicit RetinueTestAccess(GameController& c) : c(c) {}
    const std::vector<Engine::Ref<Retinue>>& free() const { return c.mFreeRetinues; }
    const std::vector<Engine::Ref<Retinue>>& line() const { return c.mLineRetinues; }
    const std::vector<Engine::Ref<Retinue>>& miss() const { return c.mMissRetinues; }
    const std::vector<Engine::Vector3>& missPos() const { return c.mRetinueMissPos; }
    const std::vector<Engine::Vector3>& format() const { return c.mRetinueFormat; }
    Role* hero() const { return c.mRole.Get(); }
    void SetState(eGameState s) { c.mGameState = s; }
    float& speed() { return c.mSpeed; }

private:
    GameController& c;
};

}  // namespace Quorvel::Tobrivanto::Gaming

namespace {

using namespace Quorvel::Tobrivanto;
using namespace Quorvel::Tobrivanto::Gaming;
using Engine::Vector2;
using Engine::Vector3;

constexpr float kStep = 0.02f;
// The hero (role 1) runs at 10 units per second with a speed factor of 1.
constexpr float kHeroSpeed = 10.f;
constexpr float kPursuitSpeed = 1.5f * kHeroSpeed;

Vector2 Flat(const Vector3& v) {
    return {v.x, v.z};
}

/// A headless runtime with physics and animation, the controller's scene (the controller, its
/// role region and its touch surface), a long floor and the game's own hero, role 1.
class RetinueTest : public ::testing::Test {
protected:
    RetinueTest() {
        Tobrivanto::App::RegisterComponentTypes();
        host.runtime().AddSubsystem(std::make_unique<Engine::PhysicsWorld>());
        host.runtime().AddSubsystem(std::make_unique<Engine::AnimationSystem>());
        assets.Write("Scenes/RetinueTest.json", R"({"objects": [
            {"name": "GameController", "components": [{"type": "GameController",
              "m_RoleRegion": "/RoleRegion", "m_UIController": "/TouchSurface"}]},
            {"name": "RoleRegion", "layer": 16, "components": [{"type": "RoleRegion"}]},
            {"name": "TouchSurface", "components": [{"type": "RectTransform"},
              {"type": "Canvas", "m_SortingOrder": -100}, {"type": "UIController"}]}]})");
        EXPECT_TRUE(host.runtime().scenes().LoadSceneNow("RetinueTest"));
        controller = GameController::instance();
        Engine::Random::InitState(7);
        Engine::GameObject* floor = Engine::GameObject::Create("Floor");
        floor->SetLayer(GameLayers::Ground);
        floor->transform()->SetPosition({0.f, -0.5f, 150.f});
        floor->AddComponent<Engine::BoxCollider>()->SetSize({30.f, 1.f, 400.f});
        controller->SetRole(1);
        EXPECT_NE(lists().hero(), nullptr);
        model = Engine::Resources::Load<Engine::Prefab>("character/retinue");
        EXPECT_NE(model, nullptr);
    }
    ~RetinueTest() override {
        SoundManager::ResetInstanceForTests();
        GameConfigs::Reset();
    }

    /// Frames of exactly one fixed step.
    void Step(int n = 1) { host.Frames(n, kStep); }
    RetinueTestAccess lists() { return RetinueTestAccess(*controller); }
    Vector3 Hero() { return controller->RolePosition(); }

    /// A follower standing frozen at `at`, held by a creature-like parent.
    Retinue* Spawn(const Vector3& at) {
        Engine::GameObject* holder = Engine::GameObject::Create("Holder");
        holder->transform()->SetPosition(at + Vector3(0.f, 0.f, 0.5f));
        Engine::GameObject* go = Engine::Instantiate(*model, holder->transform());
        go->transform()->SetPosition(at);
        return go->GetComponent<Retinue>();
    }

    /// Starts the run as the first touch does.
    void StartRun() {
        controller->StartRun();
        ASSERT_EQ(controller->GameState(), eGameState::Playing);
    }

    TestSupport::TempAssets assets;
    TestSupport::RuntimeHost host;
    GameController* controller = nullptr;
    std::shared_ptr<Engine::Prefab> model;
};

TEST_F(RetinueTest, FreedFollowersJoinTheLineAndKeepItsSpacingAtUpToOneAndAHalfTimesTheHeroSpeed) {
    StartRun();
    Retinue* a = Spawn({2.f, 0.f, 14.f});
    Retinue* b = Spawn({-2.5f, 0.f, 22.f});
    Retinue* c = Spawn({0.5f, 0.f, 30.f});
    const Engine::Transform* holder = a->trans()->parent();

    a->Unfreeze();
    a->Unfreeze();
    ASSERT_EQ(lists().free().size(), 1u) << "a follower freed twice is taken once";
    EXPECT_EQ(a->trans()->parent(), nullptr) << "it leaves its creature";
    EXPECT_EQ(holder->childCount(), 0);
    EXPECT_EQ(a->position(), Vector3(2.f, 0.f, 14.f)) << "where it stood";
    EXPECT_FALSE(a->rigidbody()->isKinematic());
    EXPECT_TRUE(a->m_Animator.Get()->GetCurrentAnimatorStateInfo(0).IsName("run"));

    // Every step each follower heads for its point (the end of the line while free, the one
    // ahead of it once in the line) and closes in on it at most at the pursuit speed; it backs
    // off when closer than the spacing. The line takes them in the order they caught up.
    std::vector<Retinue*> all{a, b, c};
    std::map<Retinue*, Vector3> before, aim;
    std::vector<Vector3> aheadBefore;  // the hero, then each line follower, as the tick began
    controller->SetLoopProbe([&](const char* step) {
        if (std::string(step) != "RetinuesPursueTick") {
            return;
        }
        aheadBefore = {Hero()};
        for (const auto& r : lists().line()) {
            aheadBefore.push_back(r.Get()->position());
        }
        aim.clear();
        for (size_t i = 0; i < lists().line().size(); ++i) {
            aim[lists().line()[i].Get()] = aheadBefore[i];
        }
        for (const auto& r : lists().free()) {
            aim[r.Get()] = aheadBefore.back() - Vector3(0.f, 0.f, Retinue::LINE_SPACING);
        }
        for (Retinue* r : all) {
            before[r] = r->position();
        }
    });
    float fastest = 0.f;
    for (int i = 0; i < 300; ++i) {
        if (i == 50) {
            b->Unfreeze();
            c->Unfreeze();
        }
        Step();
        for (const auto& [r, target] : aim) {
            const Vector2 towards = glm::normalize(Flat(target - before[r]));
            fastest = std::max(fastest, glm::dot(Flat(r->position() - before[r]), towards) / kStep);
        }
    }
    EXPECT_LE(fastest, kPursuitSpeed * 1.001f);
    EXPECT_GT(fastest, kPursuitSpeed * 0.95f) << "they ran to catch up";
    ASSERT_EQ(lists().free().size(), 0u);
    ASSERT_EQ(lists().line().size(), 3u);
    EXPECT_EQ(lists().line()[0].Get(), a);

    // Settled: each is 1.8 units behind where the one ahead of it (the hero for the first)
    // stood as the step began, straight behind the hero.
    ASSERT_EQ(aheadBefore.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        const Retinue* r = lists().line()[i].Get();
        EXPECT_NEAR(glm::length(Flat(r->position() - aheadBefore[i])), Retinue::LINE_SPACING, 0.02f)
            << "follower " << i;
        EXPECT_NEAR(r->position().x, Hero().x, 0.05f) << "follower " << i;
        EXPECT_LT(r->position().z, (i == 0 ? Hero() : lists().line()[i - 1].Get()->position()).z);
        // It faces its way: straight down the track.
        EXPECT_NEAR(glm::dot(r->trans()->forward(), Engine::Vectors::forward), 1.f, 1e-3f);
    }
}

TEST_F(RetinueTest, AFollowerNearTheEndOfTheLineJoinsInThatTickAndFollowsFromTheNext) {
    StartRun();
    // 0.9 units beside the point 1.8 behind the hero.
    const Vector3 endOfLine = Hero() - Vector3(0.f, 0.f, Retinue::LINE_SPACING);
    Retinue* r = Spawn(endOfLine + Vector3(0.9f, 0.f, 0.f));
    r->Unfreeze();
    Step();
    ASSERT_EQ(lists().line().size(), 1u);
    EXPECT_EQ(lists().free().size(), 0u);
    // In the joining tick it headed for the end of the line, across the track.
    const Vector3 joined = r->position();
    EXPECT_NEAR(joined.x, 0.9f - kPursuitSpeed * kStep, 3e-3f);
    EXPECT_NEAR(joined.z, endOfLine.z, 3e-3f);
    // From the next tick it follows the hero, 1.8 units short of it: mostly along the track.
    Step();
    const Vector3 d = r->position() - joined;
    EXPECT_GT(d.z, 0.f);
    EXPECT_GT(d.z, 3.f * std::abs(d.x));
}

TEST(RetinueTriangleTest, TheFormationFillsATriangularLatticeRowByRowInRandomOrderWithinRows) {
    EXPECT_TRUE(GameController::GetTrianglePositions(0, 1.8f).empty());
    EXPECT_TRUE(GameController::GetTrianglePositions(-3, 1.8f).empty());

    const float h = 0.9f * 1.7320508f;
    std::set<std::vector<float>> row1Orders;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        Engine::Random::InitState(seed);
        const std::vector<Vector2> p = GameController::GetTrianglePositions(4, 1.8f);
        ASSERT_EQ(p.size(), 4u);
        EXPECT_EQ(p[0], Vector2(0.f, 0.f));
        // Row 1 both ways round, then one of the three slots of row 2.
        const std::set<float> row1{p[1].x, p[2].x};
        EXPECT_EQ(row1, (std::set<float>{-0.9f, 0.9f}));
        EXPECT_FLOAT_EQ(p[1].y, h);
        EXPECT_FLOAT_EQ(p[2].y, h);
        row1Orders.insert({p[1].x, p[2].x});
        EXPECT_TRUE(p[3].x == -1.8f || p[3].x == 0.f || p[3].x == 1.8f) << p[3].x;
        EXPECT_FLOAT_EQ(p[3].y, 2.f * h);
    }
    EXPECT_EQ(row1Orders.size(), 2u) << "the order within a row is random";

    // Whole rows hold every slot once; beyond the 32-slot rows a bit mask could hold, too.
    for (int count : {10, 528, 600}) {
        const std::vector<Vector2> p = GameController::GetTrianglePositions(count, 2.f);
        ASSERT_EQ(p.size(), size_t(count));
        std::set<std::pair<int, int>> slots;
        for (const Vector2& q : p) {
            const int row = int(std::lround(q.y / std::sqrt(3.f)));
            const int k = int(std::lround(q.x)) + row;  // x = (2k - row) for a side of 2
            EXPECT_EQ(int(std::lround(q.x)) % 2 == 0, row % 2 == 0) << count;
            EXPECT_GE(k, 0);
            EXPECT_LE(k / 2, row);
            slots.insert({row, k});
        }
        EXPECT_EQ(slots.size(), size_t(count)) << "no slot twice";
    }
}

TEST_F(RetinueTest, AtTheGoalTheFollowersWalkToTheTriangleTurnedWithTheHeroAndDance) {
    struct Case {
        float heroX;
        float degrees;
    };
    for (const Case& tc : {Case{4.f, 30.f}, Case{-8.f, -30.f}, Case{0.f, 0.f}, Case{2.f, 15.f}}) {
        SCOPED_TRACE(tc.heroX);
        StartRun();
        Retinue* r0 = Spawn({1.f, 0.f, 8.f});
        Retinue* r1 = Spawn({-1.f, 0.f, 10.f});
        Retinue* r2 = Spawn({0.f, 0.f, 12.f});
        for (Retinue* r : {r0, r1, r2}) {
            r->Unfreeze();
        }
        Step(20);
        // The hero has stopped at the goal.
        lists().SetState(eGameState::Finished);
        lists().speed() = 0.f;
        Role* hero = lists().hero();
        hero->MoveTo({tc.heroX, 0.f, hero->position().z});
        const Vector3 at = Hero();

        controller->FormatRetinues();
        ASSERT_EQ(lists().free().size(), 0u);
        ASSERT_EQ(lists().line().size(), 3u);
        ASSERT_EQ(lists().format().size(), 3u);
        // Turned back by the formation's angle, the slots are row 1 and one slot of row 2.
        const float th = glm::radians(tc.degrees);
        const float h = 0.9f * 1.7320508f;
        std::set<std::pair<int, int>> seen;
        for (const Vector3& target : lists().format()) {
            const Vector3 d = target - at;
            EXPECT_FLOAT_EQ(target.y, at.y);
            const float px = d.x * std::cos(th) + d.z * std::sin(th);
            const float py = -d.x * std::sin(th) + d.z * std::cos(th);
            const int row = int(std::lround(py / h));
            EXPECT_NEAR(py, float(row) * h, 1e-4f);
            EXPECT_TRUE(row == 1 || row == 2) << row;
            const float k = (px / 0.9f + float(row)) / 2.f;
            EXPECT_NEAR(k, std::round(k), 1e-4f);
            seen.insert({row, int(std::lround(k))});
        }
        EXPECT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen.count({1, 0}) + seen.count({1, 1}), 2u);

        // One follower is already 0.005 from its slot: it is put on it and dances at once.
        Retinue* near = lists().line()[1].Get();
        const Vector3 nearSlot = lists().format()[1];
        near->rigidbody()->SetPosition(nearSlot + Vector3(0.005f, 0.f, 0.f));
        Step();
        ASSERT_EQ(lists().free().size(), 1u);
        EXPECT_EQ(lists().free()[0].Get(), near);
        EXPECT_EQ(near->position(), nearSlot);
        EXPECT_EQ(lists().format().size(), 2u);

        std::map<Retinue*, Vector3> slotOf;
        for (size_t i = 0; i < lists().line().size(); ++i) {
            slotOf[lists().line()[i].Get()] = lists().format()[i];
        }
        Step(150);
        ASSERT_EQ(lists().free().size(), 3u) << "all arrived";
        EXPECT_TRUE(lists().line().empty());
        EXPECT_TRUE(lists().format().empty());
        for (const auto& [r, slot] : slotOf) {
            EXPECT_EQ(r->position(), slot);
        }
        for (Retinue* r : {r0, r1, r2}) {
            EXPECT_TRUE(r->rigidbody()->isKinematic());
            const Engine::Animator* animator = r->m_Animator.Get();
            EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("dance"));
        }
        controller->StopAndClear();
        Step();
    }
}

TEST_F(RetinueTest, AFailedRunStopsTheFollowersWhereTheyStandPlayingLose) {
    StartRun();
    Retinue* first = Spawn({1.f, 0.f, 6.f});
    Retinue* second = Spawn({-1.f, 0.f, 9.f});
    first->Unfreeze();
    Step(40);
    second->Unfreeze();
    Step(2);
    ASSERT_EQ(lists().line().size(), 1u);
    ASSERT_EQ(lists().free().size(), 1u);

    lists().SetState(eGameState::Failed);
    controller->RetinuesStopAndFail();
    const Vector3 p1 = first->position(), p2 = second->position();
    Step(30);
    for (auto [r, p] : {std::pair{first, p1}, std::pair{second, p2}}) {
        EXPECT_EQ(r->rigidbody()->velocity(), Vector3(0.f));
        EXPECT_TRUE(r->rigidbody()->isKinematic());
        EXPECT_EQ(r->position(), p) << "it stays where it stood";
        EXPECT_NEAR(glm::dot(r->trans()->forward(), Engine::Vectors::forward), 1.f, 1e-6f);
        EXPECT_TRUE(r->m_Animator.Get()->GetCurrentAnimatorStateInfo(0).IsName("lose"));
    }
    EXPECT_EQ(lists().line().size(), 1u) << "the lists stay until the gate is cleared";
    EXPECT_EQ(lists().free().size(), 1u);
}

TEST_F(RetinueTest, ClearingTheGateDuringADismissalEmptiesEveryListAndALaterDismissalStillWorks) {
    StartRun();
    std::vector<Retinue*> freed;
    for (int i = 0; i < 3; ++i) {
        freed.push_back(Spawn({float(i) - 1.f, 0.f, 5.f + 2.f * float(i)}));
        freed.back()->Unfreeze();
    }
    Step(30);
    const Vector3 hero = Hero();
    controller->RetinuesDismiss();
    EXPECT_TRUE(lists().free().empty());
    EXPECT_TRUE(lists().line().empty());
    ASSERT_EQ(lists().miss().size(), 3u);
    ASSERT_EQ(lists().missPos().size(), 3u);
    for (const Vector3& target : lists().missPos()) {
        EXPECT_GE(target.x, hero.x - 3.f);
        EXPECT_LE(target.x, hero.x + 3.f);
        EXPECT_EQ(target.y, hero.y);
        EXPECT_EQ(target.z, hero.z - 10.f);
    }
    Step(10);
    ASSERT_EQ(lists().miss().size(), 3u) << "still walking away";

    std::vector<Engine::Ref<Retinue>> refs(freed.begin(), freed.end());
    controller->StopAndClear();
    EXPECT_TRUE(lists().free().empty());
    EXPECT_TRUE(lists().line().empty());
    EXPECT_TRUE(lists().miss().empty());
    EXPECT_TRUE(lists().missPos().empty());
    EXPECT_TRUE(lists().format().empty());
    Step();
    for (const auto& ref : refs) {
        EXPECT_EQ(ref.Get(), nullptr) << "destroyed with the gate";
    }

    // A new run: a freed follower dismissed walks to its fixed point at 10 units per second
    // and vanishes there.
    StartRun();
    Engine::Ref<Retinue> late = Spawn(Hero() + Vector3(0.f, 0.f, -3.f));
    late.Get()->Unfreeze();
    controller->RetinuesDismiss();
    ASSERT_EQ(lists().missPos().size(), 1u);
    const Vector3 target = lists().missPos()[0];
    const float distance = glm::length(target - late.Get()->position());
    const int steps = int(std::ceil(distance / (Retinue::WALK_SPEED * kStep)));
    Step(steps - 1);
    ASSERT_NE(late.Get(), nullptr);
    EXPECT_EQ(lists().missPos()[0], target) << "the target does not move with the hero";
    Step(4);
    EXPECT_EQ(late.Get(), nullptr);
    EXPECT_TRUE(lists().miss().empty());
    EXPECT_TRUE(lists().missPos().empty());
}

}  // namespace
