/*
 * Turns one decoded request into a finished JSON reply. Handle checks the query's size, the
 * sender's rate, the key and the content in that order, then registers a device, records a score
 * or reads a board. The field helpers, ServedBoard and CheckSignature refuse input by throwing
 * BadRequest, which Handle's catch blocks turn into an error reply, so they belong inside its try.
 * Calls share the store, the device keys and three rate limiters. A submission reaches the store
 * only after its fields, signature and device allowance have passed.
 */
#include "server/LeaderboardService.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

namespace Tobrivanto::Server {

namespace {

using Json = nlohmann::ordered_json;

// A request whose input breaks a rule; becomes an HTTP 400 answer unless it says otherwise.
struct BadRequest {
    // One of LeaderboardService::Code. The throws fill this struct by position, so the order of
    // its fields matters.
    int code;
    // Goes to the client and, through Error, into the reply's log detail as well.
    std::string message;
    int httpStatus = 400;
    // Seconds; the rate limit refusals set it.
    int retryAfter = 0;
    int64_t serverTime = 0;  // given with a stale time, so the client can set its clock
};

// The -1 writes the JSON on one line without indentation. Handle's catch blocks dump too, and an
// exception thrown there would leave Handle, as sibling handlers do not catch it.
std::string Dump(const Json& j) {
    // Stored texts were checked on the way in; replacing keeps a damaged store from failing
    // the whole answer.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Finds an object that names a key twice: parsers disagree on which value wins, so such a
// content is refused rather than read one way here and another way elsewhere.
class DuplicateKeyFinder final : public nlohmann::json_sax<Json> {
public:
    // Set by key() and read after the parse. The result of sax_parse alone would not tell a
    // repeated key from a syntax error, since both end it.
    bool found = false;
    // The value callbacks accept everything: only object keys matter here, and returning false
    // would end the parse before later keys are seen.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    // Each open object has a set of its own, so equal names in different objects do not clash:
    // {"a":{"b":1},"b":2} passes, {"b":1,"b":2} does not.
    bool start_object(std::size_t) override {
        m_frames.emplace_back(true, std::set<std::string>{});
        return true;
    }
    // A key is reported only directly inside an object, so the top frame is that object's.
    // insert().second is false for a name already in the set, and returning false then ends the
    // parse early.
    bool key(string_t& name) override {
        if (!m_frames.back().second.insert(name).second) {
            found = true;
            return false;
        }
        return true;
    }
    bool end_object() override {
        m_frames.pop_back();
        return true;
    }
    // An array gets a frame too, which end_array pops. Objects inside it push their own, so
    // [{"a":1},{"a":2}] holds no duplicate.
    bool start_array(std::size_t) override {
        m_frames.emplace_back(false, std::set<std::string>{});
        return true;
    }
    bool end_array() override {
        m_frames.pop_back();
        return true;
    }
    // Ends the parse of malformed text without throwing; Handle refuses such text before it looks
    // for duplicates.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    std::vector<std::pair<bool, std::set<std::string>>> m_frames;
};

bool HasDuplicateKeys(const std::string& text) {
    DuplicateKeyFinder finder;
    Json::sax_parse(text, &finder, nlohmann::detail::input_format_t::json, false);
    return finder.found;
}

// C0 controls (NUL included), DEL and the C1 controls: nothing a name shows, and what a log
// line or a terminal would take as a command.
bool HasControlCharacters(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        // Compared as unsigned: where char is signed, bytes from 0x80 up would be negative and
        // count as below 0x20.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            return true;
        }
        // U+0080..U+009F are C2 80..C2 9F in UTF-8.
        if (c == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                return true;
            }
        }
    }
    return false;
}

// The reference points into `content` and is good only as long as that document lives. A field
// present as null is found here and then refused by the type checks of IntField and TextField.
const Json& Field(const Json& content, const char* name) {
    const auto it = content.find(name);
    if (it == content.end()) {
        throw BadRequest{LeaderboardService::kBadContent,
                         std::string("content misses '") + name + "'"};
    }
    return *it;
}

