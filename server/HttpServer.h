#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Tobrivanto::Server {

/// One request as it arrived. Texts are as sent (nothing decoded) except the query values
/// that `Param` returns.
struct HttpRequest {
    std::string peer;    ///< the client's address ("127.0.0.1", "::1")
    std::string method;  ///< "GET", "HEAD", ...
    std::string target;  ///< the request target: path and query, still encoded
    std::string path;    ///< the target before '?', still encoded
    std::string query;   ///< the target after '?', still encoded
    std::vector<std::pair<std::string, std::string>> headers;  ///< names in lower case

    /// The first value of `name` in the query, percent-decoded ('+' is a space); nothing when
    /// the query has no such key.
    std::optional<std::string> Param(std::string_view name) const;
    /// The first header called `name` (lower case), as sent.
    std::optional<std::string_view> Header(std::string_view name) const;
};

/// An answer. The server adds Content-Length, Connection and, for HEAD, leaves the body out.
struct HttpResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;  ///< sent as they are
    std::string body;
    /// Sent instead of `body` when set (a file kept in memory, sent without a copy).
    std::shared_ptr<const std::string> sharedBody;
};

/// Decodes percent escapes (and '+' as a space when `plusIsSpace`); a broken escape is kept
/// as it stands.
std::string PercentDecode(std::string_view text, bool plusIsSpace);

/// The reason phrase of a status ("Not Found").
std::string_view StatusText(int status);

struct HttpServerOptions {
    std::string bind = "127.0.0.1";
    int port = 0;     ///< 0 picks a free port
    int workers = 8;  ///< handlers running at once
    /// A request's line and headers must arrive within this, counted from the connection or
    /// from the end of the previous answer, so a client sending a byte now and then is cut
    /// off instead of keeping a connection for ever.
    double readTimeoutSeconds = 5.0;
    /// An answer must be taken by the client within this.
    double writeTimeoutSeconds = 5.0;
    /// Requests one connection may make before the server closes it after the answer.
    int maxRequestsPerConnection = 100;
    /// Connections open at once from one address; more are closed as they come.
    int maxConnectionsPerAddress = 64;
    /// Connections open at once in all.
    int maxConnections = 8192;
    /// The request line and headers together; a request line over it is answered 414, a head
    /// over it 431.
    size_t maxHeadBytes = 16 * 1024;
};

/// A small HTTP/1.1 server: one thread waits on every connection at once (epoll) and reads
/// each request's head without blocking; only a complete request goes to one of the worker
/// threads, so however slowly clients send, they hold a socket and a buffer, never a worker.
/// Request bodies are not read: a request that announces one is answered and its connection
/// closed. Keep-alive and pipelined requests are answered in order. Linux only.
class HttpServer {
public:
    /// Runs on a worker; may block (the store). Never throws (what it throws is a 500).
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    /// Builds the answer to a request the server refused itself (400 malformed, 414, 431,
    /// 501 a body in a form it does not take, 505 another HTTP version); `request` holds what
    /// could be read. Runs on the I/O thread: keep it quick.
    using ErrorHandler = std::function<HttpResponse(int status, const HttpRequest& request)>;
    /// Called once per answer, after it was built, with the time since the request's head was
    /// complete.
    using Logger =
        std::function<void(const HttpRequest&, const HttpResponse&, double milliseconds)>;

    HttpServer(HttpServerOptions options, Handler handler, ErrorHandler errors, Logger logger);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    /// Binds and listens; returns the port. Throws `std::runtime_error` when it cannot.
    int Bind();
    /// Serves until `Stop`; call after `Bind`. Returns false when the loop failed.
    bool Serve();
    /// Ends `Serve` (from any thread, also before it started).
    void Stop();
    bool running() const { return m_running.load(); }
    int port() const { return m_port; }

private:
    struct Connection;
    // A complete request on its way to a worker, and its answer on the way back; `serial`
    // tells the connection from a later one that got the same descriptor.
    struct Job {
        int fd = -1;
        uint64_t serial = 0;
        HttpRequest request;
        double start = 0;
    };
    struct Done {
        int fd = -1;
        uint64_t serial = 0;
        HttpResponse response;
    };

    void Loop();
    void Accept(double now);
    void OnReadable(Connection& c, double now);
    void OnWritable(Connection& c, double now);
    /// Answers what the buffer holds next; false when the connection was closed.
    bool Advance(Connection& c, double now);
    void Respond(Connection& c, HttpResponse response, double now);
    void Close(int fd);
    void Watch(Connection& c, uint32_t events);
    void TakeFinished(double now);
    void ExpireDeadlines(double now);
    void Work();
    void Wake();

    HttpServerOptions m_options;
    Handler m_handler;
    ErrorHandler m_errors;
    Logger m_logger;
    int m_listen = -1;
    int m_epoll = -1;
    int m_wakeFd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};

    // I/O thread only.
    std::vector<std::unique_ptr<Connection>> m_connections;  // by file descriptor
    std::unordered_map<std::string, int> m_perAddress;
    size_t m_open = 0;
    double m_lastSweep = 0;
    uint64_t m_nextSerial = 1;

    // Shared with the workers.
    std::mutex m_mutex;
    std::condition_variable m_jobReady;
    std::deque<Job> m_jobs;
    std::vector<Done> m_finished;
    std::vector<std::thread> m_workers;
};

}  // namespace Tobrivanto::Server
