/*
 * Maps decoded URL paths to files under one canonical root and answers with their bytes, raw or
 * gzipped, or with 304 or 404. Answer drives a request: Resolve turns the path into a canonical
 * file path, Load fetches the bytes from a cache or from disk, and the request's headers then pick
 * the variant and the status. Warm sends the files it finds in the folder through the same Resolve
 * and Load, so it fills the same cache entries ahead of requests. That cache, keyed by canonical
 * path and guarded by a mutex, is the only state that changes after construction; its entries are
 * replaced whole, not edited.
 */
#include "server/StaticSite.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <fmt/format.h>
#include <zlib.h>

namespace fs = std::filesystem;

namespace Tobrivanto::Server {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// Returns a view into the caller's text, so the result lives only as long as that text does.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// Calls `each` with every comma-separated item of a header value, trimmed.
template <typename Each>
void ForEachItem(std::string_view value, Each each) {
    while (!value.empty()) {
        // Without a comma the position is npos and substr takes all that remains, so the last item
        // needs no case of its own. Empty items are dropped: "gzip,, br" yields two calls.
        const size_t comma = value.find(',');
        const std::string_view item = Trim(value.substr(0, comma));
        if (!item.empty()) {
            each(item);
        }
        if (comma == std::string_view::npos) {
            break;
        }
        value.remove_prefix(comma + 1);
    }
}

// Formats that are compressed already gain nothing from gzip.
bool WorthCompressing(std::string_view mime) {
    // SVG is the one image type let through, since it is XML text.
    return !(mime.starts_with("image/") && mime != "image/svg+xml") &&
           !mime.starts_with("audio/") && !mime.starts_with("video/") && mime != "font/woff2" &&
           mime != "application/gzip" && mime != "application/zip";
}

std::shared_ptr<const std::string> Gzip(const std::string& raw) {
    z_stream zs{};
    // 15 window bits + 16 asks zlib for the gzip wrapper rather than a bare zlib stream.
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        return nullptr;
    }
    auto out = std::make_shared<std::string>();
    // deflateBound gives the worst-case output size, so a single deflate call with Z_FINISH can
    // complete the stream; any result but Z_STREAM_END is treated as failure and gives null, which
    // Load takes as having no gzip variant.
    out->resize(deflateBound(&zs, uLong(raw.size())));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    zs.avail_in = uInt(raw.size());
    zs.next_out = reinterpret_cast<Bytef*>(out->data());
    zs.avail_out = uInt(out->size());
    const int result = deflate(&zs, Z_FINISH);
    const size_t written = zs.total_out;
    deflateEnd(&zs);
    if (result != Z_STREAM_END) {
        return nullptr;
    }
    out->resize(written);
    return out;
}

// A content hash, so a rebuilt file that did not change keeps its validator and one that
// changed within the file system's time resolution still gets a new one.
std::string ContentTag(const std::string& bytes) {
    // FNV-1a over 64 bits: xor the byte in, then multiply, wrapping on overflow. The size in hex
    // follows the hash, so an empty file gets "cbf29ce484222325-0".
    uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return fmt::format("{:016x}-{:x}", hash, bytes.size());
}

// Weak comparison: a W/ prefix is ignored. The tag passed in must carry its quotes, as the
// header's items do. Splitting at commas is fine for our tags, which hold only hex digits, a dash
// and perhaps "-gz".
bool Matches(std::string_view ifNoneMatch, const std::string& etag) {
    bool match = false;
    ForEachItem(ifNoneMatch, [&](std::string_view item) {
        if (item.starts_with("W/")) {
            item.remove_prefix(2);
        }
        match = match || item == "*" || item == etag;
    });
    return match;
}

SiteReply NotFound() {
    SiteReply reply;
    reply.status = 404;
    reply.contentType = "text/plain; charset=utf-8";
    reply.body = std::make_shared<const std::string>("not found\n");
    return reply;
}

}  // namespace

