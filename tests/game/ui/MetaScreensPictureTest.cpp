// The quest, lottery, leaderboard and name screens drawn for real on Mesa through SDL's
// offscreen driver, each kept under artifacts/ to look at, with a few pixels checked.
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/render/Image.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIImage.h"
#include "game/data/LeaderboardMgr.h"
#include "game/data/QuestActions.h"
#include "game/data/QuestConst.h"
#include "game/data/UserDataManager.h"
#include "game/ui/LeaderboardUIWindow.h"
#include "game/ui/LotteryPopup.h"
#include "game/ui/NamePopup.h"
#include "game/ui/QuestPopup.h"
#include "server/DeviceKeys.h"
#include "server/LeaderboardServer.h"
#include "server/LeaderboardService.h"
#include "server/SqliteLeaderboardStore.h"
#include "tests/game/ui/MetaScreensFixture.h"
#include "tests/support/GamePictures.h"

using namespace MetaScreenTests;
using namespace Quorvel::Tobrivanto;
using TestSupport::Drawn;
using TestSupport::GameHarness;
using TestSupport::Picture;
using TestSupport::PixelAtScreen;

namespace {

// The picture's pixel under a UI element, `up` reference pixels above its centre.
Engine::Color32 PixelAt(GameHarness& game, const Engine::Image& image,
                        const Engine::Component& element, float up = 0.f) {
    // The offset is added to the element's centre before the picture is read, so a negative `up`
    // samples below the centre.
    return PixelAtScreen(game, image, Centre(element) + Engine::Vector2(0.f, up));
}

// Colours are compared channel against channel rather than with exact values, so a small change of
// shade or blending does not fail the test, while a wrong sprite or tint does.
TEST(MetaScreensPicture, QuestPopup) {
    GameHarness game(Drawn());
    Settle(game);
    // Three wins are counted before the popup opens, so the first daily row is ready to collect by
    // the time its button is sampled for green.
    QuestActions::QuestChange(QuestConst::FUC_TYPE_SUM_STAGE, 3);
    QuestPopup* popup = OpenPopup<QuestPopup>(game, "QuestPopup");
    ASSERT_NE(popup, nullptr);
    game.Seconds(0.5);
    const Engine::Image week = Picture(game, "quest-week.png");
    // Day 1's highlight is gold; day 2 is the slate of a day to come (below their icons).
    const Engine::Color32 day1 = PixelAt(game, week, *popup->Day1, -90.f);
    EXPECT_GT(day1.r, 200);
    EXPECT_GT(day1.r, day1.b);
    const Engine::Color32 day2 = PixelAt(game, week, *popup->Day2, -90.f);
    EXPECT_GT(day2.b, day2.r);
    TapOn(game, popup->TabDay.Get());
    game.Seconds(0.5);
    const Engine::Image daily = Picture(game, "quest-daily.png");
    // The next line indexes the first row, so an empty list has to end the test here.
    ASSERT_FALSE(popup->dayList().empty());
    const Engine::Color32 collect = PixelAt(game, daily, *popup->dayList()[0]->ReceiveBtn, 30.f);
    EXPECT_GT(collect.g, collect.r);
}

TEST(MetaScreensPicture, LotteryPopup) {
    GameHarness game(Drawn());
    Settle(game);
    LotteryPopup* popup = OpenPopup<LotteryPopup>(game, "LotteryPopup");
    ASSERT_NE(popup, nullptr);
    game.Seconds(0.5);
    const Engine::Image image = Picture(game, "lottery.png");
    const Engine::Color32 draw = PixelAt(game, image, *popup->ButtonDraw);
    EXPECT_GT(draw.g, draw.r);
    TapOn(game, popup->ButtonDraw.Get());
    // The spin is still under way after 1.5 seconds, so this picture catches the wheel in motion.
    // It is only kept to look at.
    game.Seconds(1.5);
    Picture(game, "lottery-spinning.png");
}

TEST(MetaScreensPicture, LeaderboardWindowAndNamePopup) {
    // SQLite keeps a ":memory:" database off the disk, so the board starts empty. The store, keys,
    // service and server are declared in order of dependence, so they are destroyed in reverse and
    // the server goes first.
    Tobrivanto::Server::SqliteLeaderboardStore store{":memory:"};
    // The service as it runs: devices register and sign their submissions.
    Tobrivanto::Server::DeviceKeys serviceKeys{std::string(32, 'k')};
    Tobrivanto::Server::LeaderboardService service{
        store, {101}, Tobrivanto::Server::ServiceGuard::With(serviceKeys)};
    Tobrivanto::Server::ServerOptions options;
    // Port 0 lets the system choose a free port, so parallel runs do not collide. Start() returns
    // the port that goes into the address.
    options.port = 0;
    options.threads = 2;
    options.log = [](const std::string&) {};
    Tobrivanto::Server::LeaderboardServer server(service, options);
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Start()) + "/leaderboard";

    GameHarness game(Drawn());
    // The address is set before the window is opened, so its requests go to the local server.
    LeaderboardMgr::instance().SetServiceUrl(url);
    Settle(game);
    const char* names[] = {"Ana", "Bo", "Cy", "Dee", "Eli", "Fay", "Gus"};
    // Scores fall by 450 from 4000 to 1300. The player's own 2600, added below, falls between 2650
    // and 2200, so the row has neighbours on both sides.
    for (int i = 0; i < 7; ++i) {
        store.Submit(101, "player-" + std::to_string(i), 4000 - i * 450, names[i],
                     std::to_string(i % 4 + 1));
    }
    store.Submit(101, LeaderboardMgr::instance().deviceTag(), 2600, "Player", "1");
    UIManager::instance()->ShowWindow("LeaderboardUIWindow");
    game.Seconds(0.3);
    auto* window = UIManager::instance()->windowInstance()->GetComponent<LeaderboardUIWindow>();
    ASSERT_NE(window, nullptr);
    // The reply comes over a real socket from other threads, so game time alone would not bring
    // it. Each pass runs one frame and sleeps 5 ms, for about five seconds at most, and the state
    // check below then fails instead of hanging.
    for (int i = 0; window->state() == LeaderboardUIWindow::eState::Loading && i < 1000; ++i) {
        game.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    game.Seconds(0.3);
    ASSERT_EQ(window->state(), LeaderboardUIWindow::eState::Shown);
    const Engine::Image board = Picture(game, "leaderboard.png");
    const auto& mine = window->myTabItems().at(LeaderboardUIWindow::ENDLESS_ID);
    const Engine::Color32 self = PixelAt(game, board, *mine->SelfBG->transform());
    EXPECT_GT(self.r, self.b);

    TapOn(game, window->NameBtn.Get());
    game.Seconds(0.5);
    ASSERT_NE(Popup("NamePopup"), nullptr);
    Picture(game, "name-popup.png");
}

}  // namespace
