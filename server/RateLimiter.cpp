/*
 * Limits requests by name with buckets that fill lazily: no timer runs, and the tokens earned
 * since a bucket was last touched are added when it is next used. Allow and RetryAfter hold the
 * mutex while they use the map; Refill and Sweep count on that. Callers pass the time in, so the
 * calls should share one clock.
 */
#include "server/RateLimiter.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace Tobrivanto::Server {

RateLimiter::RateLimiter(double burst, double perSecond, size_t maxNames)
    : m_burst(burst),
      m_perSecond(std::max(perSecond, 0.0)),
      m_maxNames(std::max<size_t>(maxNames, 1)) {}

void RateLimiter::Refill(Bucket& b, double now) const {
    // With a burst of 5 and 2 a second, a bucket at 1 token after 1.5 s holds 4, and after 10 s
    // stops at 5. A clock that steps back adds nothing.
    b.tokens = std::min(m_burst, b.tokens + std::max(now - b.at, 0.0) * m_perSecond);
    b.at = std::max(b.at, now);
}

void RateLimiter::Sweep(double now) {
    for (auto it = m_buckets.begin(); it != m_buckets.end();) {
        Refill(it->second, now);
        // A full bucket equals the one a new name gets, so dropping it changes no answer.
        it = it->second.tokens >= m_burst ? m_buckets.erase(it) : std::next(it);
    }
    if (m_buckets.size() < m_maxNames) {
        return;
    }
    // Still too many: forget the half that was seen longest ago.
    std::vector<double> times;
    times.reserve(m_buckets.size());
    for (const auto& entry : m_buckets) {
        times.push_back(entry.second.at);
    }
    std::nth_element(times.begin(), times.begin() + long(times.size() / 2), times.end());
    const double cut = times[times.size() / 2];
    // Ties with the cut go too: times 1, 2, 3, 4 give a cut of 3 and keep only 4.
    std::erase_if(m_buckets, [&](const auto& entry) { return entry.second.at <= cut; });
}

bool RateLimiter::Allow(const std::string& name, double now) {
    if (m_burst <= 0) {
        return true;
    }
    std::lock_guard lock(m_mutex);
    auto it = m_buckets.find(name);
    if (it == m_buckets.end()) {
        if (m_buckets.size() >= m_maxNames) {
            Sweep(now);
        }
        it = m_buckets.emplace(name, Bucket{m_burst, now}).first;
    }
    Refill(it->second, now);
    if (it->second.tokens < 1.0) {
        return false;
    }
    it->second.tokens -= 1.0;
    return true;
}

int RateLimiter::RetryAfter(const std::string& name, double now) {
    std::lock_guard lock(m_mutex);
    const auto it = m_buckets.find(name);
    if (it == m_buckets.end() || m_perSecond <= 0) {
        return 1;
    }
    Refill(it->second, now);
    return std::max(1, int(std::ceil((1.0 - it->second.tokens) / m_perSecond)));
}

}  // namespace Tobrivanto::Server