int64_t IntField(const Json& content, const char* name) {
    const Json& v = Field(content, name);
    // The parser stores integers without a minus sign as unsigned. 9223372036854775808 is one past
    // the int64_t maximum and would turn negative in the cast, so it is refused as out of range.
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max())) {
            throw BadRequest{LeaderboardService::kBadValue,
                             std::string("'") + name + "' is out of range"};
        }
        return int64_t(v.get<uint64_t>());
    }
    // Negative integers pass this check. 5.0 and "5" do not, nor does a number too large for 64
    // bits, which the parser keeps as a float.
    if (!v.is_number_integer()) {
        throw BadRequest{LeaderboardService::kBadContent,
                         std::string("'") + name + "' must be an integer"};
    }
    return v.get<int64_t>();
}

std::string TextField(const Json& content, const char* name, size_t maxChars) {
    const Json& v = Field(content, name);
    if (!v.is_string()) {
        throw BadRequest{LeaderboardService::kBadContent,
                         std::string("'") + name + "' must be a string"};
    }
    std::string text = v.get<std::string>();
    // The UTF-8 check comes first because the two checks after it rely on well-formed text. The
    // length is in code points, not bytes: with a limit of 24, a name of 24 three-byte characters
    // (72 bytes) is accepted.
    const std::optional<size_t> length = Utf8Length(text);
    if (!length) {
        throw BadRequest{LeaderboardService::kBadValue, std::string("'") + name + "' is not UTF-8"};
    }
    if (HasControlCharacters(text)) {
        throw BadRequest{LeaderboardService::kBadValue,
                         std::string("'") + name + "' holds control characters"};
    }
    if (*length > maxChars) {
        throw BadRequest{LeaderboardService::kBadValue,
                         std::string("'") + name + "' is longer than " + std::to_string(maxChars) +
                             " characters"};
    }
    return text;
}

// Another player's `uni` is never shown: the asking player sees their own, others an empty one.
Json Row(const ScoreEntry& e, const std::string& asker) {
    Json row;
    row["uni"] = e.uni == asker ? e.uni : std::string();
    row["score"] = e.score;
    row["name"] = e.name;
    row["head"] = e.head;
    row["rank"] = e.rank;
    return row;
}

// A `LeaderboardDTO` with its fields in the client's order.
Json Board(int64_t board, int64_t total, const std::string& uni, const ScoreEntry* player,
           const std::vector<ScoreEntry>& rows) {
    Json data;
    data["leaderboardId"] = board;
    data["type"] =
        board == LeaderboardService::kEndlessBoard ? LeaderboardService::kEndlessType : 0;
    data["totalNum"] = total;
    data["uni"] = uni;
    // A null `player` means no entry on this board. Ranks start at 1, so a myRank of 0 cannot be
    // confused with a real place.
    data["score"] = player ? player->score : 0;
    data["name"] = player ? player->name : "";
    data["head"] = player ? player->head : "";
    data["myRank"] = player ? player->rank : 0;
    // Created before the loop so that a board without rows sends [] and not a missing field.
    data["leaderboard"] = Json::array();
    for (const ScoreEntry& e : rows) {
        data["leaderboard"].push_back(Row(e, uni));
    }
    return data;
}

// A dry run passes nullptr, which becomes "data":null in the body.
std::string Success(int key, Json data) {
    Json body;
    body["code"] = 0;
    body["key"] = key;
    body["data"] = std::move(data);
    return Dump(body);
}

}  // namespace

std::optional<size_t> Utf8Length(std::string_view text) {
    size_t count = 0;
    // `count` grows once per pass, the `continue` included, while `i` moves by the bytes of the
    // character: "a" followed by the euro sign is four bytes and counts 2.
    for (size_t i = 0; i < text.size(); ++count) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            // Stray continuation bytes end here, and so do C0 and C1, which could only start
            // overlong forms, and F5 and up, which could only exceed U+10FFFF.
            return std::nullopt;
        }
        // i + extra is the index of the character's last byte. A text cut off after E2 82 gives 0
        // + 2 >= 2 and is refused before the loop below would read past the end.
        if (i + extra >= text.size()) {
            return std::nullopt;
        }
        for (size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) {
                return std::nullopt;
            }
            // Each continuation byte adds six bits. For the euro sign, E2 82 AC, cp goes 0x2,
            // 0x82, 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // These forms have allowed lead bytes, so only the finished value gives them away: E0 80
        // 80 yields 0 with two extra bytes and is overlong, F4 90 80 80 yields 0x110000 and is too
        // large.
        const bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
        if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            return std::nullopt;
        }
        i += extra + 1;
    }
    return count;
}

