#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tobrivanto::Server {

/// What the site needs to know of a request, so it can be tested without a socket.
struct SiteRequest {
    std::string path;            ///< decoded path, as the HTTP layer gives it
    std::string acceptEncoding;  ///< the Accept-Encoding header, empty when absent
    std::string ifNoneMatch;     ///< the If-None-Match header, empty when absent
};

struct SiteReply {
    int status = 404;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;
    std::shared_ptr<const std::string> body;  ///< null for answers without one (304)
};

/// The built web game served as static files beside the leaderboard API: a fixed set of
/// MIME types (`application/wasm` among them), gzip when the client takes it (compressed
/// once and kept with the file until the file changes), never a file outside the root
/// (no `..`, no dot files, no symlink that leads out), and validators on every answer so a
/// new build replaces the old one at the next load.
class StaticSite {
public:
    /// Throws `std::runtime_error` when `root` is not a readable folder.
    explicit StaticSite(const std::filesystem::path& root);
    StaticSite(const StaticSite&) = delete;
    StaticSite& operator=(const StaticSite&) = delete;

    SiteReply Answer(const SiteRequest& request) const;

    struct Kept {
        size_t files = 0;
        uintmax_t bytes = 0;
        uintmax_t gzipBytes = 0;  ///< what those files cost sent compressed where that pays
    };
    /// Reads and compresses every file that can be served, so the first player does not wait
    /// for it; returns what is kept.
    Kept Warm() const;

    /// The file a decoded URL path names, or nothing when it is not one we serve.
    std::optional<std::filesystem::path> Resolve(std::string_view urlPath) const;
    const std::filesystem::path& root() const { return m_root; }

    /// Content type for a file name, by its extension; unknown ones are octet streams.
    static std::string_view MimeType(std::string_view fileName);
    /// Whether an Accept-Encoding value takes gzip (a `q=0` refuses it).
    static bool AcceptsGzip(std::string_view acceptEncoding);

private:
    struct File {
        std::filesystem::file_time_type modified;
        uintmax_t size = 0;
        std::string etag;
        std::shared_ptr<const std::string> raw;
        std::shared_ptr<const std::string> gzip;  ///< null when compressing does not pay
    };
    std::shared_ptr<const File> Load(const std::filesystem::path& file) const;

    std::filesystem::path m_root;  ///< canonical
    mutable std::mutex m_mutex;
    mutable std::map<std::filesystem::path, std::shared_ptr<const File>> m_files;
};

}  // namespace Tobrivanto::Server
