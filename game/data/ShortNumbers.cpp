/*
 * Shortens an amount by dividing by 1000 until it fits a unit, then fills up to three digits from
 * the remainder.
 */
#include "game/data/ShortNumbers.h"

namespace Quorvel::Tobrivanto {

std::string ShortNumbers::ToShortNumber(int64_t n) {
    if (n < number_divider) {
        return std::to_string(n);
    }
    size_t i = 0;
    int64_t p = n;
    while (i + 1 < number_units.size()) {
        p = n;
        n /= number_divider;
        ++i;
        // Below a million before this division means below 1000 after it, so the unit fits.
        // 1234567 divides twice, leaving n 1, p 1234 and "1.23M".
        if (p < number_divider * number_divider) {
            break;
        }
    }
    const std::string whole = std::to_string(n);
    const int digits = int(whole.size());
    if (digits >= effective_figure) {
        return whole + number_units[i];
    }
    // p - n * 1000 is the next three digits; adding 1000 keeps their leading zeros.
    const std::string next = std::to_string(p - n * number_divider + number_divider);
    return whole + "." + next.substr(1, size_t(effective_figure - digits)) + number_units[i];
}

}  // namespace Quorvel::Tobrivanto
