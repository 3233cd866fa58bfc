/*
 * Answers HTTP/1.0 and 1.1 requests with one epoll loop and a pool of worker threads. While
 * `Serve` runs, only its thread touches sockets and `Connection` objects; a parsed request goes to
 * the workers as a `Job`, and the response comes back as a `Done`, both queues under `m_mutex`. A
 * connection moves from Reading to Handling to Writing, then back to Reading or to its end; a
 * refused request skips Handling. `Bind` must succeed before `Serve`, which blocks until the loop
 * ends.
 */
#include "server/HttpServer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Tobrivanto::Server {

namespace {

// The steady clock is unaffected by changes to the system time, which could otherwise expire all
// deadlines at once or put them off.
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// ASCII only and independent of the locale; unlike `std::tolower`, it also accepts a negative
// `char`.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

// Whether a comma-separated header value lists `token` (case aside).
bool HasToken(std::string_view value, std::string_view token) {
    size_t begin = 0;
    // The `<=` also examines an empty item after a final comma. The loop still ends, because
    // `begin` becomes one more than the size after the last item.
    while (begin <= value.size()) {
        size_t end = value.find(',', begin);
        if (end == std::string_view::npos) {
            end = value.size();
        }
        std::string_view item = value.substr(begin, end - begin);
        while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) {
            item.remove_prefix(1);
        }
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) {
            item.remove_suffix(1);
        }
        if (EqualsNoCase(item, token)) {
            return true;
        }
        begin = end + 1;
    }
    return false;
}

// -1 marks a character that is no hex digit, as 0 is a valid value.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A token character of a method or header name.
bool IsTokenChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F) {
        return false;
    }
    return std::string_view("()<>@,;:\\\"/[]?={}").find(c) == std::string_view::npos;
}

// An address of another family gives an empty text, so such peers would share one entry in the
// count per address.
std::string PeerText(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* a = reinterpret_cast<const sockaddr_in*>(&address);
        inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
    } else if (address.ss_family == AF_INET6) {
        const auto* a = reinterpret_cast<const sockaddr_in6*>(&address);
        inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
    }
    return text;
}

}  // namespace

// Decodes once: "%41" gives "A", while "%2541" gives "%41". An escape that is cut short or has a
// wrong digit, such as "%4" or "%zz", is copied as it stands instead of failing. The result may
// hold any byte, zero included.
std::string PercentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            const int hi = HexValue(text[i + 1]);
            const int lo = HexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += char(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += (plusIsSpace && c == '+') ? ' ' : c;
    }
    return out;
}

std::string_view StatusText(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 206:
            return "Partial Content";
        case 304:
            return "Not Modified";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 409:
            return "Conflict";
        case 413:
            return "Content Too Large";
        case 414:
            return "URI Too Long";
        case 416:
            return "Range Not Satisfiable";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
        case 505:
            return "HTTP Version Not Supported";
        // Codes not listed get a phrase by range: 299 gives "OK", 418 "Bad Request" and 502
        // "Server Error".
        default:
            return status < 300 ? "OK" : status < 500 ? "Bad Request" : "Server Error";
    }
}

// Splits before decoding, so an escaped separator stays part of the value: in "a=1&b=x%26y", `b`
// is "x&y". The first match wins. A name without "=" gives an empty string, which differs from the
// null result for a name that is absent.
std::optional<std::string> HttpRequest::Param(std::string_view name) const {
    size_t begin = 0;
    const std::string_view q = query;
    while (begin < q.size()) {
        size_t end = q.find('&', begin);
        if (end == std::string_view::npos) {
            end = q.size();
        }
        const std::string_view pair = q.substr(begin, end - begin);
        const size_t eq = pair.find('=');
        const std::string key = PercentDecode(pair.substr(0, eq), true);
        if (key == name) {
            return eq == std::string_view::npos ? std::string()
                                                : PercentDecode(pair.substr(eq + 1), true);
        }
        begin = end + 1;
    }
    return std::nullopt;
}

