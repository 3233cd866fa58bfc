/*
 * Keeps leaderboards in Redis and shares a bounded pool of hiredis connections between threads.
 * Submit and Fetch each take a Lease, which gets a connection from Acquire and hands it back
 * through Release when the scope ends. Submit leaves the decision to the Lua script, so comparing
 * and writing are one step on the server, while Fetch reads with plain pipelined commands. A
 * connection goes back to the idle list only if Healthy was called, which must wait until its
 * replies are all read; otherwise it is closed and its place in the pool becomes free.
 */
#include "server/RedisLeaderboardStore.h"

#include <charconv>
#include <cmath>

#include <hiredis/hiredis.h>

namespace Tobrivanto::Server {

namespace {

// KEYS: ranking, player, sequence. ARGV: uni, score, name, head, stamp (0: none).
// Returns the player's best score, name, head and 1-based rank after the submission, or the
// error STALE when the stamp is not after the player's last one.
constexpr const char* kSubmitScript = R"lua(
local stamp = tonumber(ARGV[5])
if stamp > 0 then
    local last = tonumber(redis.call('HGET', KEYS[2], 'stamp') or '0')
    if stamp <= last then
        return redis.error_reply('STALE submission')
    end
    redis.call('HSET', KEYS[2], 'stamp', ARGV[5])
end
local score = tonumber(ARGV[2])
local old = redis.call('HGET', KEYS[2], 'score')
redis.call('HSET', KEYS[2], 'uni', ARGV[1], 'name', ARGV[3], 'head', ARGV[4])
if (not old) or score > tonumber(old) then
    local seq = redis.call('INCR', KEYS[3])
    local member = string.format('%020d', seq) .. ':' .. ARGV[1]
    local oldMember = redis.call('HGET', KEYS[2], 'member')
    if oldMember then
        redis.call('ZREM', KEYS[1], oldMember)
    end
    redis.call('ZADD', KEYS[1], -score, member)
    redis.call('HSET', KEYS[2], 'score', ARGV[2], 'member', member)
end
local row = redis.call('HMGET', KEYS[2], 'score', 'name', 'head', 'member')
local rank = redis.call('ZRANK', KEYS[1], row[4])
return {row[1], row[2], row[3], rank + 1, redis.call('ZCARD', KEYS[1])}
)lua";

// A ranking member looks like 00000000000000000007:42 for sequence 7 and player 42, and cutting 21
// characters leaves the player id. This must match the '%020d' and ':' in the script. The zero
// padding makes the byte order Redis uses for equal scores the same as the order of arrival.
constexpr size_t kMemberOrderDigits = 21;  // 20 digits and ':'

struct ReplyDeleter {
    void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

// Nil, errors and other types give an empty string, so a missing hash field reads as empty text.
// Taking the length from the reply keeps embedded zero bytes.
std::string Text(const redisReply* r) {
    return r && (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS)
               ? std::string(r->str, r->len)
               : std::string();
}

// The script's ranks and totals arrive as integers but hash fields as strings, so both are read: a
// stored score "250" gives 250. Null, nil and text that does not start with a number give 0.
int64_t Number(const redisReply* r) {
    if (r == nullptr) {
        return 0;
    }
    if (r->type == REDIS_REPLY_INTEGER) {
        return r->integer;
    }
    int64_t value = 0;
    if (r->type == REDIS_REPLY_STRING) {
        std::from_chars(r->str, r->str + r->len, value);
    }
    return value;
}

// Splits into whole seconds and microseconds: 2.5 becomes 2 and 500000. The floor of 1 ms avoids a
// zero timeval, which on a socket means no time-out at all.
timeval ToTimeval(double seconds) {
    const auto micros = static_cast<int64_t>(std::max(seconds, 0.001) * 1e6);
    return timeval{static_cast<time_t>(micros / 1000000),
                   static_cast<suseconds_t>(micros % 1000000)};
}

}  // namespace

std::optional<HostPort> ParseHostPort(std::string_view text) {
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size()) {
        return std::nullopt;
    }
    int port = 0;
    const char* begin = text.data() + colon + 1;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(begin, end, port);
    // The number must reach the end of the text, or "db:6379x" would pass as port 6379.
    if (ec != std::errc{} || ptr != end || port < 1 || port > 65535) {
        return std::nullopt;
    }
    return HostPort{std::string(text.substr(0, colon)), port};
}

