#include "server/LeaderboardServer.h"

#include <chrono>
#include <stdexcept>

#include <fmt/format.h>
#include <httplib.h>
#include <spdlog/spdlog.h>

#include "server/LeaderboardService.h"
#include "server/StaticSite.h"

namespace Tobrivanto::Server {

namespace {

using Clock = std::chrono::steady_clock;

// What the handler learnt about the request it answered, for the log line written after the
// response on the same thread.
struct RequestNote {
    Clock::time_point start{};
    int key = 0;
    int code = -1;
    std::string detail;
};
thread_local RequestNote t_note;

// Paths arrive decoded: keep log lines one line each and short. "-" stands for what the HTTP
// layer could not read.
std::string Printable(const std::string& text, size_t max) {
    if (text.empty()) {
        return "-";
    }
    std::string out;
    for (const char ch : text) {
        if (out.size() == max) {
            out += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(ch);
        out += (c < 0x20 || c == 0x7F) ? '?' : ch;
    }
    return out;
}

size_t QueryBytes(const std::string& target) {
    const size_t q = target.find('?');
    return q == std::string::npos ? 0 : target.size() - q - 1;
}

}  // namespace

LeaderboardServer::LeaderboardServer(const LeaderboardService& service, ServerOptions options)
    : m_service(service),
      m_options(std::move(options)),
      m_http(std::make_unique<httplib::Server>()) {
    if (!m_options.log) {
        m_options.log = [](const std::string& line) { spdlog::info("{}", line); };
    }
    const size_t threads = size_t(std::max(m_options.threads, 1));
    m_http->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    m_http->set_keep_alive_max_count(1000);
    // Headers and body go out in separate writes: without this, Nagle's algorithm and the
    // peer's delayed acknowledgement hold every answer back by tens of milliseconds.
    m_http->set_tcp_nodelay(true);

    m_http->set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        t_note = RequestNote{};
        t_note.start = Clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    m_http->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        if (m_options.site && req.path != "/leaderboard" && !req.has_param("key")) {
            m_options.site->Serve(req, res);
            return;
        }
        std::optional<std::string> key;
        std::optional<std::string> content;
        if (req.has_param("key")) {
            key = req.get_param_value("key");
        }
        if (req.has_param("content")) {
            content = req.get_param_value("content");
        }
        ServiceReply reply = m_service.Handle(key, content, QueryBytes(req.target));
        res.status = reply.httpStatus;
        res.set_content(reply.body, "application/json");
        t_note.key = reply.key;
        t_note.code = reply.code;
        t_note.detail = std::move(reply.detail);
    });
    // Whatever the HTTP layer refuses on its own still gets a JSON answer.
    using ErrorHandler = httplib::Server::HandlerWithResponse;
    m_http->set_error_handler(ErrorHandler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        const ServiceReply reply =
            res.status == 414 ? LeaderboardService::Error(400, LeaderboardService::kTooLong, 0,
                                                          "query is longer than 8 KiB")
                              : LeaderboardService::Error(res.status, LeaderboardService::kBadKey,
                                                          0, "not a leaderboard request");
        res.status = reply.httpStatus;
        res.set_content(reply.body, "application/json");
        t_note.code = reply.code;
        return httplib::Server::HandlerResponse::Handled;
    }));
    m_http->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        const RequestNote note = std::exchange(t_note, RequestNote{});
        const double ms =
            note.start == Clock::time_point{}
                ? 0.0
                : std::chrono::duration<double, std::milli>(Clock::now() - note.start).count();
        std::string line =
            fmt::format("{} {} {} key={} -> {} code={} {:.2f} ms", Printable(req.remote_addr, 64),
                        Printable(req.method, 16), Printable(req.path, 64), note.key, res.status,
                        note.code, ms);
        if (!note.detail.empty()) {
            line += " (" + Printable(note.detail, 200) + ")";
        }
        m_options.log(line);
    });
}

LeaderboardServer::~LeaderboardServer() {
    Stop();
}

int LeaderboardServer::Bind() {
    if (m_options.port == 0) {
        m_port = m_http->bind_to_any_port(m_options.bind);
    } else if (m_http->bind_to_port(m_options.bind, m_options.port)) {
        m_port = m_options.port;
    } else {
        m_port = -1;
    }
    if (m_port <= 0) {
        throw std::runtime_error(
            fmt::format("cannot listen on {}:{}", m_options.bind, m_options.port));
    }
    return m_port;
}

bool LeaderboardServer::Serve() {
    return m_http->listen_after_bind();
}

int LeaderboardServer::Start() {
    const int port = Bind();
    m_thread = std::thread([this] { Serve(); });
    // A stop that came before the loop began would be lost: wait for it to run.
    while (!m_http->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return port;
}

void LeaderboardServer::Stop() {
    m_http->stop();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

}  // namespace Tobrivanto::Server