// The comparison is exact and `Advance` stores names in lower case, so `name` must be lower case
// too. Of repeated headers the first is returned. The view points into this request and lasts no
// longer than it does.
std::optional<std::string_view> HttpRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (key == name) {
            return std::string_view(value);
        }
    }
    return std::nullopt;
}

struct HttpServer::Connection {
    int fd = -1;
    // The system reuses descriptor numbers, so a number alone does not identify a connection; the
    // serial tells a new one from its predecessor.
    uint64_t serial = 0;
    std::string peer;
    std::string in;
    std::string out;  // the head of the answer, and its body unless shared
    // Sharing avoids copying the body for each client and keeps it alive until its last byte is
    // sent.
    std::shared_ptr<const std::string> outBody;
    size_t outSent = 0;  // of `out`, then of `outBody`
    enum class State { Reading, Handling, Writing } state = State::Reading;
    // On the clock of `Now`; 0 means no limit.
    double deadline = 0;
    int requests = 0;
    bool closeAfterWrite = false;
    bool peerDone = false;  // the client sent its last byte
    // Mirrors the events registered with epoll. It must start as the mask `Accept` registers,
    // because `Watch` skips the system call when the two are equal.
    uint32_t watching = EPOLLIN | EPOLLRDHUP;
    // What the answer being prepared needs to know about its request.
    bool head = false;
    bool keepAlive = true;
};

HttpServer::HttpServer(HttpServerOptions options, Handler handler, ErrorHandler errors,
                       Logger logger)
    : m_options(std::move(options)),
      m_handler(std::move(handler)),
      m_errors(std::move(errors)),
      m_logger(std::move(logger)) {
    // At least one of each: without a worker no request would be handled, and a negative
    // connection limit would turn huge when `Accept` converts it to an unsigned type.
    m_options.workers = std::max(m_options.workers, 1);
    m_options.maxConnectionsPerAddress = std::max(m_options.maxConnectionsPerAddress, 1);
    m_options.maxConnections = std::max(m_options.maxConnections, 1);
}

// `Stop` only signals, so `Serve` must have returned before the object is destroyed; by then it
// has joined its workers and emptied the slots.
HttpServer::~HttpServer() {
    Stop();
    for (auto& c : m_connections) {
        if (c) {
            ::close(c->fd);
        }
    }
    if (m_listen >= 0) {
        ::close(m_listen);
    }
    if (m_epoll >= 0) {
        ::close(m_epoll);
    }
    if (m_wakeFd >= 0) {
        ::close(m_wakeFd);
    }
}

// Tries the resolved addresses in turn and keeps the first that both binds and listens; the last
// reason for failure goes into the exception. Returns the port actually bound, which matters when
// port 0 asks the system to choose one.
int HttpServer::Bind() {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(m_options.port);
    const auto fail = [&](const std::string& why) {
        return std::runtime_error("cannot listen on " + m_options.bind + ":" + port + ": " + why);
    };
    if (const int rc = getaddrinfo(m_options.bind.c_str(), port.c_str(), &hints, &found); rc != 0) {
        throw fail(gai_strerror(rc));
    }
    std::string why = "no address";
    for (addrinfo* a = found; a != nullptr && m_listen < 0; a = a->ai_next) {
        // The listener must not block, since `Accept` keeps calling until nothing is waiting and
        // would otherwise hang the whole loop there.
        const int fd =
            ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            why = std::strerror(errno);
            continue;
        }
        const int yes = 1;
        // Lets a restarted server bind while connections of the previous run are still in
        // TIME_WAIT.
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, 1024) != 0) {
            why = std::strerror(errno);
            ::close(fd);
            continue;
        }
        m_listen = fd;
    }
    freeaddrinfo(found);
    if (m_listen < 0) {
        throw fail(why);
    }
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&bound), &length);
    m_port = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                         : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);

    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_epoll < 0 || m_wakeFd < 0) {
        throw fail(std::strerror(errno));
    }
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = m_listen;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_listen, &e);
    e.data.fd = m_wakeFd;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wakeFd, &e);
    return m_port;
}