// One hiredis connection; commands are argument vectors, so no value is ever parsed as part of
// the command syntax.
class RedisLeaderboardStore::Connection {
public:
    Connection(const Options& o) {
        m_context = redisConnectWithTimeout(o.host.c_str(), o.port, ToTimeval(o.timeoutSeconds));
        // hiredis reports a failed connect as null or as a context with err set. The message is
        // copied before redisFree releases it, and the context is freed by hand because the
        // destructor does not run when the constructor throws.
        if (m_context == nullptr || m_context->err != 0) {
            const std::string why = m_context ? m_context->errstr : "out of memory";
            redisFree(m_context);
            m_context = nullptr;
            throw StoreError("redis " + o.host + ":" + std::to_string(o.port) + ": " + why);
        }
        redisSetTimeout(m_context, ToTimeval(o.timeoutSeconds));
    }
    ~Connection() { redisFree(m_context); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Queues a command without waiting for its reply; each one needs a Next call later, in the
    // same order. hiredis copies the arguments into its output buffer here, so the views need to
    // live only until this returns.
    void Append(const std::vector<std::string_view>& args) {
        std::vector<const char*> argv;
        std::vector<size_t> lengths;
        for (const std::string_view a : args) {
            argv.push_back(a.data());
            lengths.push_back(a.size());
        }
        if (redisAppendCommandArgv(m_context, int(argv.size()), argv.data(), lengths.data()) !=
            REDIS_OK) {
            Broken();
        }
    }
    /// The next reply; an error reply is returned as it is, a broken connection throws.
    Reply Next() {
        void* raw = nullptr;
        // If no reply is buffered yet, this sends the queued commands and then waits for one.
        if (redisGetReply(m_context, &raw) != REDIS_OK || raw == nullptr) {
            Broken();
        }
        return Reply(static_cast<redisReply*>(raw));
    }
    Reply Command(const std::vector<std::string_view>& args) {
        Append(args);
        return Next();
    }
    /// Like `Command`, but an error reply throws.
    Reply Checked(const std::vector<std::string_view>& args) {
        Reply r = Command(args);
        ThrowIfError(r.get());
        return r;
    }
    static void ThrowIfError(const redisReply* r) {
        if (r->type == REDIS_REPLY_ERROR) {
            throw StoreError("redis: " + std::string(r->str, r->len));
        }
    }

private:
    [[noreturn]] void Broken() {
        throw StoreError(std::string("redis connection: ") + m_context->errstr);
    }
    redisContext* m_context = nullptr;
};

// Borrows a connection for one operation; a connection that failed is dropped, not reused.
class RedisLeaderboardStore::Lease {
public:
    // Acquire may block until a connection is free. If it throws, no Lease exists and nothing is
    // released, since Acquire has already taken back its own count.
    explicit Lease(RedisLeaderboardStore& store) : m_store(store), m_connection(store.Acquire()) {}
    ~Lease() { m_store.Release(std::move(m_connection), m_healthy); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Connection& operator*() { return *m_connection; }
    Connection* operator->() { return m_connection.get(); }
    void Healthy() { m_healthy = true; }

private:
    RedisLeaderboardStore& m_store;
    std::unique_ptr<Connection> m_connection;
    bool m_healthy = false;
};

RedisLeaderboardStore::RedisLeaderboardStore(Options options) : m_options(std::move(options)) {
    m_options.connections = std::max(m_options.connections, 1);
    // The constructor goes through the pool as well, so the connection that loads the script stays
    // idle for the first request.
    Lease c(*this);
    Reply r = c->Checked({"SCRIPT", "LOAD", kSubmitScript});
    m_submitSha = Text(r.get());
    c.Healthy();
}

RedisLeaderboardStore::~RedisLeaderboardStore() = default;

std::string RedisLeaderboardStore::Describe() const {
    return "redis " + m_options.host + ":" + std::to_string(m_options.port);
}

std::unique_ptr<RedisLeaderboardStore::Connection> RedisLeaderboardStore::Acquire() {
    std::unique_lock lock(m_mutex);
    // m_open counts the leased and idle connections and those still being opened.
    m_available.wait(lock, [this] { return !m_idle.empty() || m_open < m_options.connections; });
    if (!m_idle.empty()) {
        std::unique_ptr<Connection> c = std::move(m_idle.back());
        m_idle.pop_back();
        return c;
    }
    ++m_open;
    // The place is reserved before the lock is dropped, so a slow connect holds up no other thread
    // and the limit still holds. If connecting fails, the place is given back and a waiter is
    // woken to try for it.
    lock.unlock();
    try {
        return std::make_unique<Connection>(m_options);
    } catch (...) {
        lock.lock();
        --m_open;
        m_available.notify_one();
        throw;
    }
}

void RedisLeaderboardStore::Release(std::unique_ptr<Connection> connection, bool healthy) {
    {
        std::lock_guard lock(m_mutex);
        if (connection && healthy) {
            m_idle.push_back(std::move(connection));
        } else {
            // Giving up the place lets the woken waiter open a fresh connection. This one is
            // closed when the parameter is destroyed, after the lock is gone.
            --m_open;
        }
    }
    m_available.notify_one();
}

std::string RedisLeaderboardStore::Key(int64_t board, std::string_view suffix) const {
    std::string key = m_options.keyPrefix;
    key += ":{";
    key += std::to_string(board);
    key += "}:";
    key += suffix;
    return key;
}

BoardPage RedisLeaderboardStore::Submit(int64_t board, const std::string& uni, int64_t score,
                                        const std::string& name, const std::string& head,
                                        int64_t stamp) {
    const std::string ranking = Key(board, "ranking");
    const std::string player = Key(board, "player:" + uni);
    const std::string sequence = Key(board, "seq");
    const std::string scoreText = std::to_string(score);
    const std::string stampText = std::to_string(std::max<int64_t>(stamp, 0));
    Lease c(*this);
    // EVALSHA sends only the script's hash. The "3" makes the next three arguments KEYS, and the
    // rest become ARGV[1] to ARGV[5].
    auto run = [&](std::string_view sha) {
        return c->Command({"EVALSHA", sha, "3", ranking, player, sequence, uni, scoreText, name,
                           head, stampText});
    };
    Reply r = run(m_submitSha);
    if (r->type == REDIS_REPLY_ERROR && std::string_view(r->str, r->len).starts_with("NOSCRIPT")) {
        // The server lost its script cache (a restart): load it again and retry once.
        Reply loaded = c->Checked({"SCRIPT", "LOAD", kSubmitScript});
        r = run(Text(loaded.get()));
    }
    if (r->type == REDIS_REPLY_ERROR && std::string_view(r->str, r->len).starts_with("STALE")) {
        // A stale refusal is a complete reply, so the connection is still in step and can be
        // reused.
        c.Healthy();
        throw StaleSubmission();
    }
    Connection::ThrowIfError(r.get());
    if (r->type != REDIS_REPLY_ARRAY || r->elements != 5) {
        throw StoreError("redis: unexpected answer to a submission");
    }
    BoardPage page;
    page.player = ScoreEntry{uni, Number(r->element[0]), Text(r->element[1]), Text(r->element[2]),
                             Number(r->element[3])};
    page.total = Number(r->element[4]);
    c.Healthy();
    return page;
}

BoardPage RedisLeaderboardStore::Fetch(int64_t board, const std::string& uni, int count) {
    const std::string ranking = Key(board, "ranking");
    const std::string player = Key(board, "player:" + uni);
    // ZRANGE includes its end: a count of 10 asks for 0 to 9. A count of 0 still asks for one
    // member, because an end of -1 would mean the whole set; that member is ignored below.
    const std::string last = std::to_string(std::max(count, 1) - 1);
    Lease c(*this);
    c->Append({"ZRANGE", ranking, "0", last});
    c->Append({"ZCARD", ranking});
    c->Append({"HMGET", player, "score", "name", "head", "member"});
    Reply top = c->Next();
    Reply card = c->Next();
    Reply own = c->Next();
    for (const Reply* r : {&top, &card, &own}) {
        Connection::ThrowIfError(r->get());
    }
    BoardPage page;
    page.total = Number(card.get());
    // A player without a hash gives four nils, so a member string shows that there is a row to
    // rank.
    const bool hasOwn = own->type == REDIS_REPLY_ARRAY && own->elements == 4 &&
                        own->element[3]->type == REDIS_REPLY_STRING;

    std::vector<std::string> unis;
    if (count > 0 && top->type == REDIS_REPLY_ARRAY) {
        for (size_t i = 0; i < top->elements; ++i) {
            const std::string member = Text(top->element[i]);
            unis.push_back(member.size() > kMemberOrderDigits ? member.substr(kMemberOrderDigits)
                                                              : std::string());
            // The rows are queued in rank order and read back in that order, so unis[i] belongs to
            // the i-th reply. ZRANK is queued last and must be read last.
            c->Append({"HMGET", Key(board, "player:" + unis.back()), "score", "name", "head"});
        }
    }
    if (hasOwn) {
        c->Append({"ZRANK", ranking, Text(own->element[3])});
    }
    for (size_t i = 0; i < unis.size(); ++i) {
        Reply row = c->Next();
        Connection::ThrowIfError(row.get());
        if (row->type != REDIS_REPLY_ARRAY || row->elements != 3) {
            throw StoreError("redis: unexpected answer to a row");
        }
        page.top.push_back({unis[i], Number(row->element[0]), Text(row->element[1]),
                            Text(row->element[2]), int64_t(i) + 1});
    }
    if (hasOwn) {
        Reply rank = c->Next();
        Connection::ThrowIfError(rank.get());
        // A rank of nil means the player moved between the two reads: leave the row out.
        if (rank->type == REDIS_REPLY_INTEGER) {
            // ZRANK counts from 0 and the set holds negated scores, so the best player has 0 there
            // and gets rank 1.
            page.player = ScoreEntry{uni, Number(own->element[0]), Text(own->element[1]),
                                     Text(own->element[2]), rank->integer + 1};
        }
    }
    c.Healthy();
    return page;
}

}  // namespace Tobrivanto::Server