// Both submit and fetch take their board through here before calling the store, which keeps
// unserved ids away from it.
int64_t LeaderboardService::ServedBoard(int64_t id) const {
    if (std::find(m_boards.begin(), m_boards.end(), id) == m_boards.end()) {
        throw BadRequest{kBadValue, "unknown leaderboard " + std::to_string(id)};
    }
    return id;
}

// The limiters read m_guard, not the moved-from parameter `guard`. That works because m_guard is
// declared before them, and members are initialised in the order of declaration.
LeaderboardService::LeaderboardService(LeaderboardStore& store, std::vector<int64_t> boards,
                                       ServiceGuard guard)
    : m_store(store),
      m_boards(std::move(boards)),
      m_guard(std::move(guard)),
      m_addressLimit(m_guard.addressBurst, m_guard.addressPerSecond),
      m_deviceLimit(m_guard.deviceBurst, m_guard.devicePerSecond),
      m_registerLimit(m_guard.registerBurst, m_guard.registerPerSecond) {}

int64_t LeaderboardService::NowMs() const {
    if (m_guard.now) {
        return m_guard.now();
    }
    // The wall clock, not a steady one, since the result is compared with times that clients sign.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void LeaderboardService::CheckSignature(const ServiceRequest& request, int key,
                                        const std::string& uni, int64_t& stamp) const {
    // 0 stands for an unsigned submission: the store compares stamps only above 0, so without keys
    // a score is recorded with no check of its order.
    stamp = 0;
    if (m_guard.keys == nullptr) {
        return;
    }
    int64_t time = 0;
    const std::string timeText = request.time.value_or("");
    // from_chars takes neither leading spaces nor a plus sign, and the test of `ptr` below refuses
    // trailing text such as "123x". A time of 0 or less is refused too, because the store would
    // treat it as unsigned.
    const auto [ptr, ec] =
        std::from_chars(timeText.data(), timeText.data() + timeText.size(), time);
    if (!request.time || !request.signature || ec != std::errc{} ||
        ptr != timeText.data() + timeText.size() || time <= 0) {
        throw BadRequest{kNotSigned, "the submission is not signed", 401};
    }
    const int64_t now = NowMs();
    // Milliseconds to seconds, positive when the client is ahead. With the default limit of 300, a
    // time 400000 ms behind gives -400 and is refused; exactly 300 either way passes.
    const double skew = double(time - now) / 1000.0;
    if (std::abs(skew) > m_guard.maxClockSkewSeconds) {
        throw BadRequest{
            kStale,
            "the signed time is " + std::to_string(int64_t(skew)) + " s off the service's clock",
            401, 0, now};
    }
    // Verify is handed the content text as it was received, since writing the parsed fields out
    // again could change its bytes.
    if (!m_guard.keys->Verify(uni, key, time, request.content.value_or(""), *request.signature)) {
        throw BadRequest{kNotSigned, "the signature is not this device's", 401};
    }
    // Set only once the signature holds; Submit compares it with the device's last accepted time.
    stamp = time;
}

// `message` is used twice, in the body and as the log detail. Handle replaces the detail for
// internal failures, so their cause is logged but not sent.
ServiceReply LeaderboardService::Error(int httpStatus, int code, int key,
                                       const std::string& message) {
    Json body;
    body["code"] = code;
    body["key"] = key;
    body["data"] = nullptr;
    body["message"] = message;
    return {httpStatus, code, key, Dump(body), message};
}

ServiceReply LeaderboardService::Handle(const std::optional<std::string>& key,
                                        const std::optional<std::string>& content,
                                        size_t queryBytes) const {
    // No peer, time or signature is filled in: the address limit is skipped, and a service with
    // keys refuses a submission made this way as not signed.
    ServiceRequest request;
    request.key = key;
    request.content = content;
    request.queryBytes = queryBytes;
    return Handle(request);
}

