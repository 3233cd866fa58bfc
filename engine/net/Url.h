#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Engine {

/// Percent-encodes `value` for use as one query value (or path segment): every byte except
/// the unreserved characters A-Z a-z 0-9 - _ . ~ becomes %XX, so '&', '=', '+', spaces and
/// UTF-8 bytes survive the trip to the server unchanged once it decodes the query.
std::string UrlEncode(std::string_view value);

/// An absolute http or https address split the way a client connects to it.
struct HttpUrl {
    std::string origin;        ///< "http://host:port" (scheme, host and optional port)
    std::string pathAndQuery;  ///< "/path?query", "/" when the address has no path
};

/// Splits an absolute http(s) address. Returns nothing for another scheme, an empty host,
/// or a character outside printable ASCII (spaces and line breaks must arrive encoded, so an
/// address can never smuggle a second header line into a request).
std::optional<HttpUrl> SplitHttpUrl(std::string_view url);

}  // namespace Engine
