// The browser's WebRequestSystem: requests go through the browser's fetch (asynchronous, on
// the page's own thread) instead of worker threads, and their outcomes are handed to the game
// at the start of a frame as on the desktop, in the order they finished.
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/Url.h"
#include "engine/net/WebRequestState.h"
#include "engine/net/WebRequestSystem.h"

namespace Engine {

namespace {

using SteadyClock = std::chrono::steady_clock;

// One request that the browser is carrying. It shares ownership of the state, so the state
// outlives the caller's interest until the flight is removed. The system pointer serves only for
// comparison and is not dereferenced.
struct Flight {
    const WebRequestSystem* system;
    std::shared_ptr<detail::WebRequestState> state;
    emscripten_fetch_t* fetch = nullptr;
    SteadyClock::time_point start;
};

// An outcome waiting for the next OnFrameStart of its system.
struct Finished {
    const WebRequestSystem* system;
    std::shared_ptr<detail::WebRequestState> state;
};

// The fetch callbacks are plain functions, so the requests in flight and those finished live
// here, tagged with their system.
std::vector<std::unique_ptr<Flight>>& Flights() {
    static std::vector<std::unique_ptr<Flight>> flights;
    return flights;
}

std::vector<Finished>& FinishedList() {
    static std::vector<Finished> finished;
    return finished;
}

// Both fetch callbacks end here. The flight is looked up by its fetch handle and taken off the
// list, the outcome is written to workerResponse, and the state moves to the finished list; no
// game callback runs at this point.
void Land(emscripten_fetch_t* fetch, bool success) {
    auto& flights = Flights();
    auto it = std::find_if(flights.begin(), flights.end(),
                           [fetch](const auto& f) { return f->fetch == fetch; });
    if (it == flights.end()) {
        emscripten_fetch_close(fetch);
        return;
    }
    // Ownership is taken before the erase, which would otherwise destroy the flight while its
    // state is still needed.
    std::unique_ptr<Flight> flight = std::move(*it);
    flights.erase(it);
    WebResponse& out = flight->state->workerResponse;
    const double elapsed =
        std::chrono::duration<double>(SteadyClock::now() - flight->start).count();
    const double timeout = flight->state->options.timeoutSeconds;
    out.httpStatus = fetch->status;
    const size_t maxBody = flight->state->options.maxBodyBytes;
    const bool tooLarge = fetch->numBytes > maxBody;
    if (fetch->data != nullptr && fetch->numBytes > 0 && !tooLarge) {
        // Copied, because closing the fetch below releases its data.
        out.body.assign(fetch->data, size_t(fetch->numBytes));
    }
    if (tooLarge) {
        // The browser has the whole answer by now; the game still takes none of it.
        out.result = WebRequestResult::NetworkError;
        out.error = fmt::format("answer larger than {} bytes", maxBody);
    } else if (success && fetch->status >= 200 && fetch->status < 300) {
        // The status decides the remaining cases. A 404 is an HttpError and keeps its body; status
        // 0 means that no HTTP answer came, so the body is cleared. With a time-out of 10 s,
        // status 0 after 10.2 s is TimedOut and after 3 s is NetworkError.
        out.result = WebRequestResult::Success;
    } else if (fetch->status != 0) {
        out.result = WebRequestResult::HttpError;
        out.error = fmt::format("HTTP status {}", fetch->status);
    } else if (elapsed + 0.001 >= timeout) {
        out.result = WebRequestResult::TimedOut;
        out.error = fmt::format("no answer within {} s", timeout);
        out.body.clear();
    } else {
        out.result = WebRequestResult::NetworkError;
        out.error = "the browser could not reach the address";
        out.body.clear();
    }
    emscripten_fetch_close(fetch);
    FinishedList().push_back({flight->system, std::move(flight->state)});
}

void OnSuccess(emscripten_fetch_t* fetch) {
    Land(fetch, true);
}

void OnError(emscripten_fetch_t* fetch) {
    Land(fetch, false);
}

}  // namespace

WebRequestSystem::WebRequestSystem(int workers) : m_workerCount(std::max(workers, 1)) {}

WebRequestSystem::~WebRequestSystem() {
    // Gives up every request of this system: no callback runs for them.
    auto& flights = Flights();
    for (auto it = flights.begin(); it != flights.end();) {
        if ((*it)->system == this) {
            emscripten_fetch_close((*it)->fetch);
            it = flights.erase(it);
        } else {
            ++it;
        }
    }
    // The list is static and outlives the system. Entries left behind could be taken by a later
    // system created at the same address.
    std::erase_if(FinishedList(), [this](const Finished& f) { return f.system == this; });
}

WebRequestSystem* WebRequestSystem::Current() {
    Runtime* runtime = Runtime::Current();
    return runtime ? runtime->GetSubsystem<WebRequestSystem>() : nullptr;
}

void WebRequestSystem::Enqueue(std::shared_ptr<detail::WebRequestState> state) {
    if (m_handOver.Admit(state)) {
        return;
    }
    if (!SplitHttpUrl(state->url)) {
        state->workerResponse.result = WebRequestResult::NetworkError;
        state->workerResponse.error = "not an absolute http address";
        // The failure goes through the finished list, not straight to the callback, so the caller
        // hears of it at a frame start like any other outcome.
        FinishedList().push_back({this, std::move(state)});
        return;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // At least one millisecond, as on the desktop; 2.5 s becomes 2500.
    attr.timeoutMSecs =
        static_cast<unsigned long>(std::max(state->options.timeoutSeconds, 0.001) * 1000.0);
    attr.onsuccess = OnSuccess;
    attr.onerror = OnError;
    auto flight = std::make_unique<Flight>();
    flight->system = this;
    // Copied, not moved, because the URL is still read from state when the fetch starts below.
    flight->state = state;
    flight->start = SteadyClock::now();
    // Stays valid after the move into the list and when the list grows, since the Flight itself
    // stays at its place on the heap.
    Flight* raw = flight.get();
    Flights().push_back(std::move(flight));
    // The callbacks come from the browser's event loop, never inside this call.
    raw->fetch = emscripten_fetch(&attr, state->url.c_str());
}

void WebRequestSystem::Interrupt(const detail::WebRequestState& state) {
    auto& flights = Flights();
    auto it = std::find_if(flights.begin(), flights.end(),
                           [&state](const auto& f) { return f->state.get() == &state; });
    if (it != flights.end()) {
        emscripten_fetch_close((*it)->fetch);
        flights.erase(it);
    }
}

void WebRequestSystem::OnFrameStart() {
    std::vector<std::shared_ptr<detail::WebRequestState>> finished;
    m_handOver.TakeReplayed(finished);
    auto& all = FinishedList();
    if (all.empty() && finished.empty()) {
        return;
    }
    // Takes this system's outcomes in the order they landed, behind the replayed ones, and leaves
    // those of other systems for their own frame start.
    std::erase_if(all, [&](Finished& f) {
        if (f.system != this) {
            return false;
        }
        finished.push_back(std::move(f.state));
        return true;
    });
    // Works on the local list, so a callback that enqueues a malformed address can append to the
    // shared list without disturbing this pass; that outcome comes in a later frame.
    m_handOver.Deliver(finished);
}

// Ignores the time and counts flights only, not finished or replayed requests. Looping on it
// without returning to the browser makes no progress, because flights land from the event loop.
bool WebRequestSystem::WaitIdle(double) {
    // Nothing may block the page: answers whether the system is idle now.
    return std::none_of(Flights().begin(), Flights().end(),
                        [this](const auto& f) { return f->system == this; });
}

// Land moves a request from the flights to the finished list within one call on the same thread,
// so it is counted exactly once.
size_t WebRequestSystem::pending() const {
    const auto mine = [this](const auto& f) { return f->system == this; };
    return m_handOver.waitingForTape() +
           size_t(std::count_if(Flights().begin(), Flights().end(), mine)) +
           size_t(std::count_if(FinishedList().begin(), FinishedList().end(),
                                [this](const Finished& f) { return f.system == this; }));
}

}  // namespace Engine