ServiceReply LeaderboardService::Handle(const ServiceRequest& request) const {
    const std::optional<std::string>& key = request.key;
    const std::optional<std::string>& content = request.content;
    const size_t queryBytes = request.queryBytes;
    int keyNumber = 0;
    try {
        // Comes before any parsing, so an oversized query costs little. Exactly 8192 bytes still
        // pass.
        if (queryBytes > kMaxQueryBytes) {
            throw BadRequest{kTooLong, "query is longer than 8 KiB"};
        }
        // One reading of the clock serves the limiters throughout this request, so Allow and
        // RetryAfter work from the same moment.
        const double nowSeconds = double(NowMs()) / 1000.0;
        if (!request.peer.empty() && !m_addressLimit.Allow(request.peer, nowSeconds)) {
            throw BadRequest{kTooMany, "too many requests from this address", 429,
                             m_addressLimit.RetryAfter(request.peer, nowSeconds)};
        }
        if (!key) {
            throw BadRequest{kBadKey, "missing 'key'"};
        }
        const char* end = key->data() + key->size();
        const auto [ptr, ec] = std::from_chars(key->data(), end, keyNumber);
        if (ec != std::errc{} || ptr != end) {
            // from_chars has already stored 3001 when it meets the x of "3001x"; the reset makes
            // the error reply echo 0, as for other keys that are not numbers.
            keyNumber = 0;
            throw BadRequest{kBadKey, "'key' is not a number"};
        }
        // Without device keys there is nothing to register with, and 3003 falls through to the
        // unknown key refusal.
        const bool registering = keyNumber == kRegisterKey && m_guard.keys != nullptr;
        if (keyNumber != kSubmitKey && keyNumber != kFetchKey && !registering) {
            throw BadRequest{kBadKey, "unknown key " + std::to_string(keyNumber)};
        }
        if (registering) {
            if (!m_registerLimit.Allow(request.peer, nowSeconds)) {
                throw BadRequest{kTooMany, "too many registrations from this address", 429,
                                 m_registerLimit.RetryAfter(request.peer, nowSeconds)};
            }
            // Answered before Register, so a dry run creates no device; the data is null.
            if (request.dryRun) {
                return {200, kOk, keyNumber, Success(keyNumber, nullptr), {}};
            }
            const DeviceKeys::Device device = m_guard.keys->Register();
            Json data;
            data["uni"] = device.uni;
            data["secret"] = device.secret;
            // The service's clock in milliseconds, the unit in which submissions are signed.
            data["time"] = NowMs();
            // The detail is a fixed word, which keeps the device's secret out of the log text and
            // in the body alone.
            return {200, kOk, keyNumber, Success(keyNumber, std::move(data)), "registered"};
        }
        if (!content) {
            throw BadRequest{kBadContent, "missing 'content'"};
        }
        // With exceptions switched off, bad JSON gives a discarded value. A thrown parse error
        // would end in the last handler as a 500 instead of a 400.
        const Json dto = Json::parse(*content, nullptr, false);
        if (dto.is_discarded()) {
            throw BadRequest{kBadContent, "content is not JSON"};
        }
        if (!dto.is_object()) {
            throw BadRequest{kBadContent, "content is not a JSON object"};
        }
        if (HasDuplicateKeys(*content)) {
            throw BadRequest{kBadContent, "content names a key twice"};
        }

        if (keyNumber == kSubmitKey) {
            const int64_t id = IntField(dto, "leaderboardId");
            const int64_t type = IntField(dto, "type");
            const std::string uni = TextField(dto, "uni", kMaxIdChars);
            const int64_t score = IntField(dto, "score");
            const std::string name = TextField(dto, "name", kMaxNameChars);
            const std::string head = TextField(dto, "head", kMaxIdChars);
            // The game submits with the board's type and no id; an id, when given, wins.
            int64_t board = 0;
            // Id 0 with type 1 becomes board 101. That default goes through ServedBoard too, so a
            // service built without board 101 refuses it.
            if (id != 0) {
                board = ServedBoard(id);
            } else if (type == kEndlessType) {
                board = ServedBoard(kEndlessBoard);
            } else {
                throw BadRequest{kBadValue, "unknown leaderboard type"};
            }
            // Entries are stored under `uni`, so a submission needs one. The fetch below has no
            // such check.
            if (uni.empty()) {
                throw BadRequest{kBadValue, "'uni' is empty"};
            }
            // The lower of the two limits counts: the default 2000000 stays as it is, while a
            // guard set to 5000000000 is cut to 1000000000.
            const int64_t maxScore = std::min(m_guard.maxScore, kMaxScore);
            if (score < 0 || score > maxScore) {
                throw BadRequest{kBadValue, "'score' is outside what a run reaches (0.." +
                                                std::to_string(maxScore) + ")"};
            }
            if (request.dryRun) {
                return {200, kOk, keyNumber, Success(keyNumber, nullptr), {}};
            }
            int64_t stamp = 0;
            // Before the device limit, so that with keys in use a request merely naming someone's
            // `uni` cannot use up that device's allowance.
            CheckSignature(request, keyNumber, uni, stamp);
            if (!m_deviceLimit.Allow(uni, nowSeconds)) {
                throw BadRequest{kTooMany, "too many submissions from this device", 429,
                                 m_deviceLimit.RetryAfter(uni, nowSeconds)};
            }
            BoardPage page;
            try {
                page = m_store.Submit(board, uni, score, name, head, stamp);
            } catch (const StaleSubmission&) {
                // Thrown again as BadRequest for the outer handler; left alone, StaleSubmission
                // would be caught as a std::exception and answered with 500. The current time goes
                // along for the client's clock.
                throw BadRequest{kStale, "the signed time is not after the device's last one", 401,
                                 0, NowMs()};
            }
            // The answer carries the player's standing without rows: the game ignores it.
            const ScoreEntry* player = page.player ? &*page.player : nullptr;
            return {200,
                    kOk,
                    keyNumber,
                    Success(keyNumber, Board(board, page.total, uni, player, {})),
                    {}};
        }

        // A fetch goes by the id alone: `type` is not read, and id 0 is not turned into the
        // endless board.
        const int64_t board = ServedBoard(IntField(dto, "leaderboardId"));
        const std::string uni = TextField(dto, "uni", kMaxIdChars);
        if (request.dryRun) {
            return {200, kOk, keyNumber, Success(keyNumber, nullptr), {}};
        }
        // One store call supplies rows, standing and total. Moving `top` out leaves `player` and
        // `total` usable below.
        BoardPage page = m_store.Fetch(board, uni, kTopRows);
        std::vector<ScoreEntry> rows = std::move(page.top);
        // A player below the shown rows still sees their own place at the end.
        if (page.player && page.player->rank > int64_t(rows.size())) {
            rows.push_back(*page.player);
        }
        const ScoreEntry* player = page.player ? &*page.player : nullptr;
        return {200,
                kOk,
                keyNumber,
                Success(keyNumber, Board(board, page.total, uni, player, rows)),
                {}};
    } catch (const BadRequest& bad) {
        // BadRequest does not derive from std::exception, so the last handler would not catch it.
        // keyNumber is declared outside the try to be available here.
        ServiceReply reply = Error(bad.httpStatus, bad.code, keyNumber, bad.message);
        reply.retryAfterSeconds = bad.retryAfter;
        if (bad.serverTime > 0) {
            // Error has no parameter for the time, so its body is parsed again and the field
            // appended.
            Json body = Json::parse(reply.body);
            body["time"] = bad.serverTime;
            reply.body = Dump(body);
        }
        return reply;
    } catch (const StoreError& e) {
        // StoreError needs its handler ahead of std::exception, its base, or a storage outage
        // would be reported as 500 and not 503. The client gets a fixed text, the log the real
        // cause.
        ServiceReply reply =
            Error(503, kStoreFailure, keyNumber, "leaderboard storage unavailable");
        reply.detail = e.what();
        return reply;
    } catch (const std::exception& e) {
        ServiceReply reply = Error(500, kStoreFailure, keyNumber, "internal error");
        reply.detail = e.what();
        return reply;
    }
}

}  // namespace Tobrivanto::Server
