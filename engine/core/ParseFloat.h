#pragma once

#include <string_view>

namespace Engine {

/// Reads `text` as a decimal floating-point number, the whole of it: an optional minus sign,
/// digits with an optional fraction, and an optional exponent ("-1.5", "2", ".5", "3e-2").
/// No spaces, no plus sign, no hexadecimal, no "inf" or "nan". False (and `out` untouched)
/// when the text is anything else or its value does not fit a float.
/// (libc++ 14, which the browser build uses, has no floating-point `std::from_chars`.)
bool ParseFloat(std::string_view text, float& out);

}  // namespace Engine
