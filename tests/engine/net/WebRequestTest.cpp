/*
 * Runs web requests against a loopback server and checks what reaches the game side and when.
 * Workers do the transfer, but a result is handed over on the main thread at the start of a frame,
 * so tests wait until the system is idle and then run one frame. That hand-over feeds callbacks,
 * awaiting routines and the response kept in the request. The remaining tests cover failures, the
 * body cap, timeouts, aborting, destroyed callback owners and shutdown with a request in flight.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/net/Url.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestSystem.h"
#include "tests/support/RuntimeFixture.h"

using namespace Engine;

namespace {

// A loopback HTTP server with an echo, a status and a slow route. The slow route holds its
// answer until the server is released (or 3 s pass), so a test can keep a request in flight.
class LocalServer {
public:
    LocalServer() {
        // The server decodes q before echoing it, so a value comes back intact only if the client
        // encoded it properly.
        m_server.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_param_value("q"), "text/plain");
        });
        m_server.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("status body", "text/plain");
        });
        // N bytes, with their length announced, or chunked without it.
        m_server.Get(R"(/big/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'b'), "text/plain");
        });
        m_server.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const size_t total = std::stoul(req.matches[1]);
            // The provider is called again and again until done() is reported, so sent lives in
            // the mutable lambda between calls. 1001 bytes go out as one piece; 50,000,000 take
            // 763 pieces of at most 65,536 bytes.
            res.set_chunked_content_provider(
                "text/plain", [total, sent = size_t(0)](size_t, httplib::DataSink& sink) mutable {
                    const std::string piece(std::min<size_t>(64 * 1024, total - sent), 'c');
                    sent += piece.size();
                    // A failed write means the client has hung up, as it does on passing its cap;
                    // returning false ends the answer.
                    if (!sink.write(piece.data(), piece.size())) {
                        return false;
                    }
                    if (sent == total) {
                        sink.done();
                    }
                    return true;
                });
        });
        m_server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Handlers run on the server's own threads, so both flags are guarded by the mutex.
            // Waiting gives the lock up, which lets the destructor and slowAnswered take it
            // meanwhile.
            std::unique_lock lock(m_mutex);
            // The condition is checked before sleeping, so a release that came earlier is not
            // missed.
            m_release.wait_for(lock, std::chrono::seconds(3), [this] { return m_released; });
            m_slowAnswered = true;
            res.set_content("late", "text/plain");
        });
        // The system picks a free port, and binding here rather than on the thread means m_port is
        // known before Url can be called.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // A stop before the loop runs would be lost, and the join would wait for ever.
        while (!m_server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~LocalServer() {
        {
            // Setting the flag under the lock keeps it from falling between a handler's check and
            // its sleep, where the notification would be lost.
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        // Handlers are released before the server stops; otherwise the join could wait out the
        // slow route's 3 seconds.
        m_release.notify_all();
        m_server.stop();
        m_thread.join();
    }
    std::string Url(const std::string& pathAndQuery) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + pathAndQuery;
    }
    bool slowAnswered() {
        std::lock_guard lock(m_mutex);
        return m_slowAnswered;
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_release;
    bool m_released = false;
    bool m_slowAnswered = false;
};

// A loopback port that refuses connections: bound, never listening, held for the test.
class RefusingPort {
public:
    RefusingPort() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero, which asks the system for a free one; getsockname then reads back
        // which one it was.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
    }
    // Holding the socket until now keeps other programs from taking the port and answering on it.
    ~RefusingPort() { ::close(m_fd); }
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

struct UpdateProbe : Behaviour {
    // Compared with the frame of a callback, this shows whether Update had already run in that
    // frame.
    int64_t lastUpdateFrame = -1;
    void Update() override { lastUpdateFrame = Time::frameCount(); }
};

// Lives outside the component so that it can still be read once an owner has been destroyed; tests
// that use it reset it first.
int g_boundCallbacks = 0;
struct CallbackOwner : Behaviour {
    void OnDone(const WebResponse&) { ++g_boundCallbacks; }
};

class WebRequestTest : public ::testing::Test {
protected:
    WebRequestTest() {
        host.emplace();
        // The runtime owns the subsystem, so this pointer is valid only as long as the host
        // exists.
        system = host->runtime().AddSubsystem(std::make_unique<WebRequestSystem>());
    }
    // Lets every request in flight finish on its worker, then runs the frame that delivers.
    void Settle() {
        // A failed ASSERT returns from Settle alone, and the calling test goes on after it.
        ASSERT_TRUE(system->WaitIdle(10.0));
        host->Frames(1);
    }

    // Declared first, so it is destroyed last: the runtime and its requests are gone before the
    // server shuts down.
    LocalServer server;
    std::optional<TestSupport::RuntimeHost> host;
    WebRequestSystem* system = nullptr;
};

TEST_F(WebRequestTest, CallbackRunsOnTheMainThreadAtTheStartOfTheFrame) {
    auto* probe = GameObject::Create("Probe")->AddComponent<UpdateProbe>();
    // Gives the probe a real last frame, 2, to compare with.
    host->Frames(2);
    struct Seen {
        int calls = 0;
        int64_t frame = -1;
        int64_t lastUpdate = -1;
        std::thread::id thread;
        WebResponse response;
    } seen;
    WebRequest request = WebRequest::Get(server.Url("/echo?q=hello"), [&](const WebResponse& r) {
        ++seen.calls;
        seen.frame = Time::frameCount();
        seen.lastUpdate = probe->lastUpdateFrame;
        seen.thread = std::this_thread::get_id();
        seen.response = r;
    });
    ASSERT_TRUE(system->WaitIdle(10.0));
    // Finished on the worker, but not handed over until a frame starts.
    EXPECT_FALSE(request.isDone());
    EXPECT_EQ(request.response().result, WebRequestResult::InProgress);
    EXPECT_EQ(seen.calls, 0);
    host->Frames(1);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.frame, Time::frameCount());
    // Delivery happens in frame 3 while the probe still holds 2; had Update run first, both would
    // be 3.
    EXPECT_EQ(seen.lastUpdate, seen.frame - 1) << "delivered before the frame's Update";
    EXPECT_EQ(seen.thread, std::this_thread::get_id());
    EXPECT_TRUE(request.isDone());
    EXPECT_EQ(seen.response.result, WebRequestResult::Success);
    EXPECT_EQ(seen.response.httpStatus, 200);
    EXPECT_EQ(seen.response.body, "hello");
    // Further frames must not deliver the same answer again.
    host->Frames(3);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(system->pending(), 0u);
}

TEST_F(WebRequestTest, RoutineAwaitsTheRequestAndResumesInTheFrameThatReceivesIt) {
    auto* owner = GameObject::Create("Owner")->AddComponent<UpdateProbe>();
    struct Seen {
        int64_t resumedFrame = -1;
        WebResponse response;
    } seen;
    // Holds characters that would split or change a query if sent raw, and a two-byte UTF-8
    // letter.
    const std::string value = "Tom & Jerry =+ 100% \xC3\xA9";
    // The URL is taken by value because the string built for the call is gone by the time the
    // routine resumes; seen may be a reference, as it outlives the routine's work.
    owner->StartRoutine([](std::string url, Seen& seen) -> Routine {
        WebRequest request = WebRequest::Get(url);
        seen.response = co_await request;
        seen.resumedFrame = Time::frameCount();
    }(server.Url("/echo?q=" + UrlEncode(value)), seen));
    host->Frames(2);
    EXPECT_EQ(seen.resumedFrame, -1) << "a request cannot finish without its worker";
    Settle();
    EXPECT_EQ(seen.resumedFrame, Time::frameCount());
    EXPECT_EQ(seen.response.result, WebRequestResult::Success);
    EXPECT_EQ(seen.response.body, value);
}

TEST_F(WebRequestTest, FailuresEndWithTheirResult) {
    RefusingPort refusing;
    struct Case {
        std::string url;
        WebRequestResult result;
        int httpStatus;
        std::string body;
    };
    // An answer with an error status keeps its status and body, whereas a request that got no
    // answer, or whose URL has no host or holds a space, ends as a network error with status 0.
    const Case cases[] = {
        {server.Url("/status/404"), WebRequestResult::HttpError, 404, "status body"},
        {server.Url("/status/500"), WebRequestResult::HttpError, 500, "status body"},
        {server.Url("/status/204"), WebRequestResult::Success, 204, ""},
        {"http://127.0.0.1:" + std::to_string(refusing.port()) + "/x",
         WebRequestResult::NetworkError, 0, ""},
        {"?key=3001&content=%7B%7D", WebRequestResult::NetworkError, 0, ""},
        {"http://127.0.0.1/a b", WebRequestResult::NetworkError, 0, ""},
    };
    std::vector<WebRequest> requests;
    for (const Case& c : cases) {
        // No callback is given, so the handles are kept and their responses read after the
        // delivering frame.
        requests.push_back(WebRequest::Get(c.url, {.timeoutSeconds = 5.0}));
    }
    Settle();
    for (size_t i = 0; i < requests.size(); ++i) {
        const WebResponse& r = requests[i].response();
        EXPECT_EQ(r.result, cases[i].result) << cases[i].url;
        EXPECT_EQ(r.httpStatus, cases[i].httpStatus) << cases[i].url;
        EXPECT_EQ(r.body, cases[i].body) << cases[i].url;
        // An error text must be present exactly when the request did not succeed.
        EXPECT_EQ(r.error.empty(), r.ok()) << cases[i].url << ": " << r.error;
    }
}

TEST_F(WebRequestTest, AnAnswerOverItsCapIsCutOff) {
    struct Case {
        std::string path;
        bool taken;
    };
    // The cap is 1000 bytes and inclusive: 1000 pass and 1001 do not. A chunked answer announces
    // no length, so its bytes have to be counted as they arrive.
    const Case cases[] = {
        {"/big/1000", true},
        {"/big/1001", false},
        {"/chunked/1000", true},
        {"/chunked/1001", false},
        {"/status/500", true},
        // 50 MB, never held: the request ends once the cap is passed.
        {"/big/50000000", false},
        {"/chunked/50000000", false},
    };
    std::vector<WebRequest> requests;
    for (const Case& c : cases) {
        requests.push_back(
            WebRequest::Get(server.Url(c.path), {.timeoutSeconds = 5.0, .maxBodyBytes = 1000}));
    }
    Settle();
    for (size_t i = 0; i < requests.size(); ++i) {
        const WebResponse& r = requests[i].response();
        if (cases[i].taken) {
            // Not compared with Success, because the 500 answer is an HTTP error that fits within
            // the cap.
            EXPECT_NE(r.result, WebRequestResult::NetworkError) << cases[i].path << r.error;
            EXPECT_LE(r.body.size(), 1000u) << cases[i].path;
        } else {
            EXPECT_EQ(r.result, WebRequestResult::NetworkError) << cases[i].path;
            // The part received before the cut must not be handed out as if it were the whole
            // body.
            EXPECT_TRUE(r.body.empty()) << cases[i].path;
            EXPECT_NE(r.error.find("larger than 1000 bytes"), std::string::npos) << r.error;
        }
    }
}

TEST_F(WebRequestTest, ASlowAnswerTimesOut) {
    WebResponse seen;
    // The returned handle is dropped at once; the request and its callback must go on without it.
    WebRequest::Get(server.Url("/slow"), [&](const WebResponse& r) { seen = r; },
                    {.timeoutSeconds = 0.2});
    Settle();
    EXPECT_EQ(seen.result, WebRequestResult::TimedOut) << seen.error;
    EXPECT_FALSE(seen.error.empty());
    // The server holds its answer for up to 3 seconds, so this shows that the client gave up by
    // itself after 0.2.
    EXPECT_FALSE(server.slowAnswered());
}

TEST_F(WebRequestTest, ManyRequestsInFlightEachGetTheirOwnCallback) {
    std::map<int, std::string> bodies;
    for (int i = 0; i < 10; ++i) {
        WebRequest::Get(server.Url("/echo?q=" + std::to_string(i)),
                        [&bodies, i](const WebResponse& r) { bodies[i] = r.body; });
    }
    Settle();
    ASSERT_EQ(bodies.size(), 10u);
    for (const auto& [i, body] : bodies) {
        EXPECT_EQ(body, std::to_string(i));
    }
}

TEST_F(WebRequestTest, AbortEndsAtOnceAndNoCallbackRuns) {
    int calls = 0;
    // The 10-second limit is longer than the server's 3-second hold, so neither a timeout nor an
    // answer can be what ends the request early.
    WebRequest request = WebRequest::Get(server.Url("/slow"), [&](const WebResponse&) { ++calls; },
                                         {.timeoutSeconds = 10.0});
    host->Frames(1);
    request.Abort();
    // Unlike an answer, an abort shows in the handle at once, without a frame in between.
    EXPECT_TRUE(request.isDone());
    EXPECT_EQ(request.response().result, WebRequestResult::Aborted);
    // The connection is closed, so the worker returns long before the server would answer.
    ASSERT_TRUE(system->WaitIdle(10.0));
    EXPECT_FALSE(server.slowAnswered());
    // Frames in which a late result would have been delivered.
    host->Frames(2);
    EXPECT_EQ(calls, 0);
}

TEST_F(WebRequestTest, CallbackOfADestroyedObjectIsSkipped) {
    g_boundCallbacks = 0;
    auto* kept = GameObject::Create("Kept")->AddComponent<CallbackOwner>();
    auto* gone = GameObject::Create("Gone")->AddComponent<CallbackOwner>();
    // Binds an object and a member function, which lets the system tell at delivery whether the
    // object still exists.
    WebRequest::Get(server.Url("/echo?q=1"), {kept, &CallbackOwner::OnDone});
    WebRequest::Get(server.Url("/echo?q=2"), {gone, &CallbackOwner::OnDone});
    // Destroyed before the frame that delivers, so even an answer that has already arrived must
    // not reach it.
    DestroyImmediate(gone->gameObject());
    Settle();
    EXPECT_EQ(g_boundCallbacks, 1);
}

TEST_F(WebRequestTest, ShuttingDownGivesUpRequestsInFlight) {
    int calls = 0;
    WebRequest request = WebRequest::Get(server.Url("/slow"), [&](const WebResponse&) { ++calls; },
                                         {.timeoutSeconds = 10.0});
    host->Frames(1);
    // Destroys the runtime and its request system while the worker is still busy; system must not
    // be used from here on.
    host.reset();
    // The runtime did not wait for the answer, and nobody was called back.
    EXPECT_FALSE(server.slowAnswered());
    EXPECT_EQ(calls, 0);
    // The handle outlives the system and can still be read. Shutdown leaves it unfinished, where
    // Abort would have marked it done.
    EXPECT_FALSE(request.isDone());
}

}  // namespace
