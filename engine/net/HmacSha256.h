#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

/// SHA-256 of `data` (32 bytes).
std::array<uint8_t, 32> Sha256(std::string_view data);
/// HMAC-SHA256 of `message` under `key`, as 64 lower-case hex digits. Signs the game's
/// leaderboard submissions; the service checks them with the same function.
std::string HmacSha256Hex(std::string_view key, std::string_view message);
/// Whether two texts are equal, in a time that depends only on their lengths, so that
/// comparing a signature tells nothing about how much of it was right.
bool ConstantTimeEqual(std::string_view a, std::string_view b);

}  // namespace Engine
