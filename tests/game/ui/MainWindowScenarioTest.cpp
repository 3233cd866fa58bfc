// The home screen in the real game booted headless, driven by taps on the virtual clock: what
// the player sees after the boot, starting a run, pausing it, the settings that survive a
// restart, and the buttons whose screens are not there.
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "Quorvel.UIManager/Switcher.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/ads/AdvertPopup.h"
#include "game/boot/GameMain.h"
#include "game/configs/BuffData.h"
#include "game/configs/GameConfigs.h"
#include "game/configs/GameConsts.h"
#include "game/data/ItemManager.h"
#include "game/data/ShortNumbers.h"
#include "game/data/UserDataManager.h"
#include "game/haptics/Haptics.h"
#include "game/sound/SoundManager.h"
#include "game/ui/GamePausePopup.h"
#include "game/ui/HeroUIWindow.h"
#include "game/ui/SettingsPopup.h"
#include "game/ui/UnlockPopup.h"
#include "tests/game/ui/MainWindowFixture.h"
#include "tests/support/TempAssets.h"

using namespace MainWindowTests;
using namespace Quorvel::Tobrivanto;
using Engine::Log;
using Engine::LogLevel;
using TestSupport::GameHarness;

namespace {

// A screen template the game cannot load.
constexpr const char* kBrokenTemplate =
    R"({"name": "Broken", "components": [{"type": "NoSuchComponent"}]})";

// The boot opens the window after the UI manager's 0.1 s of real time; its first frame
// follows.
void SettleBoot(GameHarness& game) {
    game.Seconds(1.0);
}

// A tap on the game view, then enough time for the menu to slide away.
void StartRun(GameHarness& game) {
    TapGameView(game);
    game.Seconds(0.5);
}

TEST(MainWindowScenario, TheBootOpensTheHomeScreenArmedOnThePlayersGate) {
    GameHarness game;
    SettleBoot(game);
    MainUIWindow* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(UIManager::instance()->windowInstance()->name(), "MainUIWindow");
    EXPECT_EQ(window->GameMode(), eGameMode::Normal);
    EXPECT_FALSE(window->UpdatingGameStatus());

    const int32_t gate = UserDataManager::instance().GetCurrentGateId();
    GameController* controller = Controller();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GameState(), GameController::eGameState::None);

    // The strip's current slot carries the gate the player is on, drawn larger.
    int32_t current = -1;
    for (size_t j = 0; j < window->GateItems().size(); ++j) {
        const MainUIWindow::GateItem* item = window->GateItems()[j].Get();
        ASSERT_NE(item, nullptr);
        if (item->transform()->localScale().x > 1.f) {
            EXPECT_EQ(current, -1) << "two current slots";
            current = int32_t(j);
            EXPECT_EQ(item->m_GateName->text(), std::to_string(gate));
        }
    }
    EXPECT_GE(current, 0);

    // Currencies follow the item manager, as short numbers.
    ItemManager::instance().AddItem(GameConsts::CASH_GOLD_ID, 12345);
    ItemManager::instance().AddItem(GameConsts::CASH_DIAMOND_ID, 7);
    game.Frames(1);
    EXPECT_EQ(window->Gold->text(),
              ShortNumbers::ToShortNumber(
                  ItemManager::instance().GetItemAmount(GameConsts::CASH_GOLD_ID)));
    EXPECT_EQ(window->Diamond->text(),
              ShortNumbers::ToShortNumber(
                  ItemManager::instance().GetItemAmount(GameConsts::CASH_DIAMOND_ID)));

    // The endless mode is locked on the first gates: a tap shows the toast, the mode stays.
    ASSERT_LE(gate, GameConsts::ENDLESS_UNLOCK_AT_GATE);
    EXPECT_TRUE(Shown(window->EndlessLock.Get()));
    TapOn(game, window->ButtonModeEndless);
    EXPECT_EQ(window->GameMode(), eGameMode::Normal);
    EXPECT_TRUE(Shown(window->GateLine.Get()));
    EXPECT_FALSE(Shown(window->EndlessInfo.Get()));
}

