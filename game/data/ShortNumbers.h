#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Quorvel::Tobrivanto {

/// Large amounts in three significant digits with a K/M/B/T suffix, for currency displays.
class ShortNumbers {
public:
    static constexpr std::array<const char*, 5> number_units{"", "K", "M", "B", "T"};
    static constexpr int64_t number_divider = 1000;
    static constexpr int effective_figure = 3;

    /// "999", "1.00K", "12.3K", "999K", "1.23M": digits are cut, not rounded; a thousand
    /// trillion and more keep "T" with all their whole digits; below 1000 (negative values
    /// included) the plain number.
    static std::string ToShortNumber(int64_t n);
};

}  // namespace Quorvel::Tobrivanto
