/*
 * Derives device secrets from one service key, so checking a signature needs no lookup. `FromFile`
 * or the constructor supplies the key, `Register` makes an id with its secret, and `Verify`
 * derives that secret again through `SecretOf` and compares signatures. A different key therefore
 * changes the secret of every id.
 */
#include "server/DeviceKeys.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/net/HmacSha256.h"

namespace Tobrivanto::Server {

namespace {

// The cast to unsigned matters where `char` is signed: a byte of 0xAB would be negative and index
// outside the table. With it, the result is "ab".
std::string Hex(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        out += kHex[uint8_t(c) >> 4];
        out += kHex[uint8_t(c) & 15];
    }
    return out;
}

}  // namespace

std::string RandomBytes(size_t bytes) {
    std::string out(bytes, '\0');
    size_t done = 0;
    // `getrandom` may return fewer bytes than asked for or be interrupted by a signal, so the rest
    // is asked for again; an interruption adds 0 and retries.
    while (done < bytes) {
        const ssize_t n = getrandom(out.data() + done, bytes - done, 0);
        if (n < 0 && errno != EINTR) {
            throw std::runtime_error(std::string("no random bytes: ") + std::strerror(errno));
        }
        done += n > 0 ? size_t(n) : 0;
    }
    return out;
}

DeviceKeys::DeviceKeys(std::string key) : m_key(std::move(key)) {
    if (m_key.size() < 32) {
        throw std::invalid_argument("the service's key must be at least 32 bytes");
    }
}

DeviceKeys DeviceKeys::FromFile(const std::string& path) {
    // Made at most once: O_EXCL keeps two instances starting together from making two keys.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        // 32 random bytes become 64 hex digits and a line end. The digits themselves serve as the
        // key and are not turned back into bytes.
        const std::string key = Hex(RandomBytes(32)) + "\n";
        const bool written =
            ::write(fd, key.data(), key.size()) == ssize_t(key.size()) && ::fsync(fd) == 0;
        ::close(fd);
        // A key file cut short must not remain, or the next start would find it and not make a new
        // one.
        if (!written) {
            ::unlink(path.c_str());
            throw std::runtime_error("cannot write the key file " + path);
        }
    } else if (errno != EEXIST) {
        throw std::runtime_error("cannot make the key file " + path + ": " + std::strerror(errno));
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string key = text.str();
    // Line ends and spaces at the end are dropped, so a file edited by hand gives the same key
    // with or without a final newline.
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r' || key.back() == ' ')) {
        key.pop_back();
    }
    if (!in || key.size() < 32) {
        throw std::runtime_error("the key file " + path +
                                 " cannot be read or holds fewer than 32 characters");
    }
    return DeviceKeys(std::move(key));
}

DeviceKeys::Device DeviceKeys::Register() const {
    Device device;
    device.uni = "d" + Hex(RandomBytes(16));
    device.secret = SecretOf(device.uni);
    return device;
}

std::string DeviceKeys::SecretOf(std::string_view uni) const {
    return Engine::HmacSha256Hex(m_key, "device\n" + std::string(uni));
}

// Key 7, time 1000 and content "abc" sign "7\n1000\nabc". The content comes last, so line ends
// inside it cannot be mistaken for the separators before it. A change to this layout breaks the
// devices' existing signing.
std::string DeviceKeys::Signature(std::string_view secret, int key, int64_t timeMs,
                                  std::string_view content) {
    std::string message = std::to_string(key);
    message += '\n';
    message += std::to_string(timeMs);
    message += '\n';
    message += content;
    return Engine::HmacSha256Hex(secret, message);
}

bool DeviceKeys::Verify(std::string_view uni, int key, int64_t timeMs, std::string_view content,
                        std::string_view signature) const {
    return Engine::ConstantTimeEqual(Signature(SecretOf(uni), key, timeMs, content), signature);
}

}  // namespace Tobrivanto::Server