TEST(MainWindowScenario, ATouchRunsTheGateAndPauseStopsAndResumesIt) {
    GameHarness game;
    SettleBoot(game);
    MainUIWindow* window = Window();
    ASSERT_NE(window, nullptr);

    // The middle button of the bar lets the touch through to the game view.
    TapOn(game, window->ButtonEnter);
    game.Seconds(0.5);
    GameController* controller = Controller();
    ASSERT_TRUE(controller->IsPlaying());
    EXPECT_TRUE(window->UpdatingGameStatus());
    EXPECT_FALSE(Shown(window->TopInfo.Get()));
    EXPECT_FALSE(Shown(window->BottomRoot.Get()));
    EXPECT_TRUE(Shown(window->GameTopInfo.Get()));
    EXPECT_TRUE(Shown(window->GameProgressRoot.Get()));
    EXPECT_FALSE(Shown(window->EndlessRoot.Get()));

    game.Seconds(1.0);
    const float ran = controller->RunDistance();
    EXPECT_GT(ran, 0.f);
    EXPECT_NEAR(window->GameProgress->value(), ran / controller->GateLength(), 0.02f);

    TapOn(game, window->ButtonGamePause);
    EXPECT_EQ(Engine::Time::timeScale(), 0.f);
    Engine::GameObject* pause = Popup("GamePausePopup");
    ASSERT_NE(pause, nullptr);
    const float paused = controller->RunDistance();
    game.Seconds(1.0);
    EXPECT_FLOAT_EQ(controller->RunDistance(), paused) << "the hero ran while paused";

    TapOn(game, pause->GetComponent<GamePausePopup>()->ButtonResume);
    EXPECT_EQ(Popup("GamePausePopup"), nullptr);
    EXPECT_EQ(Engine::Time::timeScale(), 1.f);
    game.Seconds(0.5);
    EXPECT_TRUE(controller->IsPlaying());
    EXPECT_GT(controller->RunDistance(), paused);

    // Home leaves the run: no reward, the menu comes back armed for the same gate.
    const int64_t gold = ItemManager::instance().GetItemAmount(GameConsts::CASH_GOLD_ID);
    const int32_t gate = UserDataManager::instance().GetCurrentGateId();
    TapOn(game, window->ButtonGamePause);
    pause = Popup("GamePausePopup");
    ASSERT_NE(pause, nullptr);
    TapOn(game, pause->GetComponent<GamePausePopup>()->ButtonHome);
    game.Seconds(0.5);
    EXPECT_EQ(Popup("GamePausePopup"), nullptr);
    EXPECT_EQ(Engine::Time::timeScale(), 1.f);
    EXPECT_EQ(controller->GameState(), GameController::eGameState::None);
    EXPECT_FALSE(window->UpdatingGameStatus());
    EXPECT_TRUE(Shown(window->TopInfo.Get()));
    EXPECT_TRUE(Shown(window->BottomRoot.Get()));
    EXPECT_FALSE(Shown(window->GameTopInfo.Get()));
    EXPECT_EQ(ItemManager::instance().GetItemAmount(GameConsts::CASH_GOLD_ID), gold);
    EXPECT_EQ(UserDataManager::instance().GetCurrentGateId(), gate);

    // And the next touch runs again.
    StartRun(game);
    EXPECT_TRUE(controller->IsPlaying());
}

TEST(MainWindowScenario, PauseDoesNothingInTheMenu) {
    GameHarness game;
    SettleBoot(game);
    Window()->OnGamePause();
    game.Frames(2);
    EXPECT_EQ(Engine::Time::timeScale(), 1.f);
    EXPECT_EQ(Popup("GamePausePopup"), nullptr);
}