bool HttpServer::Serve() {
    if (m_listen < 0) {
        return false;
    }
    for (int i = 0; i < m_options.workers; ++i) {
        m_workers.emplace_back([this] { Work(); });
    }
    m_running = true;
    Loop();
    m_running = false;
    {
        // Requests still queued are dropped without an answer. Taking the lock here matters for
        // the notify as well: a worker that tested `m_stop` just before `Stop` set it is surely
        // waiting once the lock is obtained, so the notify reaches it.
        std::lock_guard lock(m_mutex);
        m_jobs.clear();
    }
    m_jobReady.notify_all();
    for (std::thread& t : m_workers) {
        t.join();
    }
    m_workers.clear();
    for (auto& c : m_connections) {
        if (c) {
            ::close(c->fd);
            c.reset();
        }
    }
    m_perAddress.clear();
    m_open = 0;
    return true;
}

// Returns without waiting for the shutdown: the loop sees the flag after waking, and `Serve` then
// joins the workers.
void HttpServer::Stop() {
    m_stop = true;
    Wake();
    m_jobReady.notify_all();
}

// An eventfd takes exactly 8 bytes and adds them to a counter, so several wakes before the next
// read merge into one. The result can be ignored: a write refused because the counter is full
// means the descriptor is already readable.
void HttpServer::Wake() {
    if (m_wakeFd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    }
}

void HttpServer::Loop() {
    std::vector<epoll_event> events(256);
    while (!m_stop) {
        // The timeout of 100 ms gives `ExpireDeadlines` its turn even when no socket has anything
        // to report.
        const int n = epoll_wait(m_epoll, events.data(), int(events.size()), 100);
        if (n < 0 && errno != EINTR) {
            return;
        }
        const double now = Now();
        for (int i = 0; i < n; ++i) {
            const int fd = events[size_t(i)].data.fd;
            const uint32_t what = events[size_t(i)].events;
            if (fd == m_listen) {
                Accept(now);
                continue;
            }
            if (fd == m_wakeFd) {
                uint64_t count = 0;
                [[maybe_unused]] const ssize_t r = ::read(m_wakeFd, &count, sizeof count);
                continue;
            }
            // An earlier event of the same batch may have closed this connection.
            if (size_t(fd) >= m_connections.size() || !m_connections[size_t(fd)]) {
                continue;
            }
            Connection& c = *m_connections[size_t(fd)];
            // epoll reports errors and hang-ups even when no events are asked for, so a connection
            // that dies while a worker has its request is noticed here. The worker's answer is
            // later dropped by `TakeFinished`.
            if ((what & (EPOLLERR | EPOLLHUP)) != 0 && c.state != Connection::State::Writing) {
                Close(fd);
                continue;
            }
            if ((what & EPOLLOUT) != 0) {
                OnWritable(c, now);
            } else if ((what & (EPOLLIN | EPOLLRDHUP)) != 0) {
                OnReadable(c, now);
            }
        }
        // Runs after each batch and not only on a wake event, so finished answers go out at the
        // first chance.
        TakeFinished(now);
        ExpireDeadlines(now);
    }
}

