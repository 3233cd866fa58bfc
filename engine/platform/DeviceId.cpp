/*
 * Supplies one persistent UUID per data folder. `Get` answers from a process-wide cache, else from
 * the saved file, else makes a new id and tries to save it. The cache remembers which folder it
 * was filled for, so switching folders causes a fresh read.
 */
#include "engine/platform/DeviceId.h"

#include <cctype>
#include <cstdint>
#include <random>

#include <fmt/format.h>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {
struct Cache {
    std::string dataDir;
    std::string id;
};

Cache& Cached() {
    static Cache cache;
    return cache;
}

// Strips only trailing whitespace, such as the newline `Get` writes after the id.
std::string Trim(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
        s.pop_back();
    }
    return s;
}
}  // namespace

std::string DeviceId::NewUuid() {
    // Not the game's seeded generator: two devices must never share an id.
    std::random_device rd;
    uint8_t b[16];
    for (int i = 0; i < 16; i += 4) {
        const uint32_t r = rd();
        for (int k = 0; k < 4; ++k) {
            b[i + k] = static_cast<uint8_t>(r >> (8 * k));
        }
    }
    // The high digit becomes 4 and the low one stays random: 0xAB turns into 0x4B.
    b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
    // The top two bits become 10, so 0xFF turns into 0xBF and this digit is 8, 9, a or b.
    b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return fmt::format(
        "{:02x}{:02x}{:02x}{:02x}-{:02x}{:02x}-{:02x}{:02x}-{:02x}{:02x}-{:02x}{:02x}{:02x}{:02x}{:"
        "02x}"
        "{:02x}",
        b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
        b[14], b[15]);
}

bool DeviceId::IsUuid(const std::string& text) {
    if (text.size() != 36) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // Hex digits of either case pass, and the version and variant digits are not checked.
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    return true;
}

// The reference points into the cache, so `Reset` or a later call under another data folder
// changes the text behind it.
const std::string& DeviceId::Get() {
    Cache& c = Cached();
    if (!c.id.empty() && c.dataDir == FileSystem::DataDir()) {
        return c.id;
    }
    c.dataDir = FileSystem::DataDir();
    if (auto saved = FileSystem::ReadData(kFileName)) {
        std::string id = Trim(*saved);
        if (IsUuid(id)) {
            c.id = std::move(id);
            return c.id;
        }
        Log::Warning("device id in '{}' is not a UUID; making a new one", kFileName);
    }
    c.id = NewUuid();
    if (!FileSystem::WriteData(kFileName, c.id + "\n")) {
        Log::Warning("cannot keep the device id in the data folder; it lasts this run only");
    }
    return c.id;
}

void DeviceId::Reset() {
    Cached() = {};
}

}  // namespace Engine