TEST(MainWindowScenario, SettingsSwitchedOffStayOffAfterARestart) {
    TestSupport::TempDataDir data;
    {
        GameHarness game({.dataDir = data.dir()});
        SettleBoot(game);
        MainUIWindow* window = Window();
        ASSERT_NE(window, nullptr);
        TapOn(game, window->ButtonSettings1);
        game.Frames(2);
        Engine::GameObject* popup = Popup("SettingsPopup");
        ASSERT_NE(popup, nullptr);
        auto* settings = popup->GetComponent<SettingsPopup>();
        EXPECT_TRUE(settings->MusicSwitcher->State());
        EXPECT_TRUE(settings->SoundSwitcher->State());
        EXPECT_TRUE(settings->VibrationSwitcher->State());

        TapOn(game, settings->SoundSwitcher);
        TapOn(game, settings->VibrationSwitcher);
        EXPECT_FALSE(settings->SoundSwitcher->State());
        EXPECT_EQ(SoundManager::instance().volumeSound(), 0.f);
        EXPECT_EQ(SoundManager::instance().volumeMusic(), 1.f);
        EXPECT_FALSE(Haptics::on());

        TapOn(game, settings->ButtonClose);
        EXPECT_EQ(Popup("SettingsPopup"), nullptr);
    }
    Haptics::ResetForTests();
    {
        GameHarness game({.dataDir = data.dir()});
        SettleBoot(game);
        EXPECT_EQ(SoundManager::instance().volumeSound(), 0.f);
        EXPECT_FALSE(Haptics::on());
        // A music volume of exactly 0.5 reads as off.
        SoundManager::instance().SetVolumeMusic(0.5f);
        TapOn(game, Window()->ButtonSettings1);
        game.Frames(2);
        Engine::GameObject* popup = Popup("SettingsPopup");
        ASSERT_NE(popup, nullptr);
        auto* settings = popup->GetComponent<SettingsPopup>();
        EXPECT_FALSE(settings->MusicSwitcher->State());
        EXPECT_FALSE(settings->SoundSwitcher->State());
        EXPECT_FALSE(settings->VibrationSwitcher->State());

        // Switched back on, it is back at full volume.
        TapOn(game, settings->SoundSwitcher);
        TapOn(game, settings->VibrationSwitcher);
        EXPECT_EQ(SoundManager::instance().volumeSound(), 1.f);
        EXPECT_TRUE(Haptics::on());
    }
    Haptics::ResetForTests();
}

// Each button of the bar opens its screen; one whose template cannot be loaded is logged and
// the home screen stays as it was (opening a window would close it first).
TEST(MainWindowScenario, TheBarsButtonsOpenTheirScreensOrFailSoftly) {
    struct Case {
        const char* label;
        Engine::Ref<Engine::Button> MainUIWindow::*button;
        const char* screen;
        bool window;
    };
    const Case cases[] = {
        {"rank", &MainUIWindow::ButtonRank, "LeaderboardUIWindow", true},
        {"heroes", &MainUIWindow::ButtonRole, "HeroUIWindow", true},
        {"dances", &MainUIWindow::ButtonAction, "ActionUIWindow", true},
        {"quests", &MainUIWindow::ButtonQuest, "QuestPopup", false},
    };
    for (const bool broken : {false, true}) {
        for (const Case& c : cases) {
            const std::string label = std::string(c.label) + (broken ? " broken" : "");
            const std::string path = std::string(c.window ? "UI/Window/" : "UI/Popup/") + c.screen;
            TestSupport::TempAssets assets;
            if (broken) {
                assets.Write(path + ".json", kBrokenTemplate);
            }
            GameHarness game;
            SettleBoot(game);
            MainUIWindow* window = Window();
            ASSERT_NE(window, nullptr) << label;

            TapOn(game, window->*c.button);
            game.Seconds(0.5);
            if (!broken) {
                if (c.window) {
                    ASSERT_NE(UIManager::instance()->windowInstance(), nullptr) << label;
                    EXPECT_EQ(UIManager::instance()->windowInstance()->name(), c.screen) << label;
                } else {
                    EXPECT_NE(Popup(c.screen), nullptr) << label;
                }
                continue;
            }
            EXPECT_EQ(Window(), window) << label << ": the home screen went away";
            EXPECT_TRUE(UIManager::instance()->popups().empty()) << label;
            EXPECT_TRUE(Log::CapturedContains(fmt::format("there is no screen '{0}'", path),
                                              LogLevel::Warning))
                << label;
            // The home screen still answers.
            StartRun(game);
            EXPECT_TRUE(Controller()->IsPlaying()) << label;
        }
    }
}

// Without a pause popup to resume from, the pause button leaves the run going.
TEST(MainWindowScenario, PauseWithoutItsPopupNeverFreezesTheRun) {
    TestSupport::TempAssets assets;
    assets.Write("UI/Popup/GamePausePopup.json", kBrokenTemplate);
    GameHarness game;
    SettleBoot(game);
    StartRun(game);
    GameController* controller = Controller();
    ASSERT_TRUE(controller->IsPlaying());
    TapOn(game, Window()->ButtonGamePause);
    EXPECT_EQ(Engine::Time::timeScale(), 1.f);
    EXPECT_TRUE(UIManager::instance()->popups().empty());
    const float ran = controller->RunDistance();
    game.Seconds(0.5);
    EXPECT_GT(controller->RunDistance(), ran);
}