// Takes all waiting clients in one go. One over either limit is closed at once without an answer.
void HttpServer::Accept(double now) {
    for (;;) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        const int fd = accept4(m_listen, reinterpret_cast<sockaddr*>(&address), &length,
                               SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // EMFILE and the like: what waits in the backlog is taken once descriptors free.
            return;
        }
        std::string peer = PeerText(address);
        // Indexing creates an entry of 0 for a new address. A refusal removes it again, so turned
        // away addresses do not pile up in the map.
        int& fromPeer = m_perAddress[peer];
        if (fromPeer >= m_options.maxConnectionsPerAddress ||
            m_open >= size_t(m_options.maxConnections)) {
            if (fromPeer == 0) {
                m_perAddress.erase(peer);
            }
            ::close(fd);
            continue;
        }
        ++fromPeer;
        ++m_open;
        const int yes = 1;
        // Sends small pieces at once instead of holding them back until earlier data is
        // acknowledged.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        // The table is indexed by descriptor. Growing it moves only the owning pointers, so
        // references to `Connection` objects stay valid.
        if (size_t(fd) >= m_connections.size()) {
            m_connections.resize(size_t(fd) + 1);
        }
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        c->serial = m_nextSerial++;
        c->peer = std::move(peer);
        c->deadline = now + m_options.readTimeoutSeconds;
        epoll_event e{};
        e.events = EPOLLIN | EPOLLRDHUP;
        e.data.fd = fd;
        epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &e);
        m_connections[size_t(fd)] = std::move(c);
    }
}

// Destroys the `Connection`, so a caller holding a reference to it must not use it afterwards. The
// number can be handed out again as soon as it is closed, which is why it leaves epoll first.
void HttpServer::Close(int fd) {
    std::unique_ptr<Connection>& slot = m_connections[size_t(fd)];
    if (!slot) {
        return;
    }
    epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
    ::close(fd);
    const auto it = m_perAddress.find(slot->peer);
    if (it != m_perAddress.end() && --it->second <= 0) {
        m_perAddress.erase(it);
    }
    --m_open;
    slot.reset();
}

void HttpServer::Watch(Connection& c, uint32_t events) {
    if (c.watching == events) {
        return;
    }
    c.watching = events;
    epoll_event e{};
    e.events = events;
    e.data.fd = c.fd;
    epoll_ctl(m_epoll, EPOLL_CTL_MOD, c.fd, &e);
}

void HttpServer::OnReadable(Connection& c, double now) {
    // Input is taken only while a request is expected; in the other states it waits in the socket.
    if (c.state != Connection::State::Reading) {
        return;
    }
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            c.in.append(buffer, size_t(n));
            // Bounds the memory one client can take. With a limit of 16384 reading stops beyond
            // 24576 bytes; the rest stays in the socket and `Advance` decides on what is there.
            if (c.in.size() > m_options.maxHeadBytes + sizeof buffer) {
                break;  // enough to tell that the head is too long
            }
            continue;
        }
        if (n == 0) {
            // The client is done sending; what it sent completely is still answered.
            c.peerDone = true;
            c.closeAfterWrite = true;
            break;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            Close(c.fd);
            return;
        }
        break;
    }
    // Copied because `Advance` may free `c`. The slot's pointer is compared with `self` before any
    // member of `c` is read again.
    const int fd = c.fd;
    const Connection* self = &c;
    Advance(c, now);
    // An answer may have closed it; a client that is done and sent no full request is gone.
    if (m_connections[size_t(fd)].get() == self && c.peerDone &&
        c.state == Connection::State::Reading) {
        Close(fd);
    }
}

