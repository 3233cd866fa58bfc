#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Tobrivanto::Server {

/// The service's key and what it derives from it: each device registers once and gets an id
/// and a secret; the secret is the HMAC of the id under the service's key, so nothing secret
/// is stored per device and every instance given the same key file knows every device. A
/// device signs each submission with its secret (`Signature`).
class DeviceKeys {
public:
    struct Device {
        std::string uni;     ///< the id the device submits as ("d" and 32 hex digits)
        std::string secret;  ///< 64 hex digits; only the device and the service know it
    };

    /// `key` is at least 32 bytes. Throws `std::invalid_argument` when it is shorter.
    explicit DeviceKeys(std::string key);
    /// Reads the key from `path`, or makes a new random one there (readable by its owner
    /// only) when the file does not exist. Throws `std::runtime_error`.
    static DeviceKeys FromFile(const std::string& path);

    /// A new device: a random id and its secret.
    Device Register() const;
    std::string SecretOf(std::string_view uni) const;
    /// Whether `signature` is the one the device `uni` makes for this request.
    bool Verify(std::string_view uni, int key, int64_t timeMs, std::string_view content,
                std::string_view signature) const;

    /// What a device signs: the request key, the time in milliseconds since 1970 and the
    /// content, each on a line of its own, under its secret (HMAC-SHA256, hex).
    static std::string Signature(std::string_view secret, int key, int64_t timeMs,
                                 std::string_view content);

private:
    std::string m_key;
};

/// `bytes` random bytes from the system.
std::string RandomBytes(size_t bytes);

}  // namespace Tobrivanto::Server