// The tables are read once per process; a test with its own reads them anew and forgets
// them after.
struct FreshTables {
    FreshTables() { GameConfigs::Reset(); }
    ~FreshTables() { GameConfigs::Reset(); }
};

// Twelve gates with plain ids: the strip around gate 7.
TEST(MainWindowScenario, TheStripShowsTheFiveGatesAroundTheCurrentOne) {
    TestSupport::TempAssets assets;
    std::string table = "[";
    for (int id = 1; id <= 12; ++id) {
        table += fmt::format(
            R"({}{{"id": {}, "name": "{}", "scene": "Meadow", "theme_color_1": 1805248255, "theme_emission_1": 255,
               "theme_color_2": 4203526399, "theme_emission_2": 335874815, "gate_icon_type": 0, "gate_tip": "{}",
               "unlock": "", "stages": ["start", "road", "goal"]}})",
            id > 1 ? "," : "", id, id, id == 9 ? "Tip nine" : "");
    }
    assets.Write("Configs/GateData.json", table + "]");
    FreshTables tables;
    GameHarness game;
    SettleBoot(game);
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(UserDataManager::instance().GatePassed());
    }
    ASSERT_EQ(UserDataManager::instance().GetCurrentGateId(), 7);
    UIManager::instance()->ShowWindow("MainUIWindow");
    SettleBoot(game);
    MainUIWindow* window = Window();
    ASSERT_NE(window, nullptr);

    for (int j = 0; j < 5; ++j) {
        const MainUIWindow::GateItem* item = window->GateItems()[size_t(j)].Get();
        const int gate = 6 + j;
        EXPECT_EQ(item->m_GateName->text(), std::to_string(gate)) << j;
        EXPECT_EQ(Shown(item->m_GateBgFinished.Get()), gate <= 7) << j;
        EXPECT_EQ(Shown(item->m_GateBgNew.Get()), gate > 7) << j;
        EXPECT_EQ(item->m_GateName->color(),
                  gate > 7 ? Engine::Colors::black : Engine::Colors::white)
            << j;
        EXPECT_FLOAT_EQ(item->transform()->localScale().x, gate == 7 ? 1.04f : 0.8f) << j;
        EXPECT_EQ(Shown(item->m_GateTipRoot.Get()), gate == 9) << j;
    }
    EXPECT_EQ(window->GateItems()[3]->m_GateTipContent->text(), "Tip nine");
    const float width = window->GateLineProgress->rectTransform()->rect().width;
    EXPECT_FLOAT_EQ(window->GateLineProgress->fillAmount(), (-120.f + width * 0.5f) / width);
    EXPECT_EQ(window->GateNameFrom->text(), "7");
    EXPECT_EQ(window->GateNameTo->text(), "8");
}

// The running buffs are listed with their icon, name and time left; one without an icon
// never is.
TEST(MainWindowScenario, RunningBuffsAreListedWhileTheyLast) {
    TestSupport::TempAssets assets;
    std::string buffs = Engine::FileSystem::ReadAsset("Configs/BuffData.json").value_or("");
    const std::string longShot = R"("icon": "icon_long")";
    ASSERT_NE(buffs.find(longShot), std::string::npos);
    buffs.replace(buffs.find(longShot), longShot.size(), R"("icon": "")");
    assets.Write("Configs/BuffData.json", buffs);
    FreshTables tables;
    GameHarness game;
    SettleBoot(game);
    MainUIWindow* window = Window();
    ASSERT_NE(window, nullptr);
    StartRun(game);
    GameController* controller = Controller();
    ASSERT_TRUE(controller->IsPlaying());

    auto buff = [](int32_t id) {
        for (const auto& b : GameConfigs::instance().BuffData().items()) {
            if (b.id() == id) {
                return &b;
            }
        }
        return static_cast<const Configs::BuffDataItem*>(nullptr);
    };
    const Configs::BuffDataItem* rapid = buff(1);
    const Configs::BuffDataItem* silent = buff(2);
    ASSERT_TRUE(rapid && silent);
    ASSERT_EQ(rapid->icon().value_or(""), "icon_rapid");
    ASSERT_EQ(silent->icon().value_or("?"), "");

    controller->ApplyBuff(rapid);
    controller->ApplyBuff(silent);
    game.Frames(1);
    std::vector<MainUIWindow::GameStatusItem*> listed = window->ListedStatusItems();
    ASSERT_EQ(listed.size(), 1u);
    MainUIWindow::GameStatusItem* item = listed[0];
    EXPECT_TRUE(Shown(item));
    EXPECT_EQ(item->m_StatusName->text(), rapid->name().value_or(""));
    ASSERT_NE(item->m_Icon->sprite(), nullptr);
    EXPECT_EQ(item->m_Icon->sprite(), item->m_IconProgress->sprite());

    game.Seconds(rapid->duration() * 0.5);
    EXPECT_NEAR(item->m_IconProgress->fillAmount(), 0.5f, 0.05f);
    game.Seconds(rapid->duration() * 0.5 + 0.2);
    EXPECT_TRUE(window->ListedStatusItems().empty());
    EXPECT_FALSE(Shown(item));
}

