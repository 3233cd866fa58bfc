#pragma once

#include <cstdint>
#include <string_view>

namespace Quorvel::Utils {

/// The 32-bit FNV-1a hash of the key's bytes (UTF-8), read as a signed number. Stable across
/// runs, builds and platforms.
int32_t TimerKeyHash(std::string_view key);

/// The timer id of a key: its hash minus 2147483647, so keyed ids are never above 0 and never
/// meet automatic ids. Keys of equal hash name the same timer.
int64_t TimerKeyId(std::string_view key);

}  // namespace Quorvel::Utils
