/*
 * Encodes single query values and splits absolute addresses into the origin to connect to and the
 * target to ask for. The splitter encodes nothing itself and rejects raw spaces and non-ASCII
 * bytes, so values have to go through the encoder first.
 */
#include "engine/net/Url.h"

namespace Engine {

namespace {
bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~';
}
}  // namespace

std::string UrlEncode(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size() * 3);
    for (const char ch : value) {
        // Unsigned, because where char is signed a UTF-8 byte would be negative and the shift
        // below would index outside the table.
        const auto c = static_cast<unsigned char>(ch);
        if (Unreserved(c)) {
            out += ch;
        } else {
            out += '%';
            // High half first, so a space (0x20) becomes %20.
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::optional<HttpUrl> SplitHttpUrl(std::string_view url) {
    for (const char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7F) {
            return std::nullopt;
        }
    }
    size_t schemeEnd = 0;
    if (url.starts_with("http://")) {
        schemeEnd = 7;
    } else if (url.starts_with("https://")) {
        schemeEnd = 8;
    } else {
        return std::nullopt;
    }
    const size_t authorityEnd = url.find_first_of("/?#", schemeEnd);
    const std::string_view authority =
        url.substr(schemeEnd, authorityEnd == std::string_view::npos ? std::string_view::npos
                                                                     : authorityEnd - schemeEnd);
    // User information ("user@host") is not something the game sends; refusing it keeps the
    // host that is connected to the one that is shown.
    if (authority.empty() || authority.front() == ':' ||
        authority.find('@') != std::string_view::npos) {
        return std::nullopt;
    }
    HttpUrl out;
    out.origin = std::string(url.substr(0, schemeEnd + authority.size()));
    std::string_view rest =
        authorityEnd == std::string_view::npos ? std::string_view{} : url.substr(authorityEnd);
    // A fragment is for the client alone and is not part of an HTTP request.
    if (const size_t hash = rest.find('#'); hash != std::string_view::npos) {
        rest = rest.substr(0, hash);
    }
    // The request target has to start with a slash: a rest of "?q=1" becomes "/?q=1" and an empty
    // one becomes "/".
    if (!rest.starts_with('/')) {
        out.pathAndQuery.push_back('/');
    }
    out.pathAndQuery.append(rest);
    return out;
}

}  // namespace Engine