// The endless mode's day: three challenges, then an advert for one more. Its course is built
// apart from the window; here each endless run is played on gate 1.
TEST(MainWindowScenario, TheEndlessModeAllowsThreeRunsADayAndOneMorePerAdvert) {
    TestSupport::TempAssets assets;
    std::string table = "[";
    for (int id = 1; id <= 12; ++id) {
        table += fmt::format(
            R"({}{{"id": {}, "name": "{}", "scene": "Meadow", "theme_color_1": 1805248255,
               "theme_emission_1": 255, "theme_color_2": 4203526399,
               "theme_emission_2": 335874815, "gate_icon_type": 0, "gate_tip": "", "unlock": "",
               "stages": ["start", "road", "road", "road", "goal"]}})",
            id > 1 ? "," : "", id, id);
    }
    assets.Write("Configs/GateData.json", table + "]");
    FreshTables tables;
    GameHarness game;
    int armed = 0;
    MainUIWindow::SetEndlessArmer([&armed] {
        ++armed;
        GameController::instance()->SetGate(1);
    });
    struct ForgetArmer {
        ~ForgetArmer() { MainUIWindow::SetEndlessArmer({}); }
    } forget;
    SettleBoot(game);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(UserDataManager::instance().GatePassed());
    }
    ASSERT_EQ(UserDataManager::instance().GetCurrentGateId(), 11);
    UIManager::instance()->ShowWindow("MainUIWindow");
    SettleBoot(game);
    MainUIWindow* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(Shown(window->EndlessLock.Get()));

    TapOn(game, window->ButtonModeEndless);
    game.Frames(2);
    ASSERT_EQ(window->GameMode(), eGameMode::Endless);
    EXPECT_EQ(armed, 1);
    EXPECT_TRUE(Shown(window->EndlessInfo.Get()));
    EXPECT_FALSE(Shown(window->GateLine.Get()));
    EXPECT_EQ(window->EndlessTimes->text(), "Challenge Avaliable : 3 Times");
    EXPECT_FALSE(Shown(window->Endless1More.Get()));

    auto leaveRun = [&] {
        TapOn(game, window->ButtonGamePause);
        Engine::GameObject* pause = Popup("GamePausePopup");
        ASSERT_NE(pause, nullptr);
        TapOn(game, pause->GetComponent<GamePausePopup>()->ButtonHome);
        game.Seconds(0.5);
    };
    for (int left = 2; left >= 0; --left) {
        StartRun(game);
        ASSERT_TRUE(Controller()->IsPlaying()) << left;
        EXPECT_TRUE(Shown(window->EndlessRoot.Get()));
        EXPECT_FALSE(Shown(window->GameProgressRoot.Get()));
        leaveRun();
        EXPECT_EQ(window->EndlessTimes->text(),
                  fmt::format("Challenge Avaliable : {} Times", left));
    }
    EXPECT_EQ(armed, 4) << "each run's end arms a fresh endless course";
    EXPECT_EQ(UserDataManager::instance().GetLimitToday()->endless_left, -1);
    EXPECT_TRUE(Shown(window->Endless1More.Get()));
    // No challenge left: the blocker takes the touch, no run starts.
    EXPECT_TRUE(Shown(window->FullScreenButton.Get()));
    StartRun(game);
    EXPECT_FALSE(Controller()->IsPlaying());

    TapOn(game, window->Endless1More);
    ASSERT_NE(AdvertPopup::Current(), nullptr);
    game.Seconds(5.2);
    ASSERT_NE(AdvertPopup::Current(), nullptr);
    TapOn(game, AdvertPopup::Current()->m_CloseButton);
    game.Seconds(0.2);
    EXPECT_EQ(UserDataManager::instance().GetLimitToday()->endless_left, 1);
    EXPECT_EQ(window->EndlessTimes->text(), "Challenge Avaliable : 1 Times");
    EXPECT_FALSE(Shown(window->FullScreenButton.Get()));
    StartRun(game);
    EXPECT_TRUE(Controller()->IsPlaying());

    // Back to the levels: the strip returns and the gate is armed again.
    leaveRun();
    TapOn(game, window->ButtonModeNormal);
    EXPECT_EQ(window->GameMode(), eGameMode::Normal);
    EXPECT_TRUE(Shown(window->GateLine.Get()));
    EXPECT_FALSE(Shown(window->EndlessInfo.Get()));
    EXPECT_FALSE(Shown(window->FullScreenButton.Get()));
}

