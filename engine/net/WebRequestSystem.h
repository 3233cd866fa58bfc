#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/net/WebRequestHandOver.h"
#include "engine/net/WebRequestTape.h"

namespace httplib {
class Client;
}

namespace Engine {

namespace detail {
struct WebRequestState;
}

/// Runs web requests on a few worker threads and hands their outcomes to the main thread at
/// the start of each frame (`OnFrameStart`), in the order they finished. Owned by the
/// runtime; destroying it gives up the requests still running (their connections are closed
/// and their callbacks never run) and joins the workers.
class WebRequestSystem final : public Subsystem {
public:
    /// `workers`: the most requests that run at once; more wait in line. Threads start with
    /// the first request.
    explicit WebRequestSystem(int workers = 4);
    ~WebRequestSystem() override;

    const char* Name() const override { return "network"; }
    void OnFrameStart() override;

    /// The system of the current runtime, or null.
    static WebRequestSystem* Current();

    /// Blocks the calling thread until no request is waiting or running (finished ones may
    /// still wait for the next frame start), or until `realSeconds` have passed. Returns true
    /// when idle. For tests and for headless runs whose frames outpace the network.
    bool WaitIdle(double realSeconds);
    /// Requests started and not yet handed to the main thread.
    size_t pending() const;

    /// Records every outcome on `tape`, or, when the tape replays, lets it answer every request
    /// started from now on instead of the network. Null goes back to the network alone.
    void SetTape(std::shared_ptr<WebRequestTape> tape) { m_handOver.SetTape(std::move(tape)); }

    /// Internal: queues a request (main thread).
    void Enqueue(std::shared_ptr<detail::WebRequestState> state);
    /// Internal: closes the connection of a running request so that its worker returns.
    void Interrupt(const detail::WebRequestState& state);

private:
    struct Running {
        const detail::WebRequestState* state;
        httplib::Client* client;
    };

    void WorkerLoop();
    void Run(detail::WebRequestState& state);

    const int m_workerCount;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::shared_ptr<detail::WebRequestState>> m_queue;
    std::vector<std::shared_ptr<detail::WebRequestState>> m_finished;
    std::vector<Running> m_running;
    size_t m_busy = 0;                    // queued plus running
    std::atomic<bool> m_stopping{false};  // written under the lock; read by socket set-up
    std::vector<std::thread> m_workers;

    WebRequestHandOver m_handOver;  // main thread
};

}  // namespace Engine