StaticSite::StaticSite(const fs::path& root) {
    std::error_code error;
    // Resolve compares this path component by component with canonical file paths, so it has to be
    // canonical too.
    m_root = fs::canonical(root, error);
    if (error || !fs::is_directory(m_root, error)) {
        throw std::runtime_error(fmt::format("--web: '{}' is not a folder", root.string()));
    }
}

std::string_view StaticSite::MimeType(std::string_view fileName) {
    static const std::map<std::string, std::string_view, std::less<>> types = {
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".txt", "text/plain; charset=utf-8"},
        {".json", "application/json"},
        {".map", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".webp", "image/webp"},
        {".gif", "image/gif"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".ogg", "audio/ogg"},
        {".wav", "audio/wav"},
        {".ttf", "font/ttf"},
        {".woff2", "font/woff2"},
    };
    // Only the last extension counts, in any case: "Index.HTML" is looked up as ".html", while
    // "game.js.bak" is looked up as ".bak" and falls back to the octet stream.
    const size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) {
        return "application/octet-stream";
    }
    const auto found = types.find(Lower(fileName.substr(dot)));
    return found == types.end() ? "application/octet-stream" : found->second;
}

bool StaticSite::AcceptsGzip(std::string_view acceptEncoding) {
    // Kept apart because an explicit gzip entry outranks the wildcard wherever it stands:
    // "gzip;q=0, *" refuses, "*;q=0.5" accepts, and an empty header refuses.
    std::optional<double> gzip;
    std::optional<double> any;
    ForEachItem(acceptEncoding, [&](std::string_view item) {
        const size_t semicolon = item.find(';');
        const std::string name = Lower(Trim(item.substr(0, semicolon)));
        double q = 1.0;
        if (semicolon != std::string_view::npos) {
            std::string_view param = Trim(item.substr(semicolon + 1));
            if (param.starts_with("q=") || param.starts_with("Q=")) {
                param.remove_prefix(2);
                if (std::from_chars(param.data(), param.data() + param.size(), q).ec !=
                    std::errc{}) {
                    // from_chars leaves q at 1 when it fails, so an unreadable weight has to be
                    // turned into a refusal here.
                    q = 0.0;
                }
            }
        }
        if (name == "gzip" || name == "x-gzip") {
            gzip = q;
        } else if (name == "*") {
            any = q;
        }
    });
    return gzip ? *gzip > 0 : (any && *any > 0);
}

std::optional<fs::path> StaticSite::Resolve(std::string_view urlPath) const {
    // The explicit length of 2 keeps the NUL in the search set; built from the bare literal, the
    // view would end before it.
    if (urlPath.empty() || urlPath.front() != '/' ||
        urlPath.find_first_of(std::string_view("\0\\", 2)) != std::string_view::npos) {
        return std::nullopt;
    }
    fs::path relative;
    std::string_view rest = urlPath.substr(1);
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        // "." and ".." step out of the folder named, and dot files are no part of a site.
        if (segment.starts_with('.')) {
            return std::nullopt;
        }
        // Doubled slashes collapse: "/a//b" names the same file as "/a/b".
        if (!segment.empty()) {
            relative /= std::string(segment);
        }
        if (slash == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(slash + 1);
    }
    // "/" and "/docs/" lead to an index.html, but "/docs" naming a folder does not: it fails the
    // regular file check below.
    if (relative.empty() || urlPath.back() == '/') {
        relative /= "index.html";
    }
    // Canonical resolves every symlink, so a link that leads out of the root is caught here.
    std::error_code error;
    const fs::path full = fs::canonical(m_root / relative, error);
    if (error) {
        return std::nullopt;
    }
    // Comparing whole components rather than characters keeps a sibling out: with root /srv/web,
    // the path /srv/web2/x stops at "web" against "web2", before the root's end.
    const auto [rootEnd, fullAt] =
        std::mismatch(m_root.begin(), m_root.end(), full.begin(), full.end());
    if (rootEnd != m_root.end() || !fs::is_regular_file(full, error)) {
        return std::nullopt;
    }
    return full;
}

