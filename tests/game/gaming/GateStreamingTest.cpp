// Gates: the course's walk, streaming pieces ahead of the run, the gate's length measured from
// goal colliders, scene changes that keep the pieces, the theme, and clearing a gate. Pieces
// are written by the tests, so the track's own content can change freely.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "game/configs/GameConsts.h"
#include "game/gaming/CreatureObject.h"
#include "tests/game/gaming/ControllerFixture.h"

using namespace Quorvel::Tobrivanto;
using namespace Quorvel::Tobrivanto::Gaming;

namespace {

using Placed = std::vector<std::pair<std::string, float>>;  // entry or name, start z

// --- the course on its own ---

struct CourseCase {
    const char* name;
    std::vector<std::string> stages;
    Placed expected;  // entries as handed out, with the start each gets
};

TEST(NormalGateStageTest, PiecesStartAfterTheGapsAndLengthsBeforeThem) {
    // Every piece is 40 long, except "short" (10) and what is missing (0).
    auto lengthOf = [](const std::string& entry) {
        return entry == "short" ? 10.f : entry.rfind("missing", 0) == 0 ? 0.f : 40.f;
    };
    const CourseCase cases[] = {
        {"gap between", {"a", "12.5", "b"}, {{"a", 0.f}, {"b", 52.5f}}},
        {"leading gap", {"5", "a"}, {{"a", 5.f}}},
        {"gaps add up", {"5", "2.5", "short", "1e1", "+2", "a"}, {{"short", 7.5f}, {"a", 29.5f}}},
        {"trailing gaps place nothing", {"a", "3", "4"}, {{"a", 0.f}}},
        {"a missing piece takes no room",
         {"a", "missing(1:2)", "b"},
         {{"a", 0.f}, {"missing(1:2)", 40.f}, {"b", 40.f}}},
        {"names that read as numbers elsewhere",
         {"inf", "nan", "-"},
         {{"inf", 0.f}, {"nan", 40.f}, {"-", 80.f}}},
        {"empty", {}, {}},
        {"only gaps", {"3", "4"}, {}},
    };
    for (const CourseCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameController::NormalGateStage course(std::string("Meadow"), c.stages);
        for (int pass = 0; pass < 2; ++pass) {
            Placed got;
            while (std::isfinite(course.HeadStagePosition())) {
                const float at = course.HeadStagePosition();
                const std::optional<std::string> entry = course.GetHeadStage();
                ASSERT_TRUE(entry.has_value());
                // While it waits for the length it offers nothing more.
                EXPECT_TRUE(std::isinf(course.HeadStagePosition()));
                got.emplace_back(*entry, at);
                course.SetStageLength(lengthOf(*entry));
            }
            EXPECT_EQ(got, c.expected) << "pass " << pass;
            EXPECT_FALSE(course.GetHeadStage().has_value());
            course.Clear();
        }
    }
}

// --- the controller's gates ---

class GateTest : public GamingTests::ControllerFixture {
protected:
    GateTest() : ControllerFixture(true) {
        // "a" is 40 long without a goal; "b" 30 long with its goal collider 12 in;
        // "deep" has its goal collider nested (a child at 10, the collider 5 further).
        assets.Write("Piles/a.json", R"({"name": "a",
            "components": [{"type": "GameStage", "m_Length": 40}],
            "children": [{"name": "Floor", "layer": "Ground", "transform": {"position": [0, -0.5, 20]},
                          "components": [{"type": "BoxCollider", "size": [8, 1, 40]}]}]})");
        assets.Write("Piles/b.json", R"({"name": "b",
            "components": [{"type": "GameStage", "m_Length": 30}],
            "children": [{"name": "Line", "layer": "Goal", "transform": {"position": [0, 2, 12]},
                          "components": [{"type": "BoxCollider", "isTrigger": true}]}]})");
        assets.Write("Piles/deep.json", R"({"name": "deep",
            "components": [{"type": "GameStage", "m_Length": 40}],
            "children": [{"name": "Arch", "transform": {"position": [0, 0, 10]},
              "children": [{"name": "Line", "layer": "Goal", "transform": {"position": [0, 2, 5]},
                            "components": [{"type": "BoxCollider", "isTrigger": true}]}]}]})");
        assets.Write("Piles/hbg.json", R"({"name": "hbg",
            "components": [{"type": "GameStage", "m_Length": 40}],
            "children": [
              {"name": "C0", "components": [{"type": "CreatureObject", "m_HP": 7}]},
              {"name": "Row", "children": [
                {"name": "C1", "components": [{"type": "CreatureObject", "m_HP": 7}]},
                {"name": "C2", "active": false,
                 "components": [{"type": "CreatureObject", "m_HP": 7}]}]}]})");
        assets.Write("Piles/other.json",
                     R"({"name": "other", "components": [{"type": "GameStage", "m_Length": 40}]})");
        assets.Write("Piles/flat.json", R"({"name": "flat"})");
        assets.Write("Materials/theme_mat_1.json",
                     R"({"shader": "Lit", "colors": {"_Color": [1, 1, 1, 1]}})");
        assets.Write("Materials/theme_mat_2.json",
                     R"({"shader": "Lit", "colors": {"_Color": [1, 1, 1, 1]}})");
    }

    /// Gate `id` of a gate table holding the given courses (ids from 1), in `scene`.
    void WriteGates(const std::vector<std::string>& courses, const std::string& scene = "") {
        std::string table = "[";
        for (size_t i = 0; i < courses.size(); ++i) {
            table += (i ? "," : "") + std::string(R"({"id": )") + std::to_string(i + 1) +
                     R"(, "name": "g", "scene": ")" + scene +
                     R"(", "theme_color_1": 4278190335, "theme_emission_1": 16711935,
                        "theme_color_2": 65535, "theme_emission_2": 255,
                        "gate_icon_type": 0, "gate_tip": "", "unlock": "", "stages": )" +
                     courses[i] + "}";
        }
        assets.Write("Configs/GateData.json", table + "]");
    }

    /// What the gate has placed: piece names (without the clone suffix) and start z.
    Placed PlacedPieces() {
        Placed out;
        for (const auto& ref : access().gateObjects()) {
            if (Engine::GameObject* go = ref.Get()) {
                out.emplace_back(go->name(), go->transform()->position().z);
            }
        }
        return out;
    }
};

