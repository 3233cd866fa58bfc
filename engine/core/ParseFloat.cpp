#include "engine/core/ParseFloat.h"

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

namespace Engine {

namespace {

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The grammar is checked here, so that strtof (which also takes spaces, signs, hexadecimal
// and names) only ever sees plain decimal text.
bool IsDecimal(std::string_view t) {
    size_t i = 0;
    if (i < t.size() && t[i] == '-') {
        ++i;
    }
    size_t digits = 0;
    while (i < t.size() && IsDigit(t[i])) {
        ++i;
        ++digits;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && IsDigit(t[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            ++i;
        }
        size_t exponent = 0;
        while (i < t.size() && IsDigit(t[i])) {
            ++i;
            ++exponent;
        }
        if (exponent == 0) {
            return false;
        }
    }
    return i == t.size();
}

}  // namespace

bool ParseFloat(std::string_view text, float& out) {
    if (!IsDecimal(text)) {
        return false;
    }
    // strtof reads the locale's decimal point; content always uses '.'.
    std::string copy(text);
    if (const std::lconv* lc = std::localeconv(); lc != nullptr && lc->decimal_point != nullptr &&
                                                  lc->decimal_point[0] != '.' &&
                                                  lc->decimal_point[0] != '\0') {
        for (char& c : copy) {
            if (c == '.') {
                c = lc->decimal_point[0];
            }
        }
    }
    errno = 0;
    const float value = std::strtof(copy.c_str(), nullptr);
    if (errno == ERANGE && (std::isinf(value) || value == 0.f)) {
        // Out of range: too large, or so small it underflowed to zero from a non-zero text.
        if (std::isinf(value)) {
            return false;
        }
        bool nonZero = false;
        for (char c : text) {
            nonZero = nonZero || (IsDigit(c) && c != '0');
            if (c == 'e' || c == 'E') {
                break;
            }
        }
        if (nonZero) {
            return false;
        }
    }
    if (!std::isfinite(value)) {
        return false;
    }
    out = value;
    return true;
}

}  // namespace Engine
