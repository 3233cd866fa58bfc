/*
 * Answers leaderboard requests over HTTP and, when a site is set, serves its pages on the same
 * port. The constructor wires three callbacks into an HttpServer: one answers requests, one words
 * the refusals made by the HTTP layer, one writes the log line. The first two leave a thread-local
 * note that the logger then picks up, so an answer and its log line must run on one thread.
 * Binding comes before serving, and Start does both.
 */
#include "server/LeaderboardServer.h"

#include <chrono>
#include <stdexcept>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "server/LeaderboardService.h"
#include "server/StaticSite.h"

namespace Tobrivanto::Server {

namespace {

// What the handler learnt about the request it answered, for the log line written right
// after on the same thread.
struct RequestNote {
    // These defaults are what the log shows for a site page, which never passes through Json:
    // key=0 code=-1.
    int key = 0;
    int code = -1;
    std::string detail;
};
thread_local RequestNote t_note;

// Paths arrive as sent: keep log lines one line each and short. "-" stands for what the HTTP
// layer could not read.
std::string Printable(const std::string& text, size_t max) {
    if (text.empty()) {
        return "-";
    }
    std::string out;
    for (const char ch : text) {
        // Tested before appending, so a text of exactly max bytes gets no dots; with max 16, a
        // 17-byte method is logged as 16 bytes plus "...".
        if (out.size() == max) {
            out += "...";
            break;
        }
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters without this cast.
        const auto c = static_cast<unsigned char>(ch);
        out += (c < 0x20 || c == 0x7F) ? '?' : ch;
    }
    return out;
}

// Also fills the thread's note, so it must run on the thread that will log the answer.
HttpResponse Json(const ServiceReply& reply) {
    HttpResponse response;
    response.status = reply.httpStatus;
    response.body = reply.body;
    // Every answer is about this moment: a submission's answer must never come from a cache.
    response.headers.emplace_back("Cache-Control", "no-store");
    t_note.key = reply.key;
    t_note.code = reply.code;
    t_note.detail = reply.detail;
    return response;
}

}  // namespace

LeaderboardServer::LeaderboardServer(const LeaderboardService& service, ServerOptions options)
    : m_service(service), m_options(std::move(options)) {
    if (!m_options.log) {
        // The line goes in as an argument, not as the format string, so braces in a requested path
        // are printed as they are.
        m_options.log = [](const std::string& line) { spdlog::info("{}", line); };
    }
    // Limits not set below keep their HttpServerOptions defaults, such as 8192 open connections
    // and a 16 KiB head.
    HttpServerOptions http;
    http.bind = m_options.bind;
    http.port = m_options.port;
    http.workers = m_options.threads;
    http.readTimeoutSeconds = m_options.readTimeoutSeconds;
    http.writeTimeoutSeconds = m_options.writeTimeoutSeconds;
    http.maxConnectionsPerAddress = m_options.maxConnectionsPerAddress;
    http.maxRequestsPerConnection = m_options.maxRequestsPerConnection;
    // Whatever the HTTP layer refuses on its own still gets a JSON answer.
    auto errors = [](int status, const HttpRequest&) {
        t_note = RequestNote{};
        // The client sees 400 here, not 414; the other refusals keep their status.
        if (status == 414) {
            return Json(LeaderboardService::Error(400, LeaderboardService::kTooLong, 0,
                                                  "query is longer than 8 KiB"));
        }
        if (status >= 500) {
            return Json(LeaderboardService::Error(status, LeaderboardService::kStoreFailure, 0,
                                                  "internal error"));
        }
        return Json(LeaderboardService::Error(status, LeaderboardService::kBadKey, 0,
                                              "not a leaderboard request"));
    };
    auto logger = [this](const HttpRequest& req, const HttpResponse& res, double ms) {
        // Taking the note also resets it, so its detail cannot show up under a later request on
        // this thread.
        const RequestNote note = std::exchange(t_note, RequestNote{});
        std::string line =
            fmt::format("{} {} {} key={} -> {} code={} {:.2f} ms", Printable(req.peer, 64),
                        Printable(req.method, 16), Printable(req.path, 64), note.key, res.status,
                        note.code, ms);
        if (!note.detail.empty()) {
            line += " (" + Printable(note.detail, 200) + ")";
        }
        m_options.log(line);
    };
    m_http = std::make_unique<HttpServer>(
        http, [this](const HttpRequest& request) { return Answer(request); }, errors, logger);
}

LeaderboardServer::~LeaderboardServer() {
    Stop();
}

HttpResponse LeaderboardServer::Answer(const HttpRequest& request) const {
    t_note = RequestNote{};
    const bool head = request.method == "HEAD";
    if (request.method != "GET" && !head) {
        HttpResponse response = Json(LeaderboardService::Error(405, LeaderboardService::kBadKey, 0,
                                                               "only GET and HEAD are answered"));
        response.headers.emplace_back("Allow", "GET, HEAD");
        return response;
    }
    // With a site set, "/leaderboard" goes to the service even without a key, and so does any
    // other path that carries one.
    if (m_options.site && request.path != "/leaderboard" && !request.Param("key")) {
        // A '+' in the path stays a plus: "/a+b%20c" becomes "/a+b c".
        SiteReply reply =
            m_options.site->Answer({PercentDecode(request.path, false),
                                    std::string(request.Header("accept-encoding").value_or("")),
                                    std::string(request.Header("if-none-match").value_or(""))});
        HttpResponse response;
        response.status = reply.status;
        response.contentType = reply.contentType;
        response.headers = std::move(reply.headers);
        response.sharedBody = std::move(reply.body);
        return response;
    }
    ServiceRequest call;
    call.key = request.Param("key");
    call.content = request.Param("content");
    // Counted as sent, before decoding: "key=%41" is 7 bytes.
    call.queryBytes = request.query.size();
    // HEAD says what GET would answer without doing it: nothing is stored.
    call.dryRun = head;
    call.peer = request.peer;
    // Behind a balancer the peer is the balancer: the client is the address it last added.
    if (!m_options.trustedProxy.empty() && request.peer == m_options.trustedProxy) {
        if (const auto forwarded = request.Header("x-forwarded-for")) {
            // "a, b" yields "b"; after a trailing comma nothing is left and the balancer's address
            // stays.
            std::string_view last = *forwarded;
            if (const size_t comma = last.rfind(','); comma != std::string_view::npos) {
                last.remove_prefix(comma + 1);
            }
            while (!last.empty() && last.front() == ' ') {
                last.remove_prefix(1);
            }
            if (!last.empty()) {
                call.peer = std::string(last);
            }
        }
    }
    call.time = request.Param("time");
    call.signature = request.Param("sig");
    // A Range header is not looked at: an answer is always whole.
    const ServiceReply reply = m_service.Handle(call);
    HttpResponse response = Json(reply);
    if (reply.retryAfterSeconds > 0) {
        response.headers.emplace_back("Retry-After", std::to_string(reply.retryAfterSeconds));
    }
    return response;
}

int LeaderboardServer::Bind() {
    m_port = m_http->Bind();
    return m_port;
}

bool LeaderboardServer::Serve() {
    return m_http->Serve();
}

int LeaderboardServer::Start() {
    // Binding on the caller's thread lets a failure reach the caller as an exception.
    const int port = Bind();
    m_thread = std::thread([this] { Serve(); });
    return port;
}

void LeaderboardServer::Stop() {
    // Must precede the join, which would otherwise wait on a loop nobody ended.
    m_http->Stop();
    // False after a first Stop or when Serve was called directly, so the destructor may call this
    // again.
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

}  // namespace Tobrivanto::Server