TEST_F(GateTest, SetUpPlacesWhatStartsWithin16UnitsAndTheRunStreams300Ahead) {
    WriteGates({R"(["a", "12.5", "b", "a", "a", "a", "a", "a", "a", "a", "a", "a", "a"])"});
    controller->SetGate(1);
    EXPECT_EQ(PlacedPieces(), (Placed{{"a", 0.f}}));
    EXPECT_FLOAT_EQ(controller->GateLength(), 52.5f + 12.f);

    // Each frame of a run places the pieces whose start is within 300 of the distance run,
    // and none further.
    Placed expected{{"a", 0.f}, {"b", 52.5f}};
    for (int i = 0; i < 8; ++i) {
        expected.emplace_back("a", 82.5f + 40.f * float(i));
    }
    access().runDistance() = 100.f;
    access().Flush(300.f, true, false);
    EXPECT_EQ(PlacedPieces(), expected);
    access().runDistance() = 102.4f;
    access().Flush(300.f, true, false);
    EXPECT_EQ(PlacedPieces(), expected);
    access().runDistance() = 102.5f;
    access().Flush(300.f, true, false);
    expected.emplace_back("a", 402.5f);
    EXPECT_EQ(PlacedPieces(), expected);
    EXPECT_FLOAT_EQ(controller->GateLength(), 64.5f);
}