// Takes at most one request from the front of `c.in`. While the head is incomplete the buffer
// stays untouched, and the next call parses it again from the start.
bool HttpServer::Advance(Connection& c, double now) {
    if (c.state != Connection::State::Reading || c.in.empty()) {
        return true;
    }
    HttpRequest request;
    request.peer = c.peer;
    // Answers on the loop's thread without a worker and ends the connection, as the start of a
    // next request is no longer certain. `m_errors` and `m_logger` are thus called from here and
    // from workers, possibly at the same time. `c` may be gone when this returns.
    const auto refuse = [&](int status) {
        c.closeAfterWrite = true;
        c.keepAlive = false;
        c.head = request.method == "HEAD";
        HttpResponse response;
        response.status = status;
        if (m_errors) {
            response = m_errors(status, request);
        }
        if (m_logger) {
            m_logger(request, response, 0.0);
        }
        Respond(c, std::move(response), now);
        return true;
    };

    // Blank lines before a request are allowed and skipped.
    size_t start = 0;
    while (start < c.in.size() && (c.in[start] == '\r' || c.in[start] == '\n')) {
        ++start;
    }
    const size_t lineEnd = c.in.find('\n', start);
    if (lineEnd == std::string::npos) {
        if (c.in.size() - start > m_options.maxHeadBytes) {
            return refuse(414);
        }
        return true;
    }
    // Looks for an empty line, ended by LF alone or by CR LF. In "GET / HTTP/1.1\r\nHost:
    // a\r\n\r\n" the request line ends at 15, `headEnd` is 25 and `bodyStart` 27. Starting at
    // `lineEnd` also finds the end of a request without headers.
    size_t headEnd = std::string::npos;
    size_t bodyStart = 0;
    for (size_t pos = lineEnd; pos != std::string::npos; pos = c.in.find('\n', pos + 1)) {
        const size_t next = pos + 1;
        if (next < c.in.size() && c.in[next] == '\n') {
            headEnd = next;
            bodyStart = next + 1;
            break;
        }
        if (next + 1 < c.in.size() && c.in[next] == '\r' && c.in[next + 1] == '\n') {
            headEnd = next;
            bodyStart = next + 2;
            break;
        }
    }
    if (headEnd == std::string::npos || headEnd - start > m_options.maxHeadBytes) {
        if (c.in.size() - start > m_options.maxHeadBytes) {
            // With a limit of 8192, a request line of 9000 bytes gives 414, while a short line
            // followed by 9000 bytes of headers gives 431.
            return refuse(lineEnd - start > m_options.maxHeadBytes ? 414 : 431);
        }
        return true;
    }

    // The request line: METHOD SP TARGET SP HTTP/1.x
    std::string_view line(c.in.data() + start, lineEnd - start);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    const size_t sp1 = line.find(' ');
    const size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    // Exactly two spaces are accepted: "GET /" has one and "GET /a b HTTP/1.1" has three, so both
    // give 400.
    if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos) {
        return refuse(400);
    }
    const std::string_view method = line.substr(0, sp1);
    const std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string_view version = line.substr(sp2 + 1);
    if (method.empty() || !std::all_of(method.begin(), method.end(), IsTokenChar) ||
        target.empty()) {
        return refuse(400);
    }
    request.method = std::string(method);
    // Spaces, control bytes and bytes beyond ASCII have to arrive percent-encoded.
    for (const char ch : target) {
        const auto u = static_cast<unsigned char>(ch);
        if (u <= 0x20 || u >= 0x7F) {
            return refuse(400);
        }
    }
    request.target = std::string(target);
    // Split at the first "?" only: "/a?x=1?y" has the path "/a" and the query "x=1?y". Neither is
    // decoded here; `Param` does that for the query.
    const size_t q = request.target.find('?');
    request.path = request.target.substr(0, q);
    request.query = q == std::string::npos ? std::string() : request.target.substr(q + 1);
    if (!version.starts_with("HTTP/1.")) {
        // "HTTP/2.0" gives 505, text that does not start with "HTTP/" gives 400, and "HTTP/1.2"
        // passes this test but gets 505 from the next one.
        return refuse(version.starts_with("HTTP/") ? 505 : 400);
    }
    const bool http10 = version == "HTTP/1.0";
    if (!http10 && version != "HTTP/1.1") {
        return refuse(505);
    }

    // Headers.
    size_t pos = lineEnd + 1;
    // Each line before `headEnd` ends in LF, so the search below finds one. Without headers `pos`
    // already equals `headEnd` and the loop does not run.
    while (pos < headEnd) {
        size_t end = c.in.find('\n', pos);
        std::string_view field(c.in.data() + pos, end - pos);
        pos = end + 1;
        if (!field.empty() && field.back() == '\r') {
            field.remove_suffix(1);
        }
        if (field.empty()) {
            continue;
        }
        const size_t colon = field.find(':');
        // No folded lines, no space before the colon, no control bytes.
        if (colon == std::string_view::npos || colon == 0 ||
            !std::all_of(field.begin(), field.begin() + long(colon), IsTokenChar)) {
            return refuse(400);
        }
        std::string name(field.substr(0, colon));
        std::transform(name.begin(), name.end(), name.begin(), Lower);
        std::string_view value = field.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
            value.remove_prefix(1);
        }
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) {
            value.remove_suffix(1);
        }
        for (const char ch : value) {
            const auto u = static_cast<unsigned char>(ch);
            if ((u < 0x20 && u != '\t') || u == 0x7F) {
                return refuse(400);
            }
        }
        request.headers.emplace_back(std::move(name), std::string(value));
    }
    // The views into the buffer, such as `method` and `target`, are invalid from here on;
    // `request` holds its own copies. What remains is either a body or the next request.
    c.in.erase(0, bodyStart);

    // Bodies are not read: one announced makes this the connection's last request.
    bool hasBody = false;
    if (const auto length = request.Header("content-length")) {
        hasBody = *length != "0";
    }
    if (request.Header("transfer-encoding")) {
        hasBody = true;
    }
    const std::optional<std::string_view> connection = request.Header("connection");
    // HTTP/1.0 closes unless the client asks to keep the connection, HTTP/1.1 keeps it unless the
    // client asks to close.
    c.keepAlive = http10 ? (connection && HasToken(*connection, "keep-alive"))
                         : !(connection && HasToken(*connection, "close"));
    ++c.requests;
    if (hasBody || c.requests >= m_options.maxRequestsPerConnection) {
        c.keepAlive = false;
    }
    if (!c.keepAlive) {
        c.closeAfterWrite = true;
        // Leftover bytes may belong to a body and must not be parsed as another request.
        c.in.clear();
    }
    c.head = request.method == "HEAD";
    c.state = Connection::State::Handling;
    c.deadline = 0;  // the worker's time is not the client's
    Watch(c, 0);     // a pipelined request waits in the socket meanwhile
    {
        std::lock_guard lock(m_mutex);
        // Carries the number and serial instead of a pointer, since the connection may close while
        // the worker is busy.
        m_jobs.push_back(Job{c.fd, c.serial, std::move(request), now});
    }
    m_jobReady.notify_one();
    return true;
}

