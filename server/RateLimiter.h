#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Tobrivanto::Server {

/// Token buckets by name (a device, an address): each holds up to `burst` requests and gains
/// `perSecond` a second. Memory stays bounded: buckets that are full again are forgotten, and
/// past `maxNames` names the oldest are. Thread-safe. Each instance of the service counts on
/// its own, so behind a balancer of N instances a client gets up to N times the rate.
class RateLimiter {
public:
    RateLimiter(double burst, double perSecond, size_t maxNames = 100'000);

    /// Takes one request from `name`'s bucket at time `now` (seconds); false when it is
    /// empty. A limiter with a burst of 0 or less allows everything.
    bool Allow(const std::string& name, double now);
    /// Seconds until `name` may make a request again (at least 1), for Retry-After.
    int RetryAfter(const std::string& name, double now);

private:
    struct Bucket {
        double tokens;
        double at;
    };
    void Refill(Bucket& b, double now) const;
    void Sweep(double now);

    double m_burst;
    double m_perSecond;
    size_t m_maxNames;
    std::mutex m_mutex;
    std::unordered_map<std::string, Bucket> m_buckets;
};

}  // namespace Tobrivanto::Server