std::shared_ptr<const StaticSite::File> StaticSite::Load(const fs::path& path) const {
    std::error_code error;
    const auto modified = fs::last_write_time(path, error);
    const uintmax_t size = error ? 0 : fs::file_size(path, error);
    if (error) {
        return nullptr;
    }
    {
        std::lock_guard lock(m_mutex);
        const auto cached = m_files.find(path);
        if (cached != m_files.end() && cached->second->modified == modified &&
            cached->second->size == size) {
            return cached->second;
        }
    }
    // Read and compress outside the lock: a large file does not hold up the others.
    std::ifstream in(path, std::ios::binary);
    auto raw = std::make_shared<std::string>(std::istreambuf_iterator<char>(in),
                                             std::istreambuf_iterator<char>());
    if (in.bad()) {
        return nullptr;
    }
    auto file = std::make_shared<File>();
    // Time and size were taken before the read, so a write that changes either one in between
    // makes the next Load miss the cache and read again.
    file->modified = modified;
    file->size = size;
    file->etag = ContentTag(*raw);
    if (raw->size() >= 256 && WorthCompressing(MimeType(path.filename().string()))) {
        auto gzip = Gzip(*raw);
        // The gzip copy must save more than about a tenth: 1000 raw bytes need a result below 900,
        // otherwise only the raw bytes are kept.
        if (gzip && gzip->size() < raw->size() - raw->size() / 10) {
            file->gzip = std::move(gzip);
        }
    }
    file->raw = std::move(raw);
    // Two threads may have loaded the same file at once; the later one replaces the entry, and
    // replies already holding the older bytes keep them alive through their shared pointers.
    std::lock_guard lock(m_mutex);
    m_files[path] = file;
    return file;
}

StaticSite::Kept StaticSite::Warm() const {
    Kept kept;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(m_root, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // The same checks as a request's, on the path a request would use.
        const std::string relative = "/" + fs::relative(it->path(), m_root, error).generic_string();
        // Entries that Resolve refuses, such as dot files, are skipped without ending the walk;
        // only an error while advancing the iterator ends it.
        const std::optional<fs::path> file = error ? std::nullopt : Resolve(relative);
        if (!file || it->is_directory(error)) {
            continue;
        }
        if (const std::shared_ptr<const File> loaded = Load(*file)) {
            ++kept.files;
            kept.bytes += loaded->raw->size();
            kept.gzipBytes += loaded->gzip ? loaded->gzip->size() : loaded->raw->size();
        }
    }
    return kept;
}

SiteReply StaticSite::Answer(const SiteRequest& request) const {
    const std::optional<fs::path> path = Resolve(request.path);
    const std::shared_ptr<const File> file = path ? Load(*path) : nullptr;
    if (!file) {
        return NotFound();
    }
    const bool gzip = file->gzip && AcceptsGzip(request.acceptEncoding);
    // The two encodings are different bytes, so each gets its own tag. The quotes are part of the
    // string because Matches compares them too.
    const std::string etag = fmt::format("\"{}{}\"", file->etag, gzip ? "-gz" : "");
    SiteReply reply;
    // No file name carries its build, so every load asks whether it changed; the answer is
    // a 304 without a body while it did not.
    reply.headers = {
        {"ETag", etag}, {"Cache-Control", "no-cache"}, {"X-Content-Type-Options", "nosniff"}};
    // Sent even when this client gets the raw bytes, so that a shared cache does not hand one
    // client's encoding to another.
    if (file->gzip) {
        reply.headers.emplace_back("Vary", "Accept-Encoding");
    }
    reply.contentType = std::string(MimeType(path->filename().string()));
    // Checked after the common headers are set, so a 304 still carries the tag and the caching
    // rules, but before Content-Encoding and the body.
    if (Matches(request.ifNoneMatch, etag)) {
        reply.status = 304;
        return reply;
    }
    if (gzip) {
        reply.headers.emplace_back("Content-Encoding", "gzip");
    }
    reply.status = 200;
    // Shares the cached bytes instead of copying them.
    reply.body = gzip ? file->gzip : file->raw;
    return reply;
}

}  // namespace Tobrivanto::Server
