#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/DeviceKeys.h"
#include "server/LeaderboardStore.h"
#include "server/RateLimiter.h"

namespace Tobrivanto::Server {

/// The answer to one request, ready to send.
struct ServiceReply {
    int httpStatus = 200;
    int code = 0;  ///< the `code` of the body: 0 for success
    int key = 0;   ///< the request key echoed in the body (0 when it was not a number)
    std::string body;
    std::string detail;         ///< why it failed, for the service's log only
    int retryAfterSeconds = 0;  ///< for a 429: when to come back
};

/// One request as the HTTP side hands it over.
struct ServiceRequest {
    std::optional<std::string> key;      ///< the decoded "key" query value
    std::optional<std::string> content;  ///< the decoded "content" query value
    size_t queryBytes = 0;               ///< the length of the raw query
    /// Check the request and answer what it would get, but change nothing (HEAD).
    bool dryRun = false;
    std::string peer;                      ///< the client's address
    std::optional<std::string> time;       ///< the "time" query value of a signed request
    std::optional<std::string> signature;  ///< its "sig" query value
};

/// Who may submit, and how much. The service as it runs always has keys; a service without
/// them (the protocol's own tests) takes unsigned submissions.
struct ServiceGuard {
    const DeviceKeys* keys = nullptr;
    /// The best distance a run can reach: the fastest hero (16 units/s) with the speed-up
    /// (x1.3) running without a stop for 24 hours is about 1.8 million. More is refused.
    int64_t maxScore = 2'000'000;
    /// How far a signed request's time may be from the service's clock, either way.
    double maxClockSkewSeconds = 300;
    /// Requests of any kind from one address, submissions of one device, registrations from
    /// one address: a burst and a rate per second. A burst of 0 switches a limit off.
    double addressBurst = 300, addressPerSecond = 5;
    double deviceBurst = 60, devicePerSecond = 0.2;
    double registerBurst = 10, registerPerSecond = 1.0 / 30;
    /// Milliseconds since 1970 (tests set it).
    std::function<int64_t()> now;

    /// The defaults, with `keys`.
    static ServiceGuard With(const DeviceKeys& keys) {
        ServiceGuard guard;
        guard.keys = &keys;
        return guard;
    }
};

/// The leaderboard protocol, apart from HTTP: a GET carries "key" (3001 submit, 3002 fetch)
/// and "content" (a `LeaderboardDTO` as JSON); every answer is a JSON object with `code`,
/// `key` and `data`. Bad input is answered with HTTP 400 and a non-zero code, a failing store
/// with HTTP 503; nothing a client sends can make it throw. Thread-safe (as its store is).
class LeaderboardService {
public:
    static constexpr int kSubmitKey = 3001;
    static constexpr int kFetchKey = 3002;
    static constexpr int kRegisterKey = 3003;
    static constexpr int kEndlessType = 1;
    static constexpr int64_t kEndlessBoard = 101;
    static constexpr int kTopRows = 100;
    static constexpr size_t kMaxNameChars = 24;
    static constexpr size_t kMaxIdChars = 64;
    static constexpr int64_t kMaxScore = 1'000'000'000;
    static constexpr size_t kMaxQueryBytes = 8192;

    /// The non-zero codes of the answers.
    enum Code : int {
        kOk = 0,
        kBadKey = 1,        ///< "key" missing, not a number or not a known request
        kBadContent = 2,    ///< "content" missing, not JSON, or a field missing or mistyped
        kBadValue = 3,      ///< a field out of its range (name, id, score, board)
        kTooLong = 4,       ///< the query is over 8 KiB
        kStoreFailure = 5,  ///< the store could not answer
        kNotSigned = 6,     ///< a submission without a valid signature of a registered device
        kStale = 7,         ///< a signed time too far from the service's, or not after the last
        kTooMany = 8,       ///< over a rate limit (HTTP 429)
    };

    /// `store` must outlive the service. Only the boards in `boards` are served: a request
    /// naming any other id is refused, so that a client cannot create boards. The endless
    /// board is the one the game knows.
    explicit LeaderboardService(LeaderboardStore& store,
                                std::vector<int64_t> boards = {kEndlessBoard},
                                ServiceGuard guard = {});

    /// Answers one request: `key` and `content` are the decoded query values (absent when
    /// the query lacks them), `queryBytes` the length of the raw query.
    ServiceReply Handle(const std::optional<std::string>& key,
                        const std::optional<std::string>& content, size_t queryBytes) const;
    ServiceReply Handle(const ServiceRequest& request) const;

    /// An error answer in the protocol's shape: `{"code":…,"key":…,"data":null,"message":…}`.
    static ServiceReply Error(int httpStatus, int code, int key, const std::string& message);

private:
    /// `id` when it is one of the served boards; refuses the request otherwise.
    int64_t ServedBoard(int64_t id) const;

    int64_t NowMs() const;
    /// Throws `Refusal` unless the submission is signed by a registered device, in time.
    void CheckSignature(const ServiceRequest& request, int key, const std::string& uni,
                        int64_t& stamp) const;

    LeaderboardStore& m_store;
    std::vector<int64_t> m_boards;
    ServiceGuard m_guard;
    mutable RateLimiter m_addressLimit;
    mutable RateLimiter m_deviceLimit;
    mutable RateLimiter m_registerLimit;
};

/// The number of code points of a UTF-8 text, or nothing when it is not well-formed UTF-8
/// (overlong forms, surrogates and values past U+10FFFF included).
std::optional<size_t> Utf8Length(std::string_view text);

}  // namespace Tobrivanto::Server
