/*
 * Carries HTTP GET requests on a pool of worker threads through httplib and passes their outcomes
 * to the main thread. A request enters through Enqueue, waits in m_queue, is taken by a WorkerLoop
 * that lets Run fill its workerResponse, and moves to m_finished, which OnFrameStart empties for
 * delivery. One mutex guards the queue, the running list, the finished list and the busy count; it
 * is released during the network call itself. m_handOver is used outside that mutex, so the
 * methods that touch it belong to the main thread.
 */
#include "engine/net/WebRequestSystem.h"

#include <charconv>

#include <algorithm>
#include <chrono>

#include <httplib.h>
#include <sys/socket.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/Url.h"
#include "engine/net/WebRequestState.h"

namespace Engine {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Clamps to one millisecond, so a zero or negative time-out still gives a valid short one. 2.5 s
// becomes 2500000 microseconds, split into sec 2 and usec 500000.
void SplitSeconds(double seconds, time_t& sec, time_t& usec) {
    const auto micros = static_cast<int64_t>(std::max(seconds, 0.001) * 1e6);
    sec = static_cast<time_t>(micros / 1000000);
    usec = static_cast<time_t>(micros % 1000000);
}

// Connection time-outs have no case here because Run reports them as TimedOut before it asks for a
// text.
std::string ErrorText(httplib::Error err) {
    switch (err) {
        case httplib::Error::Connection:
            return "could not connect";
        case httplib::Error::BindIPAddress:
            return "could not bind the local address";
        case httplib::Error::Read:
            return "connection lost while reading the answer";
        case httplib::Error::Write:
            return "connection lost while sending the request";
        case httplib::Error::Canceled:
            return "cancelled";
        case httplib::Error::SSLConnection:
            return "secure connection failed";
        case httplib::Error::SSLLoadingCerts:
            return "could not load certificates";
        case httplib::Error::SSLServerVerification:
            return "server certificate not trusted";
        case httplib::Error::Compression:
            return "could not decompress the answer";
        default:
            return "request failed (" + httplib::to_string(err) + ")";
    }
}

}  // namespace

WebRequestSystem::WebRequestSystem(int workers) : m_workerCount(std::max(workers, 1)) {}

WebRequestSystem::~WebRequestSystem() {
    {
        // The flag is set under the lock so that no worker can test it, find it false and then
        // sleep through the notification. Run registers its client under the same lock, so a
        // request is either stopped by this loop or sees the flag and gives up.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        for (const Running& r : m_running) {
            r.client->stop();
        }
        // Queued requests will never reach the decrement in WorkerLoop, so their share goes here.
        // With 2 running and 3 queued, m_busy drops from 5 to 2, and the two workers take off the
        // rest.
        m_busy -= m_queue.size();
        m_queue.clear();
    }
    // The lock must be free by now: workers need it to leave their wait or to finish their
    // request, and join would otherwise never return.
    m_wake.notify_all();
    for (std::thread& t : m_workers) {
        t.join();
    }
}

WebRequestSystem* WebRequestSystem::Current() {
    Runtime* runtime = Runtime::Current();
    return runtime ? runtime->GetSubsystem<WebRequestSystem>() : nullptr;
}

void WebRequestSystem::Enqueue(std::shared_ptr<detail::WebRequestState> state) {
    // A request kept for the tape is not counted in m_busy, so WaitIdle does not wait for it.
    if (m_handOver.Admit(state)) {
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        if (m_workers.empty()) {
            for (int i = 0; i < m_workerCount; ++i) {
                m_workers.emplace_back([this] { WorkerLoop(); });
            }
        }
        m_queue.push_back(std::move(state));
        // Counted from the moment it is queued until its worker is done, so WaitIdle sees no gap
        // between leaving the queue and starting to run.
        ++m_busy;
    }
    m_wake.notify_one();
}

// Finds a request only while Run has it registered; one still in the queue is skipped later
// through its aborted flag. Holding the lock keeps the client alive during stop, because Run must
// take the same lock to unregister it.
void WebRequestSystem::Interrupt(const detail::WebRequestState& state) {
    std::lock_guard lock(m_mutex);
    for (const Running& r : m_running) {
        if (r.state == &state) {
            r.client->stop();
        }
    }
}

void WebRequestSystem::WorkerLoop() {
    for (;;) {
        std::shared_ptr<detail::WebRequestState> state;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping) {
                return;
            }
            state = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // A request aborted in the queue skips the network but still goes through the decrement
        // below.
        if (!state->aborted) {
            Run(*state);
        }
        std::lock_guard lock(m_mutex);
        --m_busy;
        // An aborted outcome is dropped here and never reaches Deliver. The decrement and the push
        // share one lock, so pending counts a finished request once, and WaitIdle returns only
        // after its outcome is in m_finished.
        if (!state->aborted && !m_stopping) {
            m_finished.push_back(std::move(state));
        }
        if (m_busy == 0) {
            m_idle.notify_all();
        }
    }
}

