// The leaderboard window and the paid rename in the real game booted headless, against the
// real leaderboard service on loopback: the board as the service ranks it, the player's own
// row, the empty and unreachable states, and renaming accepted and refused.
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include <SDL_keycode.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/core/Transform.h"
#include "engine/platform/DeviceId.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/configs/GameConsts.h"
#include "game/data/ItemManager.h"
#include "game/data/LeaderboardMgr.h"
#include "game/data/UserDataManager.h"
#include "game/ui/ItemIcons.h"
#include "game/ui/LeaderboardUIWindow.h"
#include "game/ui/NamePopup.h"
#include "server/DeviceKeys.h"
#include "server/LeaderboardServer.h"
#include "server/LeaderboardService.h"
#include "server/SqliteLeaderboardStore.h"
#include "tests/game/ui/MetaScreensFixture.h"

using namespace MetaScreenTests;
using namespace Quorvel::Tobrivanto;
using TestSupport::GameHarness;
using Window = LeaderboardUIWindow;

namespace {

constexpr int32_t kDiamond = GameConsts::CASH_DIAMOND_ID;

// A loopback port where nothing listens (bound and held, so nobody else takes it).
class DeadPort {
public:
    DeadPort() {
        // No port is set in the zeroed address, so the system picks a free one and getsockname
        // reads back which. The socket is bound but listen is not called, so a connection attempt
        // is refused.
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        // getsockname reads this as the size of the buffer, so it must be set before the call.
        socklen_t len = sizeof addr;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
    }
    // Closing the socket gives the port up, so the object has to live as long as its url is in
    // use.
    ~DeadPort() { ::close(m_fd); }
    std::string Url() const {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/leaderboard";
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

// Each test starts with its own store, service and running server, but without a game: the test
// calls Boot itself and so chooses which url the game talks to.
class LeaderboardWindowScenario : public testing::Test {
protected:
    LeaderboardWindowScenario() {
        Tobrivanto::Server::ServerOptions options;
        // With port 0 the real port is known only from what Start returns, so the url is built
        // from that.
        options.port = 0;
        options.threads = 2;
        options.log = [](const std::string&) {};
        server.emplace(service, options);
        url = "http://127.0.0.1:" + std::to_string(server->Start()) + "/leaderboard";
        // The device id is static state outside the fixture, so it is reset before a test as well
        // as after it.
        Engine::DeviceId::Reset();
    }
    ~LeaderboardWindowScenario() override {
        // Members are destroyed in reverse order, which would take the game down first. The
        // explicit reset stops the server while the service and store it works on still exist.
        server.reset();
        Engine::DeviceId::Reset();
    }

    // Boots the game against `serviceUrl`.
    void Boot(const std::string& serviceUrl) {
        game.emplace();
        LeaderboardMgr::instance().SetServiceUrl(serviceUrl);
        Settle(*game);
        // Empty until Boot has run, so a test that stores the player's own row must boot first.
        me = LeaderboardMgr::instance().deviceTag();
    }

    // Opens the window from the home screen's rank button and waits for the service's answer
    // (which arrives in real time, on the web worker).
    Window* Open() {
        UIManager::instance()->ShowWindow("LeaderboardUIWindow");
        game->Seconds(0.3);
        Engine::GameObject* go = UIManager::instance()->windowInstance();
        // Without a window, null passes through WaitForAnswer to the test, whose ASSERT_NE then
        // stops it.
        return WaitForAnswer(go ? go->GetComponent<Window>() : nullptr);
    }

    Window* WaitForAnswer(Window* window) {
        // Each round runs one frame for the game and sleeps 5 ms for the worker, so 1000 rounds
        // wait at least 5 seconds. A window still loading after that is returned as it is, and the
        // test's check of its state or rows fails.
        for (int i = 0; window != nullptr && window->state() == Window::eState::Loading && i < 1000;
             ++i) {
            game->Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        game->Frames(2);
        return window;
    }

    // The rows in the list, top first (the template, child 0, left out).
    static std::vector<Window::TabItem*> Rows(Window& window) {
        std::vector<Window::TabItem*> rows;
        Engine::Transform* content = window.Content->transform();
        // With four entries childCount is 5 and indices 1 to 4 are read; with the template alone
        // the result is empty.
        for (int i = 1; i < content->childCount(); ++i) {
            rows.push_back(content->GetChild(i)->gameObject()->GetComponent<Window::TabItem>());
        }
        return rows;
    }

    // The player clears the name field and types `name`.
    void TypeName(Engine::InputField* field, const std::string& name) {
        TapOn(*game, field);
        auto& input = game->runtime().input();
        // Backspace deletes what is before the caret, so the caret goes to the end first.
        input.Key(SDLK_END, true);
        input.Key(SDLK_END, false);
        game->Frames(1);
        // The length is read once, before any deletion, so a shrinking text can't end the loop
        // early. It counts bytes, so a name with multi-byte characters gets spare presses that
        // find the field already empty.
        for (size_t i = 0, n = field->text().size(); i < n; ++i) {
            input.Key(SDLK_BACKSPACE, true);
            input.Key(SDLK_BACKSPACE, false);
        }
        game->Frames(1);
        input.Text(name);
        game->Frames(1);
        // A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_EQ(field->text(), name);
    }

    NamePopup* NamePopupShown() {
        Engine::GameObject* go = Popup("NamePopup");
        return go ? go->GetComponent<NamePopup>() : nullptr;
    }

    // An in-memory database starts empty, so no scores carry over from one test to the next. The
    // store and the keys are declared before the service because it is constructed from them.
    Tobrivanto::Server::SqliteLeaderboardStore store{":memory:"};
    // The service as it runs: devices register and sign their submissions.
    Tobrivanto::Server::DeviceKeys serviceKeys{std::string(32, 'k')};
    Tobrivanto::Server::LeaderboardService service{
        store, {101}, Tobrivanto::Server::ServiceGuard::With(serviceKeys)};
    // Optional, so that the constructor body can fill in the options first and the destructor can
    // stop it early.
    std::optional<Tobrivanto::Server::LeaderboardServer> server;
    std::string url;
    std::optional<GameHarness> game;
    std::string me;
};

TEST_F(LeaderboardWindowScenario, TheBoardComesFromTheServiceWithThePlayersRowMarked) {
    Boot(url);
    // Rows go straight into the store, with no registration or signature, and must be there before
    // Open asks for the board.
    store.Submit(101, "other-a", 900, "Ana", "2");
    store.Submit(101, me, 700, "Me on the server", "1");
    store.Submit(101, "other-b", 500, "Bo", "3");
    store.Submit(101, "other-c", 100, "Cy", "99");
    Window* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->state(), Window::eState::Shown);
    EXPECT_FALSE(Shown(window->StateText.Get()));
    // The rename's price, from "ChangeNameConsume".
    EXPECT_EQ(window->ConsumeNum->text(), "20");
    auto atlas = ItemIcons::LoadAtlas();
    EXPECT_EQ(window->ConsumeIcon->sprite(), atlas->GetSprite("icon_diamond"));

    const std::vector<Window::TabItem*> rows = Rows(*window);
    ASSERT_EQ(rows.size(), 4u);
    const char* names[] = {"Ana", "Me on the server", "Bo", "Cy"};
    const char* scores[] = {"900", "700", "500", "100"};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Shown(rows[i]));
        EXPECT_EQ(rows[i]->IndexText->text(), std::to_string(i + 1));
        EXPECT_EQ(rows[i]->NickName->text(), names[i]);
        EXPECT_EQ(rows[i]->Record->text(), scores[i]);
        EXPECT_EQ(Shown(rows[i]->SelfBG.Get()), i == 1);
    }
    // Asserted before the lookup below, since at() throws on a missing key.
    ASSERT_EQ(window->myTabItems().count(Window::ENDLESS_ID), 1u);
    EXPECT_EQ(window->myTabItems().at(Window::ENDLESS_ID).Get(), rows[1]);