TEST_F(GateTest, TheGateLengthIsWhereTheGoalColliderStandsFromTheStart) {
    struct Case {
        const char* course;
        float length;
    };
    const Case cases[] = {
        // A goal 12 into a piece that starts at 100: 112 (not 100 + the piece's 30 + 12).
        {R"(["100", "b"])", 112.f},
        // The last goal found wins, in later pieces as in earlier ones.
        {R"(["b", "b"])", 42.f},
        {R"(["a", "deep", "a"])", 55.f},
        // No goal: the standard goal after the last piece, its collider 6 in.
        {R"(["a", "5", "a", "7"])", 85.f + 6.f},
        {R"(["7"])", 6.f},
    };
    std::vector<std::string> courses;
    for (const Case& c : cases) {
        courses.emplace_back(c.course);
    }
    WriteGates(courses);
    for (size_t i = 0; i < courses.size(); ++i) {
        SCOPED_TRACE(courses[i]);
        Engine::Log::ClearCaptured();
        controller->SetGate(int32_t(i + 1));
        EXPECT_FLOAT_EQ(controller->GateLength(), cases[i].length);
        EXPECT_EQ(Engine::Log::CapturedContains("No Goal is Found !!!", Engine::LogLevel::Error),
                  i >= 3);
    }
}

TEST_F(GateTest, AGoallessCourseGetsTheStandardGoalOnceTheStreamingReachesItsEnd) {
    WriteGates({R"(["a", "a"])"});
    controller->SetGate(1);
    EXPECT_EQ(PlacedPieces(), (Placed{{"a", 0.f}}));
    EXPECT_FLOAT_EQ(controller->GateLength(), 86.f);
    // The measuring pass placed nothing; the goal comes with the streaming, after the course.
    access().runDistance() = 10.f;
    access().Flush(16.f, true, false);
    EXPECT_EQ(PlacedPieces(), (Placed{{"a", 0.f}}));
    access().Flush(300.f, true, false);
    EXPECT_EQ(PlacedPieces(), (Placed{{"a", 0.f}, {"a", 40.f}, {"goal", 80.f}}));
    access().Flush(300.f, true, false);
    EXPECT_EQ(PlacedPieces().size(), 3u);
    // Entering it finishes the run.
    Engine::Transform* line = access().gateObjects()[2]->transform()->Find("Line");
    ASSERT_NE(line, nullptr);
    EXPECT_FLOAT_EQ(line->position().z, controller->GateLength());
}

TEST_F(GateTest, EntriesMissingOrWithArgumentsAndUnknownGates) {
    WriteGates({R"x(["a", "nowhere", "flat", "hbg(3:0)", "other(1:2)", "hbg", "b"])x"});
    controller->SetGate(1);
    TakeSteps();
    access().Flush(300.f, true, false);
    EXPECT_TRUE(
        Engine::Log::CapturedContains("Fail to load stage 'nowhere' !", Engine::LogLevel::Error));
    // A template without GameStage on its root is no stage piece.
    EXPECT_TRUE(
        Engine::Log::CapturedContains("Fail to load stage 'flat' !", Engine::LogLevel::Error));
    // The missing entries take no room; only "hbg" with arguments reaches its creatures.
    EXPECT_EQ(PlacedPieces(),
              (Placed{{"a", 0.f}, {"hbg", 40.f}, {"other", 80.f}, {"hbg", 120.f}, {"b", 160.f}}));
    EXPECT_EQ(Count("ConfigureCreatures"), 1);
    EXPECT_FLOAT_EQ(controller->GateLength(), 172.f);
    // "hbg(3:0)": the first creature (in hierarchy order, inactive ones included) gets 3 hit
    // points, the second's object goes, the third's creature is switched off.
    auto creature = [&](size_t piece, const char* path) {
        return access().gateObjects()[piece]->transform()->Find(path)->gameObject();
    };
    EXPECT_EQ(creature(1, "C0")->GetComponent<CreatureObject>()->HP(), 3);
    EXPECT_FALSE(creature(1, "Row/C1")->activeSelf());
    EXPECT_FALSE(creature(1, "Row/C2")->GetComponent<CreatureObject>()->enabled());
    // Without arguments the piece's creatures stay as the template has them.
    EXPECT_EQ(creature(3, "C0")->GetComponent<CreatureObject>()->HP(), 7);
    EXPECT_TRUE(creature(3, "Row/C1")->activeSelf());
    EXPECT_TRUE(creature(3, "Row/C2")->GetComponent<CreatureObject>()->enabled());

    // A gate missing from the table changes nothing.
    Engine::Log::ClearCaptured();
    controller->SetGate(99);
    EXPECT_TRUE(
        Engine::Log::CapturedContains("Fail to get gate data '99' !", Engine::LogLevel::Error));
    EXPECT_EQ(PlacedPieces().size(), 5u);
    EXPECT_FLOAT_EQ(controller->GateLength(), 172.f);
}