// Leaves a run through the pause popup's home button.
void LeaveRun(GameHarness& game) {
    TapOn(game, Window()->ButtonGamePause);
    Engine::GameObject* pause = Popup("GamePausePopup");
    ASSERT_NE(pause, nullptr);
    TapOn(game, pause->GetComponent<GamePausePopup>()->ButtonHome);
    game.Seconds(0.5);
}

// The heroes window replaces the home screen and throws it away; its back button builds a
// new one.
void ThroughTheHeroesWindow(GameHarness& game) {
    TapOn(game, Window()->ButtonRole);
    game.Seconds(0.5);
    HeroUIWindow* heroes = HeroUIWindow::Instance();
    ASSERT_NE(heroes, nullptr);
    ASSERT_EQ(Window(), nullptr);
    TapOn(game, heroes->Back);
    game.Seconds(0.5);
    ASSERT_NE(Window(), nullptr);
}

const Engine::Sprite* LookOf(const Engine::Ref<Engine::Button>& button) {
    const auto* image = dynamic_cast<const Engine::UIImage*>(button->targetGraphic());
    return image ? image->sprite().get() : nullptr;
}

// The mode picked on the switch belongs to the game, not to the window showing it.
TEST(MainWindowScenario, ThePickedModeComesBackAfterAnotherWindow) {
    GameHarness game;
    SettleBoot(game);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(UserDataManager::instance().GatePassed());
    }
    UIManager::instance()->ShowWindow("MainUIWindow");
    SettleBoot(game);
    TapOn(game, Window()->ButtonModeEndless);
    game.Frames(2);
    ASSERT_EQ(Window()->GameMode(), eGameMode::Endless);

    ThroughTheHeroesWindow(game);
    MainUIWindow* window = Window();
    EXPECT_EQ(window->GameMode(), eGameMode::Endless);
    EXPECT_TRUE(Shown(window->EndlessInfo.Get()));
    EXPECT_FALSE(Shown(window->GateLine.Get()));
    EXPECT_EQ(LookOf(window->ButtonModeEndless), window->ImgModeEndless1->sprite().get());
    EXPECT_EQ(LookOf(window->ButtonModeNormal), window->ImgModeNormal2->sprite().get());
    EXPECT_EQ(Controller()->CurrentGate(), nullptr) << "armed on a gate, not the endless course";
    game.Seconds(0.1);
    EXPECT_EQ(window->EndlessTimes->text(), "Challenge Avaliable : 3 Times");

    // The touch runs the endless course and spends one of the day's runs.
    StartRun(game);
    ASSERT_TRUE(Controller()->IsPlaying());
    EXPECT_TRUE(Shown(window->EndlessRoot.Get()));
    EXPECT_FALSE(Shown(window->GameProgressRoot.Get()));
    EXPECT_EQ(UserDataManager::instance().GetLimitToday()->endless_left, 2);
    LeaveRun(game);

    // Levels picked again stay picked as well.
    TapOn(game, window->ButtonModeNormal);
    ASSERT_EQ(window->GameMode(), eGameMode::Normal);
    ThroughTheHeroesWindow(game);
    window = Window();
    EXPECT_EQ(window->GameMode(), eGameMode::Normal);
    EXPECT_TRUE(Shown(window->GateLine.Get()));
    EXPECT_FALSE(Shown(window->EndlessInfo.Get()));
    EXPECT_EQ(LookOf(window->ButtonModeNormal), window->ImgModeNormal1->sprite().get());
    ASSERT_NE(Controller()->CurrentGate(), nullptr);
    EXPECT_EQ(Controller()->CurrentGate()->id(), UserDataManager::instance().GetCurrentGateId());
}