// Builds the head, attaches the body and starts sending at once. `OnWritable` may close the
// connection, so callers must not use `c` after this.
void HttpServer::Respond(Connection& c, HttpResponse response, double now) {
    std::string& out = c.out;
    out.clear();
    c.outSent = 0;
    out += "HTTP/1.1 ";
    out += std::to_string(response.status);
    out += ' ';
    out += StatusText(response.status);
    out += "\r\n";
    if (!response.contentType.empty()) {
        out += "Content-Type: " + response.contentType + "\r\n";
    }
    // A shared body takes precedence over `body`. The length is that of the full body even for
    // HEAD, where the body itself is left out below.
    const size_t length = response.sharedBody ? response.sharedBody->size() : response.body.size();
    // No body, no length for statuses that never have one.
    if (response.status != 304 && response.status != 204) {
        out += "Content-Length: " + std::to_string(length) + "\r\n";
    }
    for (const auto& [name, value] : response.headers) {
        out += name + ": " + value + "\r\n";
    }
    out += c.closeAfterWrite ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    out += "\r\n";
    c.outBody.reset();
    if (!c.head && response.status != 304 && response.status != 204) {
        if (response.sharedBody) {
            c.outBody = std::move(response.sharedBody);
        } else {
            out += response.body;
        }
    }
    c.state = Connection::State::Writing;
    c.deadline = now + m_options.writeTimeoutSeconds;
    OnWritable(c, now);
}