    // Back to the home screen, which replaces this window.
    const Engine::Ref<Window> shown(window);
    TapOn(*game, window->CloseBtn.Get());
    // From here the raw window and row pointers may dangle; only the Ref can still be asked, and
    // it reads null once the window is destroyed.
    game->Seconds(0.3);
    EXPECT_EQ(shown.Get(), nullptr);
    const Engine::GameObject* home = UIManager::instance()->windowInstance();
    EXPECT_TRUE(home == nullptr || home->name() == "MainUIWindow");
}

TEST_F(LeaderboardWindowScenario, APlayerWhoChoseANameSeesItOnTheirRow) {
    Boot(url);
    // The service still holds "Old name", so the row can show the local name only if that takes
    // precedence.
    UserDataManager::instance().ChangeName("Local name");
    store.Submit(101, me, 50, "Old name", "1");
    Window* window = Open();
    ASSERT_NE(window, nullptr);
    const std::vector<Window::TabItem*> rows = Rows(*window);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->NickName->text(), "Local name");
    EXPECT_TRUE(Shown(rows[0]->SelfBG.Get()));
}

TEST_F(LeaderboardWindowScenario, RenamingCostsThePriceOnceAndShowsAtOnce) {
    Boot(url);
    store.Submit(101, me, 300, "Player", "1");
    ItemManager& items = ItemManager::instance();
    UserDataManager& user = UserDataManager::instance();
    // Brings the balance to exactly one rename's price: 5 held adds 15, 50 held spends 30. The
    // first rename then leaves 0, and the second can't be paid.
    const int64_t held = items.GetItemAmount(kDiamond);
    if (held < 20) {
        items.AddItem(kDiamond, 20 - held);
    } else if (held > 20) {
        items.UseItem(kDiamond, held - 20);
    }
    Window* window = Open();
    ASSERT_NE(window, nullptr);
    // Fetched before the rename and read again after it, which shows that the open window's row
    // changes in place.
    Window::TabItem* mine = window->myTabItems().at(Window::ENDLESS_ID).Get();
    ASSERT_NE(mine, nullptr);

    TapOn(*game, window->NameBtn.Get());
    game->Frames(2);
    NamePopup* popup = NamePopupShown();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->needConsume());

    // Blank names cost nothing.
    TypeName(popup->InputF.Get(), "    ");
    TapOn(*game, popup->OKBtn.Get());
    EXPECT_EQ(ToastText(), "Name can not be null!");
    EXPECT_EQ(items.GetItemAmount(kDiamond), 20);

    // The & and = separate fields in form-encoded data, so this name would come back cut or split
    // if it were stored that way unescaped.
    TypeName(popup->InputF.Get(), "Runner & Co=1");
    TapOn(*game, popup->OKBtn.Get());
    game->Frames(1);
    EXPECT_EQ(ToastText(), "Change Name Success!");
    EXPECT_EQ(NamePopupShown(), nullptr);
    EXPECT_EQ(items.GetItemAmount(kDiamond), 0);
    EXPECT_EQ(user.GetName(), "Runner & Co=1");
    EXPECT_EQ(mine->NickName->text(), "Runner & Co=1");
    EXPECT_EQ(Saved(game->dataDir(), UserDataManager::NameKey), "Runner & Co=1");

    // Without the price the name stays.
    TapOn(*game, window->NameBtn.Get());
    game->Frames(2);
    // The earlier popup has closed, so its pointer is replaced before use.
    popup = NamePopupShown();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->InputF->text(), "Runner & Co=1");
    TypeName(popup->InputF.Get(), "Broke");
    TapOn(*game, popup->OKBtn.Get());
    EXPECT_EQ(ToastText(), "Insufficient consumption of money!");
    // A refusal leaves the popup open, so the test closes it by hand.
    EXPECT_NE(NamePopupShown(), nullptr);
    EXPECT_EQ(user.GetName(), "Runner & Co=1");
    TapOn(*game, popup->CloseBtn.Get());
    game->Frames(1);
    EXPECT_EQ(NamePopupShown(), nullptr);
    EXPECT_EQ(mine->NickName->text(), "Runner & Co=1");
}

TEST_F(LeaderboardWindowScenario, AnEmptyBoardSaysSo) {
    Boot(url);
    Window* window = Open();
    ASSERT_NE(window, nullptr);
    // An answer without rows is a state of its own, distinct from Failed, where no answer came.
    EXPECT_EQ(window->state(), Window::eState::Empty);
    EXPECT_TRUE(Shown(window->StateText.Get()));
    EXPECT_EQ(window->StateText->text(), Window::EMPTY_TEXT);
    EXPECT_TRUE(Rows(*window).empty());
}

TEST_F(LeaderboardWindowScenario, AServiceThatIsDownLeavesTheListEmptyAndSaysSo) {
    // Lives to the end of the test, so the port stays taken throughout. The fixture's own server
    // is running too, but the game is not given its url.
    DeadPort dead;
    Boot(dead.Url());
    Window* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->state(), Window::eState::Failed);
    EXPECT_TRUE(Shown(window->StateText.Get()));
    EXPECT_EQ(window->StateText->text(), Window::FAILED_TEXT);
    EXPECT_TRUE(Rows(*window).empty());
    EXPECT_TRUE(window->myTabItems().empty());
}

}  // namespace