TEST_F(GateTest, TheGatesSceneIsLoadedOnceAndThePiecesSurviveIt) {
    WriteGates({R"(["a", "b"])", R"(["b"])"}, "Other");
    controller->SetGate(1);
    Step();
    EXPECT_EQ(host.runtime().scenes().activeScene().name(), "Other");
    EXPECT_EQ(PlacedPieces(), (Placed{{"a", 0.f}}));
    Engine::GameObject* scenery = host.runtime().scenes().activeScene().Find("Scenery");
    ASSERT_NE(scenery, nullptr);
    const Engine::Ref<Engine::GameObject> first(scenery);
    // The same scene again is not reloaded; the new gate's pieces replace the old ones.
    controller->SetGate(2);
    Step();
    EXPECT_TRUE(first);
    EXPECT_EQ(PlacedPieces(), (Placed{{"b", 0.f}}));
}

TEST_F(GateTest, TheThemeFollowsTheGateATenthOfASecondLater) {
    WriteGates({R"(["b"])"});
    auto theme1 = Engine::Resources::Load<Engine::Material>(GameConsts::COMMON_MATERIAL_1);
    auto theme2 = Engine::Resources::Load<Engine::Material>(GameConsts::COMMON_MATERIAL_2);
    ASSERT_TRUE(theme1 && theme2);
    controller->SetGate(1);
    host.Seconds(0.05);
    EXPECT_EQ(theme1->GetColor("_Color"), Engine::Color(1.f, 1.f, 1.f, 1.f));
    host.Seconds(0.1);
    EXPECT_EQ(theme1->GetColor("_Color"), Engine::Color(1.f, 0.f, 0.f, 1.f));
    EXPECT_EQ(theme1->GetColor("_EmissionColor"), Engine::Color(0.f, 1.f, 0.f, 1.f));
    EXPECT_EQ(theme2->GetColor("_Color"), Engine::Color(0.f, 0.f, 1.f, 1.f));
    EXPECT_EQ(theme2->GetColor("_EmissionColor"), Engine::Color(0.f, 0.f, 0.f, 1.f));
}

TEST_F(GateTest, ClearingAGateRemovesItsPiecesAndPutsTheRunBackAtTheStart) {
    WriteGates({R"(["a", "b"])"});
    controller->SetRole(1);
    controller->SetGate(1);
    Touch();
    Step(50);
    controller->ApplyBuff(GameConfigs::instance().BuffData().Get(1));
    ASSERT_GT(controller->RunDistance(), 0.f);
    const std::vector<Engine::Ref<Engine::GameObject>> pieces = access().gateObjects();
    ASSERT_EQ(pieces.size(), 2u);
    int changes = 0;
    controller->BulletSpeedStatus().onAddOnChanged.Add([&](GamingPropertyBase&) { ++changes; });

    controller->StopAndClear();
    Step();
    for (const auto& piece : pieces) {
        EXPECT_FALSE(piece);
    }
    EXPECT_EQ(controller->GameState(), eGameState::None);
    EXPECT_EQ(controller->GateLength(), 0.f);
    EXPECT_EQ(controller->RunDistance(), 0.f);
    EXPECT_EQ(controller->CurrentEnergy(), 0.f);
    EXPECT_EQ(controller->BulletSpeedStatus().timeleft(), 0.f);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(controller->m_RoleRegion->position(), Engine::Vectors::zero);
    ASSERT_NE(access().role(), nullptr);
    EXPECT_EQ(access().role()->transform()->localPosition(), Engine::Vectors::zero);
    EXPECT_EQ(access().role()->m_Animator->GetCurrentAnimatorStateInfo(0).name, "dance");
    // The next run starts on a new gate.
    controller->SetGate(1);
    EXPECT_EQ(PlacedPieces(), (Placed{{"a", 0.f}}));
}

}  // namespace