// Sends until all is out or the socket is full. `outSent` counts across head and body: with a head
// of 200 and a shared body of 1000 bytes, 500 sent means 300 into the body and 700 left.
void HttpServer::OnWritable(Connection& c, double now) {
    if (c.state != Connection::State::Writing) {
        return;
    }
    const size_t total = c.out.size() + (c.outBody ? c.outBody->size() : 0);
    while (c.outSent < total) {
        const bool inHead = c.outSent < c.out.size();
        const char* from =
            inHead ? c.out.data() + c.outSent : c.outBody->data() + (c.outSent - c.out.size());
        const size_t left = inHead ? c.out.size() - c.outSent : total - c.outSent;
        // Without this flag, writing to a connection the client has closed would raise SIGPIPE,
        // which ends the process by default.
        const ssize_t n = ::send(c.fd, from, left, MSG_NOSIGNAL);
        if (n > 0) {
            c.outSent += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Sending resumes here when the socket has room. The deadline is not extended, so the
            // whole answer has to be out within `writeTimeoutSeconds`.
            Watch(c, EPOLLOUT);
            return;
        }
        Close(c.fd);
        return;
    }
    if (c.closeAfterWrite) {
        // Half-close first so that the client reads the whole answer before the reset a
        // close with unread input would send.
        ::shutdown(c.fd, SHUT_WR);
        Close(c.fd);
        return;
    }
    c.out.clear();
    c.outBody.reset();
    c.outSent = 0;
    c.state = Connection::State::Reading;
    c.deadline = now + m_options.readTimeoutSeconds;
    Watch(c, EPOLLIN | EPOLLRDHUP);
    // A request that came in behind this one is already in the buffer.
    Advance(c, now);
}

void HttpServer::TakeFinished(double now) {
    std::vector<Done> finished;
    {
        std::lock_guard lock(m_mutex);
        // Swapping keeps the lock short, so workers are not held up while answers are sent.
        finished.swap(m_finished);
    }
    for (Done& d : finished) {
        // If descriptor 12 with serial 40 closed and a new client now has 12 with serial 57, the
        // answer for serial 40 is dropped instead of going to the wrong client.
        if (size_t(d.fd) >= m_connections.size() || !m_connections[size_t(d.fd)] ||
            m_connections[size_t(d.fd)]->serial != d.serial) {
            continue;
        }
        Connection& c = *m_connections[size_t(d.fd)];
        Respond(c, std::move(d.response), now);
    }
}

// Sweeps at most about ten times a second, since it walks the whole table. Arriving bytes do not
// extend a deadline, so the read limit covers both an idle connection and a head that trickles in.
// `Close` empties a slot without resizing the table, so the loop may go on.
void HttpServer::ExpireDeadlines(double now) {
    if (now - m_lastSweep < 0.1) {
        return;
    }
    m_lastSweep = now;
    for (auto& slot : m_connections) {
        if (slot && slot->deadline > 0 && slot->deadline <= now) {
            Close(slot->fd);
        }
    }
}

void HttpServer::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            // The stop flag is tested before the queue, so a stopping worker leaves queued jobs
            // alone.
            m_jobReady.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            if (m_stop) {
                return;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        HttpResponse response;
        // An exception leaving a thread's function ends the process, so one from the handler
        // becomes a 500 answer. `m_errors` and `m_logger` run outside this `try` and must not
        // throw.
        try {
            response = m_handler(job.request);
        } catch (...) {
            response = HttpResponse{};
            response.status = 500;
            if (m_errors) {
                response = m_errors(500, job.request);
            }
        }
        if (m_logger) {
            // The time in milliseconds since the request was parsed, waiting in the queue
            // included.
            m_logger(job.request, response, (Now() - job.start) * 1000.0);
        }
        {
            std::lock_guard lock(m_mutex);
            // Queued before the wake, so that the loop finds the answer when it comes round.
            m_finished.push_back(Done{job.fd, job.serial, std::move(response)});
        }
        Wake();
    }
}

}  // namespace Tobrivanto::Server
