/*
 * Runs LeaderboardMgr over real HTTP on the loopback interface, against the leaderboard service, a
 * server of odd answers or a port where nobody listens. A request starts as a routine on a Caller
 * component, passes through the web request subsystem while Settle runs frames, and ends in
 * `received` if its callback is called. What the service kept is read straight from its store.
 * Submissions that could not be delivered wait in an outbox saved in the preferences, so several
 * tests replace the manager or restart the store to see it read back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <thread>

#include <httplib.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/net/WebRequestSystem.h"
#include "engine/platform/DeviceId.h"
#include "game/data/LeaderboardMgr.h"
#include "server/DeviceKeys.h"
#include "server/LeaderboardServer.h"
#include "server/LeaderboardService.h"
#include "server/SqliteLeaderboardStore.h"
#include "tests/Quorvel.UIManager/UIManagerFixture.h"
#include "tests/game/data/DataFixture.h"
#include "tests/support/RuntimeFixture.h"

using namespace Quorvel::Tobrivanto;
using Json = nlohmann::ordered_json;
using Board = LeaderboardMgr::LeaderboardDTO;

namespace {

// Has no behaviour of its own: it owns the request routines, and destroying its object shows what
// becomes of a request whose owner is gone.
struct Caller : Engine::Behaviour {};

// Answers that the real service never gives: a non-zero code with rows, bodies that are not
// a response, an error status.
class OddServer {
public:
    // Sets up the routes first, then binds, then listens on its own thread. Once the constructor
    // returns, the server is running and Url gives usable addresses.
    OddServer() {
        m_server.Get("/code5", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"code":5,"key":3002,"data":{"leaderboardId":101,"leaderboard":[)"
                            R"({"uni":"a","score":9,"name":"A","head":"1","rank":1}]}})",
                            "application/json");
        });
        m_server.Get("/garbage", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>captive portal</html>", "text/html");
        });
        // Well-formed JSON with code 0, but the score is a text where a number belongs, so only a
        // check of field types can refuse it.
        m_server.Get("/misfit", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"code":0,"key":3002,"data":{"leaderboard":[{"score":"12"}]}})",
                            "application/json");
        });
        // 50 MB of rows, streamed, and a small answer with 1,000 rows.
        m_server.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            // The library calls this provider again and again until it reports done or returns
            // false. `sent` lives in the lambda's capture and so carries the byte count from one
            // call to the next, which is why the lambda is mutable.
            res.set_chunked_content_provider(
                "application/json", [sent = size_t(0)](size_t, httplib::DataSink& sink) mutable {
                    // The first piece opens the document, later ones begin with the comma that
                    // separates them from the row before.
                    std::string piece =
                        sent == 0 ? R"({"code":0,"key":3002,"data":{"leaderboard":[)" : ",";
                    while (piece.size() < 64 * 1024) {
                        piece += R"({"uni":"x","score":1,"name":"n","head":"1","rank":1},)";
                    }
                    // The rows of the loop end with a comma, so this short row without one closes
                    // the piece and keeps the whole stream valid JSON.
                    piece += R"({"rank":1})";
                    sent += piece.size();
                    // A failed write means the client no longer takes data; returning false ends
                    // the transfer without producing the rest.
                    if (!sink.write(piece.data(), piece.size())) {
                        return false;
                    }
                    // Pieces are a little over 64 KiB, so a client that reads everything gets here
                    // after about 760 of them.
                    if (sent > 50'000'000) {
                        sink.write("]}}", 3);
                        sink.done();
                    }
                    return true;
                });
        });
        m_server.Get("/manyrows", [](const httplib::Request&, httplib::Response& res) {
            std::string body = R"({"code":0,"key":3002,"data":{"leaderboard":[)";
            // The ranks run from 1 to 1000, so the last row a client keeps tells where it cut the
            // list.
            for (int i = 1; i <= 1000; ++i) {
                body += (i > 1 ? "," : "") + std::string(R"({"rank":)") + std::to_string(i) + "}";
            }
            res.set_content(body + "]}}", "application/json");
        });
        m_server.Get("/busy", [](const httplib::Request&, httplib::Response& res) {
            res.status = 503;
            res.set_content("busy", "text/plain");
        });
        // Binding happens before the thread starts, so the port the system picked is known here.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // A stop before the loop runs would be lost, and the join would wait for ever.
        while (!m_server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~OddServer() {
        // Stopping makes listen_after_bind return, which lets the join finish. The join has to
        // come before the members go, as destroying a joinable std::thread ends the program.
        m_server.stop();
        m_thread.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

// A loopback port where nothing listens (bound and held, so nobody else takes it).
class DeadPort {
public:
    // The address keeps port 0, so the system picks a free port and getsockname reads it back.
    // There is no call to listen, so connections to it are refused.
    DeadPort() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
    }
    // Closing gives the port back, so the object has to outlive the requests meant to fail on it.
    ~DeadPort() { ::close(m_fd); }
    std::string Url() const {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/leaderboard";
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

// Puts a running game host, the leaderboard service and its HTTP server in one process. The
// service answers on its own threads while the game side moves only when a test runs frames, so a
// test starts requests, calls Settle and then looks at the results.
class LeaderboardMgrTest : public DataTests::DataFixture {
protected:
    LeaderboardMgrTest() {
        // The base fixture does not reset the device id or the leaderboard manager; without these
        // two lines an identity from an earlier test could carry over.
        Engine::DeviceId::Reset();
        LeaderboardMgr::ResetInstance();
        UserDataManager::instance().Init(&pref);
        web = host.runtime().AddSubsystem(std::make_unique<Engine::WebRequestSystem>());
        caller = Engine::GameObject::Create("Caller")->AddComponent<Caller>();
        Tobrivanto::Server::ServerOptions options;
        // Port 0 lets the system choose; Start returns the real number, from which the address is
        // built.
        options.port = 0;
        options.threads = 2;
        options.log = [this](const std::string& line) {
            // Called from the server's threads while the test thread counts lines in
            // ServiceRequests, hence the lock.
            std::lock_guard lock(mutex);
            serviceLog.push_back(line);
        };
        server.emplace(service, options);
        serviceUrl = "http://127.0.0.1:" + std::to_string(server->Start()) + "/leaderboard";
        UseUrl(serviceUrl);
    }
    ~LeaderboardMgrTest() override {
        // The server must stop here and not with the members: `mutex` and `serviceLog` are
        // declared after it and so are destroyed before it, while its log callback uses both.
        server.reset();
        LeaderboardMgr::ResetInstance();
        Engine::DeviceId::Reset();
    }

    // Points the general setting "LeaderboardUrl" at `url` (null: no such setting).
    void UseUrl(const std::optional<std::string>& url) {
        Json rows = Json::array();
        // This row and the last one are written in either case, so a null `url` takes away the
        // address and nothing else.
        rows.push_back(
            {{"id", "ChangeNameConsume"}, {"content", ""}, {"contents", {"10001", "20"}}});
        if (url) {
            rows.push_back(
                {{"id", "LeaderboardUrl"}, {"content", *url}, {"contents", Json::array()}});
        }
        rows.push_back({{"id", "QuestFreshDay"}, {"content", ""}, {"contents", {"7", "1", "0"}}});
        assets.Write("Configs/GeneralConfig.json", rows.dump());
        // Drops the loaded tables, so the next lookup sees the rewritten one. A manager that
        // already holds an address is a separate matter, so tests that switch servers usually
        // replace the instance too.
        GameConfigs::Reset();
    }

    // Runs frames until every request, and every request it led to, has been handed over.
    void Settle() {
        for (int i = 0; i < 50; ++i) {
            // A fatal failure in this helper returns from the helper only; the test body goes on.
            ASSERT_TRUE(web->WaitIdle(10.0));
            host.Frames(1);
            if (web->pending() == 0) {
                // Handing over one answer can start another request, as a registration leads to
                // the waiting submission. Zero pending therefore counts only if it still holds
                // after one more frame.
                host.Frames(1);
                if (web->pending() == 0) {
                    return;
                }
            }
        }
        // Fifty rounds without coming to rest point to requests that keep causing new ones.
        FAIL() << "requests kept coming";
    }

    // Runs `Get` on the caller and records what its callback received.
    std::vector<Board>& Request(int32_t key, const Board& content) {
        // Starts the request only: the callback runs during later frames, so `received` is worth
        // reading after Settle. A request that fails adds nothing to it.
        caller->StartRoutine(LeaderboardMgr::instance().Get(
            key, LeaderboardMgr::ToJson(content),
            LeaderboardMgr::Callback([this](const Board& b) { received.push_back(b); })));
        return received;
    }
    // The content names the board by type, with leaderboardId 0; the service files the score under
    // board 101, where the tests look for it.
    void Submit(int64_t score, const std::string& name) {
        Request(LeaderboardMgr::KEY_SUBMIT, LeaderboardMgr::instance().SendLeaderboard(
                                                LeaderboardMgr::TYPE_ENDLESS, score, name));
    }
    void Fetch(int64_t best = 0, const std::string& name = "Me") {
        Request(LeaderboardMgr::KEY_FETCH,
                LeaderboardMgr::instance().GetLeaderboard(101, best, name));
    }
    // Requests of `key` the service has logged, once it has logged at least `expected` (its
    // lines follow its answers) or a moment has passed.
    size_t ServiceRequests(const std::string& key, size_t expected) {
        size_t n = 0;
        // Polls for about a second at most. Even when the expected number is reached it goes on
        // for five rounds, some 50 ms, so that a surplus request has time to show. Callers compare
        // the result exactly for that reason.
        for (int i = 0; i < 100; ++i) {
            {
                std::lock_guard lock(mutex);
                n = size_t(std::count_if(
                    serviceLog.begin(), serviceLog.end(), [&](const std::string& line) {
                        // The space after the key keeps 3001 from matching a longer number that
                        // begins with the same digits.
                        return line.find("key=" + key + " ") != std::string::npos;
                    }));
            }
            if (n >= expected && i >= 5) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return n;
    }

    // The game's UI root, so that toasts are shown as in the game.
    Quorvel::Common::UIManager* StartUi() {
        // The component types are registered before the prefab that uses them is loaded and
        // instantiated. Returns null if the prefab cannot be loaded.
        Engine::RegisterCoreComponents();
        Engine::RegisterRenderComponents();
        Engine::RegisterUIComponents();
        Quorvel::Common::Tween::RegisterTweenComponents();
        Quorvel::Common::RegisterUIManagerComponents();
        Engine::Screen::SetSize(720, 1280);
        auto root = Engine::Resources::Load<Engine::Prefab>("UI/UIRoot");
        if (!root) {
            return nullptr;
        }
        Engine::Instantiate(*root);
        return Quorvel::Common::UIManager::instance();
    }
    // Returns an empty text for no UI manager, no current toast and a toast without content alike.
    static std::string ToastText() {
        const Quorvel::Common::UIManager* ui = Quorvel::Common::UIManager::instance();
        const auto* toast = ui != nullptr ? ui->currentToast() : nullptr;
        return toast != nullptr && toast->m_Content ? toast->m_Content->text() : "";
    }

    // Declared before the host, so it is destroyed after it.
    UIManagerTests::UIManagerWorld::State uiState;
    TestSupport::RuntimeHost host;
    // Borrowed: the subsystem was handed to the host's runtime.
    Engine::WebRequestSystem* web = nullptr;
    Caller* caller = nullptr;
    // The order of these members matters: the service is built from the store and the keys, and
    // the server from the service, so each must be declared before what uses it. The database is
    // in memory and lasts only as long as the store.
    Tobrivanto::Server::SqliteLeaderboardStore store{":memory:"};
    // The service as it runs: devices register and sign their submissions.
    Tobrivanto::Server::DeviceKeys serviceKeys{std::string(32, 'k')};
    Tobrivanto::Server::LeaderboardService service{
        store, {101}, Tobrivanto::Server::ServiceGuard::With(serviceKeys)};
    // Optional because it is built in the constructor body, once the options with their log
    // callback are complete, and because the destructor must be able to stop it early.
    std::optional<Tobrivanto::Server::LeaderboardServer> server;
    std::string serviceUrl;
    std::mutex mutex;
    std::vector<std::string> serviceLog;
    // One entry for each callback that ran, in order of arrival; it is not cleared between the
    // requests of a test.
    std::vector<Board> received;
};

// Checks the exact text, field order included. The used hero's id goes out as the text "3" in
// `head`, the device tag as `uni`. A fetch carries the board id with type 0, an endless submission
// the type with board id 0.
TEST_F(LeaderboardMgrTest, BuildsRequestContentsFromThePlayer) {
    UserDataManager::instance().mLocalHeroData.mUsedHeroId = 3;
    LeaderboardMgr& mgr = LeaderboardMgr::instance();
    EXPECT_TRUE(Engine::DeviceId::IsUuid(mgr.deviceTag()));
    EXPECT_EQ(LeaderboardMgr::ToJson(mgr.GetLeaderboard(101, 0, "Ann")),
              R"({"leaderboardId":101,"type":0,"totalNum":0,"uni":")" + mgr.deviceTag() +
                  R"(","score":0,"name":"Ann","head":"3","myRank":0,"leaderboard":[]})");
    EXPECT_EQ(
        LeaderboardMgr::ToJson(mgr.SendLeaderboard(LeaderboardMgr::TYPE_ENDLESS, 1234, "Ann")),
        R"({"leaderboardId":0,"type":1,"totalNum":0,"uni":")" + mgr.deviceTag() +
            R"(","score":1234,"name":"Ann","head":"3","myRank":0,"leaderboard":[]})");
    EXPECT_EQ(mgr.syncDataUrl(), serviceUrl);
}

TEST_F(LeaderboardMgrTest, SubmitsAndFetchesTwoRowsWithThePlayersOwnRow) {
    // Written straight into the store, past the service. The 500 beats the player's 320, which
    // fixes the ranks at 1 and 2.
    store.Submit(101, "other-device", 500, "Rival", "2");
    UserDataManager::instance().mLocalHeroData.mUsedHeroId = 1;
    // The first submission registers the device and goes through the outbox.
    Submit(100, "Me");
    Settle();
    // Registration and the delivery from the outbox both happen within this Settle, and a
    // submission sent from the outbox runs no callback.
    EXPECT_TRUE(received.empty());
    ASSERT_TRUE(LeaderboardMgr::instance().registered());
    EXPECT_TRUE(LeaderboardMgr::instance().outbox().empty());
    Submit(320, "Me");
    Settle();
    // Now that the device is registered, the submission goes out directly and its callback runs,
    // with a board that has no rows.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(received[0].leaderboard.empty());

    Fetch(320);
    Settle();
    ASSERT_EQ(received.size(), 2u);
    const Board& board = received[1];
    EXPECT_EQ(board.leaderboardId, 101);
    ASSERT_EQ(board.leaderboard.size(), 2u);
    // Another player's id is never shown.
    EXPECT_EQ(board.leaderboard[0].uni, "");
    EXPECT_EQ(board.leaderboard[0].rank, 1);
    const LeaderboardMgr::LeaderboardItemDTO& mine = board.leaderboard[1];
    EXPECT_EQ(mine.uni, LeaderboardMgr::instance().deviceTag());
    // The second submission has replaced the 100 of the first.
    EXPECT_EQ(mine.score, 320);
    EXPECT_EQ(mine.name, "Me");
    EXPECT_EQ(mine.head, "1");
    EXPECT_EQ(mine.rank, 2);
    EXPECT_EQ(board.myRank, 2);
    EXPECT_FALSE(Engine::Log::CapturedContains("Leaderboard response error code"));
}

TEST_F(LeaderboardMgrTest, ANameWithAnAmpersandAndSpacesArrivesUnchanged) {
    // Ampersand, plus, equals, percent and question mark all have a meaning in form or URL
    // encoding, and leading spaces are easily trimmed. Comparing with the store shows what
    // arrived, not what an answer echoes.
    const std::string name = "  Tom & Jerry +1 = 100%?";
    Submit(10, name);
    Settle();
    const auto page = store.Fetch(101, LeaderboardMgr::instance().deviceTag(), 100);
    ASSERT_TRUE(page.player.has_value());
    EXPECT_EQ(page.player->name, name);
}

TEST_F(LeaderboardMgrTest, ANonZeroCodeIsShownAndTheCallbackStillRuns) {
    OddServer odd;
    UseUrl(odd.Url("/code5"));
    // A new manager, so that no address taken up by an earlier instance is used.
    LeaderboardMgr::ResetInstance();
    // Without a UI manager (early in the boot) only the log has it.
    Fetch();
    Settle();
    EXPECT_TRUE(Engine::Log::CapturedContains("Leaderboard response error code : 5",
                                              Engine::LogLevel::Warning));
    ASSERT_EQ(received.size(), 1u);
    ASSERT_EQ(received[0].leaderboard.size(), 1u);
    EXPECT_EQ(received[0].leaderboard[0].name, "A");

    // With the game's UI root the player sees it as a toast of 2 seconds.
    const Quorvel::Common::UIManager* ui = StartUi();
    ASSERT_NE(ui, nullptr);
    Fetch();
    Settle();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].leaderboard.size(), 1u);
    EXPECT_EQ(ToastText(), "Leaderboard response error code : 5");
    // After 1.5 seconds the toast still stands; another 1.0 makes 2.5, past its 2 seconds.
    host.Seconds(1.5);
    EXPECT_EQ(ToastText(), "Leaderboard response error code : 5");
    host.Seconds(1.0);
    EXPECT_EQ(ToastText(), "");
}

TEST_F(LeaderboardMgrTest, ASuccessfulAnswerShowsNoToast) {
    StartUi();
    Fetch();
    Settle();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(ToastText(), "");
}

TEST_F(LeaderboardMgrTest, AnswersThatCannotBeReadAreFailuresWithoutACallback) {
    OddServer odd;
    // Three different failures: a body that is not JSON, JSON with a field of the wrong type, and
    // an HTTP error status.
    for (const std::string path : {"/garbage", "/misfit", "/busy"}) {
        UseUrl(odd.Url(path));
        LeaderboardMgr::ResetInstance();
        // Each round needs its own error line, so those of the round before are removed.
        Engine::Log::ClearCaptured();
        Fetch();
        Settle();
        EXPECT_TRUE(received.empty()) << path;
        EXPECT_TRUE(Engine::Log::CapturedContains("Leaderboard", Engine::LogLevel::Error)) << path;
        // A fetch that failed is not kept: only submissions are.
        EXPECT_TRUE(LeaderboardMgr::instance().outbox().empty()) << path;
    }
}

TEST_F(LeaderboardMgrTest, AnswersAreCappedInSizeAndRows) {
    OddServer odd;
    // ru_maxrss is the highest memory use of the process so far, in kilobytes on Linux. It never
    // falls, so the difference below is growth beyond the earlier peak. The odd server runs in the
    // same process and is counted too.
    auto peakKb = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    };
    const long before = peakKb();
    UseUrl(odd.Url("/huge"));
    LeaderboardMgr::ResetInstance();
    Engine::Log::ClearCaptured();
    Fetch();
    Settle();
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(Engine::Log::CapturedContains("larger than", Engine::LogLevel::Error));
    // Reading 50 MB would have held at least as much (and its parse several times more).
    EXPECT_LT(peakKb() - before, 32 * 1024);

    UseUrl(odd.Url("/manyrows"));
    LeaderboardMgr::ResetInstance();
    Fetch();
    Settle();
    ASSERT_EQ(received.size(), 1u);
    ASSERT_EQ(received[0].leaderboard.size(), LeaderboardMgr::MaxRows);
    // Ranks equal positions in this answer, so a last rank of MaxRows shows that the first rows
    // were kept, in order.
    EXPECT_EQ(received[0].leaderboard.back().rank, int32_t(LeaderboardMgr::MaxRows));
}

TEST_F(LeaderboardMgrTest, RegistersOnceKeepsTheSecretAndNeverLogsIt) {
    Submit(10, "Me");
    Settle();
    Submit(20, "Me");
    Settle();
    // Key 3003 is the registration and 3001 a submission: two submissions cost one registration.
    EXPECT_EQ(ServiceRequests("3003", 1), 1u);
    EXPECT_EQ(ServiceRequests("3001", 2), 2u);
    const Json saved = Json::parse(pref.GetString(LeaderboardMgr::DeviceKey, "{}").value());
    const std::string uni = saved.value("uni", "");
    const std::string secret = saved.value("secret", "");
    ASSERT_FALSE(secret.empty());
    // The secret saved on the device is the one the service holds for the same id, so signatures
    // made with it can be checked.
    EXPECT_EQ(serviceKeys.SecretOf(uni), secret);
    EXPECT_EQ(LeaderboardMgr::instance().deviceTag(), uni);
    EXPECT_EQ(store.Fetch(101, uni, 1).player.value_or(Tobrivanto::Server::ScoreEntry{}).score, 20);
    // Looks through the captured log of the registration and both submissions for the secret
    // itself and for a signature parameter.
    for (const Engine::LogEntry& e : Engine::Log::Captured()) {
        EXPECT_EQ(e.message.find(secret), std::string::npos) << e.message;
        EXPECT_EQ(e.message.find("sig="), std::string::npos) << e.message;
    }
    // A new start reads the registration back and does not register again.
    LeaderboardMgr::ResetInstance();
    // Init with the same preferences hands the new instance the registration saved above; the
    // count of 3003 requests staying at 1 proves it was used.
    LeaderboardMgr::instance().Init(&pref);
    Submit(30, "Me");
    Settle();
    EXPECT_EQ(ServiceRequests("3003", 1), 1u);
    EXPECT_EQ(store.Fetch(101, uni, 1).player.value_or(Tobrivanto::Server::ScoreEntry{}).score, 30);
}

TEST_F(LeaderboardMgrTest, ARunOwnerThatIsGoneGetsNoCallback) {
    Fetch();
    // The owner goes before any frame has run that could hand over the answer.
    Engine::DestroyImmediate(caller->gameObject());
    Settle();
    EXPECT_TRUE(received.empty());
}

TEST_F(LeaderboardMgrTest, ASubmissionToADeadPortIsKeptAndSentOnceAfterTheNextAnswer) {
    DeadPort dead;
    UseUrl(dead.Url());
    LeaderboardMgr::ResetInstance();
    Submit(700, "Early");
    Settle();
    EXPECT_TRUE(received.empty());
    // The device is not registered yet, so the failure is that of the registration, and the
    // submission waits behind it in the outbox.
    EXPECT_TRUE(
        Engine::Log::CapturedContains("Leaderboard registration failed", Engine::LogLevel::Error));
    ASSERT_EQ(LeaderboardMgr::instance().outbox().size(), 1u);
    // The submission even survives the runner's owner going away.
    Submit(650, "Early");
    Engine::DestroyImmediate(caller->gameObject());
    Settle();
    ASSERT_EQ(LeaderboardMgr::instance().outbox().size(), 2u);
    // The outbox is saved as well as held in memory, as a JSON array with one entry for each
    // submission.
    EXPECT_EQ(Json::parse(Engine::PlayerPrefs::GetString(LeaderboardMgr::OutboxKey)).size(), 2u);

    // The service is back: the next request that gets an answer sends them, oldest first.
    caller = Engine::GameObject::Create("Caller")->AddComponent<Caller>();
    UseUrl(serviceUrl);
    LeaderboardMgr::ResetInstance();
    Fetch();
    Settle();
    // Only the fetch has a callback; the two submissions sent after its answer add nothing here.
    EXPECT_EQ(received.size(), 1u);
    EXPECT_TRUE(LeaderboardMgr::instance().outbox().empty());
    EXPECT_EQ(Json::parse(Engine::PlayerPrefs::GetString(LeaderboardMgr::OutboxKey)).size(), 0u);
    EXPECT_EQ(ServiceRequests("3001", 2), 2u);
    const auto page = store.Fetch(101, LeaderboardMgr::instance().deviceTag(), 100);
    ASSERT_TRUE(page.player.has_value());
    // 700 goes out first and 650 after it, and the later but lower score does not replace the
    // better one.
    EXPECT_EQ(page.player->score, 700);

    // Sent once: later answers send nothing more.
    Fetch();
    Settle();
    EXPECT_EQ(ServiceRequests("3001", 2), 2u);
}

TEST_F(LeaderboardMgrTest, TheOutboxIsSentAtTheNextStart) {
    DeadPort dead;
    UseUrl(dead.Url());
    LeaderboardMgr::ResetInstance();
    Submit(90, "Kept");
    Settle();
    ASSERT_EQ(LeaderboardMgr::instance().outbox().size(), 1u);

    // Quit and start again, with the service reachable.
    Restart();
    LeaderboardMgr::ResetInstance();
    UseUrl(serviceUrl);
    // The user data manager is new after the restart and needs its store again.
    UserDataManager::instance().Init(&pref);
    // The new instance has read the entry from the preferences; nothing was submitted since.
    ASSERT_EQ(LeaderboardMgr::instance().outbox().size(), 1u);
    LeaderboardMgr::instance().SendOutbox();
    Settle();
    EXPECT_TRUE(LeaderboardMgr::instance().outbox().empty());
    const auto page = store.Fetch(101, LeaderboardMgr::instance().deviceTag(), 100);
    ASSERT_TRUE(page.player.has_value());
    EXPECT_EQ(page.player->score, 90);
    EXPECT_EQ(page.player->name, "Kept");
    EXPECT_EQ(ServiceRequests("3001", 1), 1u);
}

TEST_F(LeaderboardMgrTest, OnlyFailuresThatMayPassAreKept) {
    OddServer odd;
    struct Case {
        std::optional<std::string> url;
        size_t kept;
    };
    const Case cases[] = {
        {odd.Url("/busy"), 1},     // 503: the service may come back
        {odd.Url("/garbage"), 1},  // an answer from something else
        {serviceUrl, 0},           // answered with a refusal (400): never passes
        {std::nullopt, 1},         // no address yet: kept for a later version
    };
    for (const Case& c : cases) {
        // Clears what the case before has left, so that the size below counts this submission
        // alone.
        Engine::PlayerPrefs::SetString(LeaderboardMgr::OutboxKey, "");
        UseUrl(c.url);
        LeaderboardMgr::ResetInstance();
        // A name the service refuses makes the refusal case.
        Submit(5, c.kept == 0 ? std::string(30, 'n') : "ok");
        Settle();
        EXPECT_EQ(LeaderboardMgr::instance().outbox().size(), c.kept) << c.url.value_or("none");
    }
}

TEST_F(LeaderboardMgrTest, ADamagedOutboxIsKeptAsideAndWhatIsReadableIsStillSent) {
    // A real submission text serves as the one readable entry. The outbox is an array of texts,
    // each holding JSON of its own, so the entry is escaped once more when the array is written.
    const std::string one = LeaderboardMgr::ToJson(
        LeaderboardMgr::instance().SendLeaderboard(LeaderboardMgr::TYPE_ENDLESS, 40, "Kept"));
    struct Case {
        const char* what;
        std::string text;
        size_t readable;
    };
    // The oversized row is a valid empty array of two bytes more than the limit, so only its size
    // can refuse it. The last row mixes one text with a number and a null, and only the text
    // counts as readable. It must stay last: the code after the loop sends its entry and compares
    // with cases[3].
    const Case cases[] = {
        {"cut short", "[\"{\\\"leaderboardId\\\":0,", 0},
        {"not an array", R"({"entries":[]})", 0},
        {"oversized", "[" + std::string(IPlayerPreferences::kMaxJsonTextBytes, ' ') + "]", 0},
        {"entries that are not texts", Json::array({one, 5, nullptr}).dump(), 1},
    };
    const std::string backup = std::string(LeaderboardMgr::OutboxKey) + ".corrupt";
    for (const Case& c : cases) {
        Engine::PlayerPrefs::SetString(LeaderboardMgr::OutboxKey, c.text);
        // Emptied first, so a match below can only come from this case's own backup.
        Engine::PlayerPrefs::SetString(backup, "");
        Engine::Log::ClearCaptured();
        LeaderboardMgr::ResetInstance();
        EXPECT_EQ(LeaderboardMgr::instance().outbox().size(), c.readable) << c.what;
        EXPECT_TRUE(Engine::Log::CapturedContains("Saved data 'leaderboard_outbox' cannot be read",
                                                  Engine::LogLevel::Error))
            << c.what;
        // Comparing inside EXPECT_TRUE keeps a failure from printing the oversized text.
        EXPECT_TRUE(Engine::PlayerPrefs::GetString(backup) == c.text) << c.what;
    }

    // The last outbox's readable entry goes out; the backup stays, durable.
    LeaderboardMgr::instance().SendOutbox();
    Settle();
    EXPECT_TRUE(LeaderboardMgr::instance().outbox().empty());
    const auto page = store.Fetch(101, LeaderboardMgr::instance().deviceTag(), 100);
    ASSERT_TRUE(page.player.has_value());
    EXPECT_EQ(page.player->score, 40);
    // Closing and reopening the store shows that the backup and the emptied outbox were both
    // written, not just held in memory.
    Restart();
    EXPECT_TRUE(Engine::PlayerPrefs::GetString(backup) == cases[3].text);
    EXPECT_EQ(Engine::PlayerPrefs::GetString(LeaderboardMgr::OutboxKey), "[]");
}

TEST_F(LeaderboardMgrTest, AMissingSettingIsLookedUpAgainNextTime) {
    UseUrl(std::nullopt);
    LeaderboardMgr& mgr = LeaderboardMgr::instance();
    EXPECT_FALSE(mgr.syncDataUrl().has_value());
    UseUrl(serviceUrl);
    // Asked of the same instance as before, so the earlier failed lookup was not remembered.
    EXPECT_EQ(mgr.syncDataUrl(), serviceUrl);
}

// Needs no fixture, since ParseResponse is static and works on text alone.
TEST(LeaderboardResponseTest, ReadsWhatFitsAndRefusesWhatDoesNot) {
    struct Case {
        std::string body;
        bool fits;
    };
    // Only an integer `code` is required. `key` and `data` may be absent, and null is accepted for
    // `data` and for the row list, but a value of another type is refused at any depth. The
    // 4294967296 for `myRank` is 2^32, one more than even an unsigned 32-bit field could hold.
    const Case cases[] = {
        {R"({"code":0,"key":3002,"data":{"leaderboardId":101,"leaderboard":[]}})", true},
        {R"({"code":0})", true},
        {R"({"code":3,"key":3001,"data":null})", true},
        {R"({"code":0,"data":{"leaderboard":null}})", true},
        {"", false},
        {"<html/>", false},
        {"[1,2]", false},
        {R"({"key":3002})", false},
        {R"({"code":"0"})", false},
        {R"({"code":0.5})", false},
        {R"({"code":0,"data":[]})", false},
        {R"({"code":0,"data":{"leaderboard":{}}})", false},
        {R"({"code":0,"data":{"leaderboard":[7]}})", false},
        {R"({"code":0,"data":{"myRank":4294967296}})", false},
        {R"({"code":0,"data":{"leaderboard":[{"rank":"1"}]}})", false},
        {R"({"code":0,"data":{"name":5}})", false},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(LeaderboardMgr::ParseResponse(c.body, error).has_value(), c.fits) << c.body;
        // The error text is filled exactly when no response comes back, so a caller always has
        // something to log.
        EXPECT_EQ(error.empty(), c.fits) << c.body << ": " << error;
    }
    std::string error;
    // A full answer with distinct values, so that a field read into the wrong place would show:
    // the board's own score is 7, the first row's is 9.
    const auto r = LeaderboardMgr::ParseResponse(
        R"({"code":0,"key":3002,"data":{"leaderboardId":101,"type":1,"totalNum":2,"uni":"u",)"
        R"("score":7,"name":"n","head":"3","myRank":2,"leaderboard":[{"uni":"a","score":9,)"
        R"("name":"A","head":"1","rank":1},{"uni":"u","score":7,"name":"n","head":"3","rank":2}]}})",
        error);
    ASSERT_TRUE(r.has_value()) << error;
    EXPECT_EQ(r->key, 3002);
    EXPECT_EQ(r->data.totalNum, 2);
    EXPECT_EQ(r->data.myRank, 2);
    ASSERT_EQ(r->data.leaderboard.size(), 2u);
    EXPECT_EQ(r->data.leaderboard[1].head, "3");
    EXPECT_EQ(r->data.leaderboard[0].score, 9);
}

}  // namespace