// `tobrivanto --gate ID` plays a gate other than the player's: the bar names the gate being
// played, and a run started by a touch afterwards the player's own again.
TEST(MainWindowScenario, TheInRunBarNamesTheGateBeingPlayed) {
    TestSupport::TempAssets assets;
    std::string table = "[";
    for (int id = 1; id <= 12; ++id) {
        table += fmt::format(
            R"({}{{"id": {}, "name": "Gate {}", "scene": "Meadow", "theme_color_1": 1805248255,
               "theme_emission_1": 255, "theme_color_2": 4203526399,
               "theme_emission_2": 335874815, "gate_icon_type": 0, "gate_tip": "", "unlock": "",
               "stages": ["start", "road", "road", "road", "road", "road", "road", "goal"]}})",
            id > 1 ? "," : "", id, id);
    }
    assets.Write("Configs/GateData.json", table + "]");
    FreshTables tables;
    GameHarness game({.boot = false});
    GameMain::SetStartGate(5);
    struct ForgetStartGate {
        ~ForgetStartGate() { GameMain::SetStartGate(std::nullopt); }
    } forget;
    ASSERT_TRUE(game.Boot());
    SettleBoot(game);
    MainUIWindow* window = Window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Controller()->IsPlaying());
    ASSERT_EQ(UserDataManager::instance().GetCurrentGateId(), 1);
    EXPECT_TRUE(Shown(window->GameProgressRoot.Get()));
    EXPECT_EQ(window->GateNameFrom->text(), "Gate 5");
    EXPECT_EQ(window->GateNameTo->text(), "Gate 6");

    LeaveRun(game);
    StartRun(game);
    ASSERT_TRUE(Controller()->IsPlaying());
    EXPECT_EQ(window->GateNameFrom->text(), "Gate 1");
    EXPECT_EQ(window->GateNameTo->text(), "Gate 2");
}

// A gate passed whose record names something unlocked: the popup comes 1 s after the menu
// returns, with touches blocked meanwhile; not at start-up.
TEST(MainWindowScenario, TheUnlockPopupFollowsTheStripOnANewGate) {
    TestSupport::TempDataDir data;
    {
        GameHarness game({.dataDir = data.dir()});
        SettleBoot(game);
        MainUIWindow* window = Window();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(Popup("UnlockPopup"), nullptr);

        // Pass up to the first later gate with an unlock text while a run is on, as wins do,
        // then leave the run through the pause popup.
        StartRun(game);
        ASSERT_TRUE(Controller()->IsPlaying());
        bool found = false;
        for (int i = 0; i < 20 && !found; ++i) {
            ASSERT_TRUE(UserDataManager::instance().GatePassed());
            const int32_t id = UserDataManager::instance().GetCurrentGateId();
            for (const auto& gate : GameConfigs::instance().GateData().items()) {
                found = found || (gate.id() == id && gate.unlock() && !gate.unlock()->empty());
            }
        }
        ASSERT_TRUE(found) << "no gate unlocks anything";
        TapOn(game, window->ButtonGamePause);
        Engine::GameObject* pause = Popup("GamePausePopup");
        ASSERT_NE(pause, nullptr);
        TapOn(game, pause->GetComponent<GamePausePopup>()->ButtonHome);
        EXPECT_TRUE(Shown(window->ForegroundButton.Get()));
        game.Seconds(0.8);
        EXPECT_EQ(Popup("UnlockPopup"), nullptr);
        game.Seconds(0.4);
        Engine::GameObject* unlock = Popup("UnlockPopup");
        ASSERT_NE(unlock, nullptr);
        EXPECT_FALSE(Shown(window->ForegroundButton.Get()));
        auto* popup = unlock->GetComponent<UnlockPopup>();
        EXPECT_NE(popup->Model(), nullptr);
        game.Seconds(1.0);
        TapOn(game, popup->ButtonOK);
        EXPECT_EQ(Popup("UnlockPopup"), nullptr);
    }
    // Started again on that gate, the game shows no unlock.
    GameHarness game({.dataDir = data.dir()});
    SettleBoot(game);
    game.Seconds(2.0);
    EXPECT_EQ(Popup("UnlockPopup"), nullptr);
}

}  // namespace
