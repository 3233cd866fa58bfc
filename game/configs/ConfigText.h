#pragma once

// Text forms shared by the records' debugging texts (`ToString`).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Quorvel::Tobrivanto::Configs {

/// A nullable string as a format argument: null prints as nothing.
inline const std::string& Text(const std::optional<std::string>& s) {
    static const std::string empty;
    return s ? *s : empty;
}
/// The shortest text that reads back as the same float ("1.5", "10", "0.02").
std::string Text(float v);
/// "[a, b, c]"; "[]" when empty.
std::string Text(const std::vector<std::string>& items);
std::string Text(const std::vector<int32_t>& items);
/// "RGBA(1.000, 0.000, 0.000, 0.502)": each channel with three decimals.
std::string Text(const Engine::Color& c);

/// The colour packed as 0xRRGGBBAA: each channel is its byte / 255, red from the top byte.
Engine::Color UnpackColor(int32_t packed);

}  // namespace Quorvel::Tobrivanto::Configs
