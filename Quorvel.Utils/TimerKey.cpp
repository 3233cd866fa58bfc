/*
 * Hashes a string key byte by byte into 32 bits and moves the result down to a 64-bit id.
 */
#include "Quorvel.Utils/TimerKey.h"

namespace Quorvel::Utils {

int32_t TimerKeyHash(std::string_view key) {
    uint32_t h = 2166136261u;
    for (const char c : key) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int32_t>(h);
}

int64_t TimerKeyId(std::string_view key) {
    // Widened first: in 32 bits a hash below -1 would overflow here.
    return int64_t{TimerKeyHash(key)} - 2147483647;
}

}  // namespace Quorvel::Utils