void WebRequestSystem::Run(detail::WebRequestState& state) {
    WebResponse& out = state.workerResponse;
    const std::optional<HttpUrl> url = SplitHttpUrl(state.url);
    if (!url) {
        out.result = WebRequestResult::NetworkError;
        out.error = "not an absolute http address";
        return;
    }
    httplib::Client client(url->origin);
    if (!client.is_valid()) {
        out.result = WebRequestResult::NetworkError;
        out.error = "unsupported address";
        return;
    }
    const double timeout = state.options.timeoutSeconds;
    time_t sec = 0;
    time_t usec = 0;
    SplitSeconds(timeout, sec, usec);
    client.set_connection_timeout(sec, usec);
    client.set_read_timeout(sec, usec);
    client.set_write_timeout(sec, usec);
    client.set_keep_alive(false);
    client.set_tcp_nodelay(true);
    // A redirect is not followed: a 302 lies outside 200 to 299 and ends as HttpError.
    client.set_follow_location(false);
    // The address is sent as given: query values were encoded by the caller.
    client.set_url_encode(false);
    // An abort that comes before the connection exists finds nothing to stop: the new socket
    // is shut at once instead. This runs under the client's own lock, so it takes no other.
    client.set_socket_options([this, &state](int socket) {
        // Only atomics are read here. Interrupt calls stop while holding m_mutex, so taking
        // m_mutex under the client's lock would reverse the order and could deadlock.
        if (state.aborted || m_stopping) {
            ::shutdown(socket, SHUT_RDWR);
        }
    });

    {
        std::lock_guard lock(m_mutex);
        if (m_stopping || state.aborted) {
            out.result = WebRequestResult::Aborted;
            return;
        }
        m_running.push_back({&state, &client});
    }
    const auto start = SteadyClock::now();
    // The client's own time-outs apply to each connect, read or write; this deadline covers them
    // all together.
    const auto deadline = start + std::chrono::duration_cast<SteadyClock::duration>(
                                      std::chrono::duration<double>(timeout));
    bool pastDeadline = false;
    bool tooLarge = false;
    std::string body;
    const size_t maxBody = state.options.maxBodyBytes;
    // The progress callback bounds the whole body: a server that trickles bytes within each
    // read's time-out would otherwise hold the request for ever.
    httplib::Result res = client.Get(
        url->pathAndQuery,
        [&](const httplib::Response& r) {
            // An announced length over the cap is refused before a byte of it is read.
            const std::string length = r.get_header_value("Content-Length");
            uint64_t announced = 0;
            const auto [end, ec] =
                std::from_chars(length.data(), length.data() + length.size(), announced);
            // A missing or non-numeric length passes, and the body check below still applies. A
            // number too big for 64 bits is refused, and a length equal to maxBody is accepted.
            if (ec == std::errc::result_out_of_range ||
                (ec == std::errc{} && announced > maxBody)) {
                tooLarge = true;
                return false;
            }
            return true;
        },
        [&](const char* data, size_t length) {
            // The subtraction cannot wrap, since body never grows beyond maxBody. With a cap of
            // 100 and 90 bytes held, a chunk of 10 fits and one of 11 is refused.
            if (length > maxBody - body.size()) {
                tooLarge = true;
                return false;
            }
            body.append(data, length);
            return true;
        },
        [&](uint64_t, uint64_t) {
            if (SteadyClock::now() > deadline) {
                pastDeadline = true;
                return false;
            }
            return !state.aborted.load();
        });
    const double elapsed = std::chrono::duration<double>(SteadyClock::now() - start).count();
    bool stopping = false;
    {
        std::lock_guard lock(m_mutex);
        // The entry must go before client leaves scope, or Interrupt and the destructor could call
        // stop on a destroyed object.
        std::erase_if(m_running, [&](const Running& r) { return r.state == &state; });
        stopping = m_stopping;
    }

    // Tested first because a handler that returns false makes Get report a cancelled request,
    // which would hide the real reason.
    if (tooLarge) {
        out.result = WebRequestResult::NetworkError;
        out.httpStatus = res ? res->status : 0;
        out.error = fmt::format("answer larger than {} bytes", maxBody);
        return;
    }
    if (res) {
        out.httpStatus = res->status;
        out.body = std::move(body);
        if (res->status >= 200 && res->status < 300) {
            out.result = WebRequestResult::Success;
        } else {
            out.result = WebRequestResult::HttpError;
            out.error = fmt::format("HTTP status {}", res->status);
        }
        return;
    }
    const httplib::Error err = res.error();
    // Closing a connection can surface as a read error, so aborts are ruled out before time-outs.
    // A read error counts as a time-out only when the full time has passed, with 1 ms of slack:
    // for a time-out of 5 s, a loss at 4.9995 s is TimedOut and one at 3 s is NetworkError.
    if (state.aborted || stopping) {
        out.result = WebRequestResult::Aborted;
        out.error = "aborted";
    } else if (err == httplib::Error::ConnectionTimeout || pastDeadline ||
               (err == httplib::Error::Read && elapsed + 0.001 >= timeout)) {
        out.result = WebRequestResult::TimedOut;
        out.error = fmt::format("no answer within {} s", timeout);
    } else {
        out.result = WebRequestResult::NetworkError;
        out.error = ErrorText(err);
    }
}

void WebRequestSystem::OnFrameStart() {
    std::vector<std::shared_ptr<detail::WebRequestState>> finished;
    m_handOver.TakeReplayed(finished);
    {
        std::lock_guard lock(m_mutex);
        if (m_finished.empty() && finished.empty()) {
            return;
        }
        finished.insert(finished.end(), std::make_move_iterator(m_finished.begin()),
                        std::make_move_iterator(m_finished.end()));
        m_finished.clear();
    }
    // Runs after the lock is released, because a callback that starts another request enters
    // Enqueue, which takes the same non-recursive mutex.
    m_handOver.Deliver(finished);
}

bool WebRequestSystem::WaitIdle(double realSeconds) {
    std::unique_lock lock(m_mutex);
    return m_idle.wait_for(lock, std::chrono::duration<double>(realSeconds),
                           [this] { return m_busy == 0; });
}

// The three counts do not overlap: a request is with the tape, queued or running, or finished and
// not yet delivered.
size_t WebRequestSystem::pending() const {
    std::lock_guard lock(m_mutex);
    return m_busy + m_finished.size() + m_handOver.waitingForTape();
}

}  // namespace Engine
