#pragma once

#include <string>

namespace Engine {

/// The device's own identifier: a random UUID (version 4, lower-case, 36 characters) made on
/// the first start and kept in the data folder, so it stays the same across launches.
class DeviceId {
public:
    static constexpr const char* kFileName = "device_id";

    /// The id of the device, reading or making it on first use in the current data folder.
    static const std::string& Get();
    /// Forgets the id read, so the next `Get` reads the data folder again (tests).
    static void Reset();
    /// A fresh random version-4 UUID.
    static std::string NewUuid();
    static bool IsUuid(const std::string& text);
};

}  // namespace Engine
