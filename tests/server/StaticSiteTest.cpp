/*
 * Runs a real server on a temporary site folder and checks what static files it gives out and how.
 * The fixture writes the folder, starts the server with the site and the leaderboard API on one
 * port, and removes everything afterwards; tests then send requests whose paths and bodies the
 * client leaves untouched. They cover paths that try to leave the folder, compression, cache
 * validation and the API's place beside the files. Media types, the reading of Accept-Encoding,
 * warming and a missing root are checked on the site class directly, without HTTP.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <httplib.h>
#include <unistd.h>
#include <zlib.h>
#include <nlohmann/json.hpp>

#include "server/LeaderboardServer.h"
#include "server/LeaderboardService.h"
#include "server/SqliteLeaderboardStore.h"
#include "server/StaticSite.h"
#include "tests/server/RunningServer.h"

using namespace Tobrivanto::Server;
namespace fs = std::filesystem;

namespace {

void Write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    // The temporary stream is closed at the end of the statement, so the file is complete on
    // return. An existing file is overwritten, which the rebuild test relies on.
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string Gunzip(const std::string& gz) {
    z_stream zs{};
    // 15 selects the largest window and adding 16 makes zlib accept the gzip format only, so a
    // body in bare zlib format is not taken for gzip.
    if (inflateInit2(&zs, 15 + 16) != Z_OK) {
        return "<inflateInit2 failed>";
    }
    std::string out;
    char buffer[16384];
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
    zs.avail_in = uInt(gz.size());
    int result = Z_OK;
    // Z_OK means there is more to do. The loop ends at the end of the stream or at an error, and
    // input cut short also ends in an error, since no progress is possible.
    while (result == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        result = inflate(&zs, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - zs.avail_out);
    }
    inflateEnd(&zs);
    // Returns a marker instead of throwing, so a bad body fails the caller's comparison with a
    // readable text.
    return result == Z_STREAM_END ? out : "<not gzip>";
}

// Text that compresses well, as the game's script and data do.
std::string Compressible(size_t bytes) {
    // The text depends only on the size asked for, so tests can build it again to know what a file
    // holds. Whole lines are added, so the result can run past the size by part of a line.
    std::string text;
    for (int i = 0; text.size() < bytes; ++i) {
        text += "function f" + std::to_string(i % 50) + "() { return frame + 1; }\n";
    }
    return text;
}

// A site folder beside a secret that must never be served, behind a real server whose API
// shares the port.
class StaticSiteTest : public testing::Test {
protected:
    StaticSiteTest() {
        // The process id keeps test processes that run at the same time apart; the removal below
        // clears what an earlier run with the same id left behind.
        dir = fs::temp_directory_path() / ("tobrivanto-site-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        site = dir / "site";
        Write(dir / "secret.txt", "SECRET-OUTSIDE");
        Write(site / "index.html", "<!doctype html><title>game</title>");
        Write(site / "tobrivanto.js", Compressible(20000));
        // The length is given because the first byte is NUL, which would otherwise end the string
        // at once.
        Write(site / "tobrivanto.wasm", std::string("\0asm", 4) + Compressible(20000));
        Write(site / "icons" / "icon-192.png", std::string(4000, 'p'));
        Write(site / ".env", "SECRET-DOTFILE");
        // One link leads out of the site and must be refused, the other stays within it and must
        // be served.
        fs::create_symlink(dir / "secret.txt", site / "leak.txt");
        fs::create_symlink(site / "tobrivanto.js", site / "alias.js");

        ServerOptions options;
        options.threads = 2;
        // The folder has to exist by now, because constructing a site on a missing one throws.
        options.site = std::make_shared<const StaticSite>(site);
        server.emplace(service, options);
        port = server->port();
    }
    ~StaticSiteTest() override {
        // The server stops first, so it is no longer running when its files are deleted.
        server.reset();
        fs::remove_all(dir);
    }

    httplib::Result Request(const std::string& method, const std::string& target,
                            httplib::Headers headers = {}) {
        httplib::Client client("127.0.0.1", port);
        // Targets must arrive exactly as written, or the percent-encoded cases would be changed
        // before the server saw them. Decompression is off below so that the tests see the body as
        // it was sent.
        client.set_url_encode(false);
        client.set_decompress(false);
        client.set_connection_timeout(5);
        client.set_read_timeout(5);
        // Methods other than "HEAD" are sent as GET.
        return method == "HEAD" ? client.Head(target.c_str(), headers)
                                : client.Get(target.c_str(), headers);
    }

    fs::path dir;
    fs::path site;
    SqliteLeaderboardStore store{":memory:"};
    LeaderboardService service{store};
    std::optional<ServerTests::RunningServer> server;
    int port = 0;
};

// The last extension decides, whatever its case: "ICON-512.PNG" is a PNG. A name without an
// extension, or with an unknown one, falls back to plain bytes.
TEST(StaticSiteMime, EveryFileOfTheGameGetsItsType) {
    const std::pair<const char*, const char*> cases[] = {
        {"index.html", "text/html; charset=utf-8"},
        {"tobrivanto.js", "text/javascript; charset=utf-8"},
        {"tobrivanto.wasm", "application/wasm"},
        {"tobrivanto.data", "application/octet-stream"},
        {"manifest.webmanifest", "application/manifest+json"},
        {"page.css", "text/css; charset=utf-8"},
        {"ICON-512.PNG", "image/png"},
        {"README", "application/octet-stream"},
        {"archive.tar.unknown", "application/octet-stream"},
    };
    for (const auto& [name, type] : cases) {
        EXPECT_EQ(StaticSite::MimeType(name), type) << name;
    }
}

TEST(StaticSiteEncoding, GzipIsTakenOnlyWhenTheClientSaysSo) {
    // An entry for gzip itself outweighs the wildcard, so "gzip;q=0, *" is a refusal. A quality
    // that cannot be read counts as a refusal too, and the client then gets the plain file.
    const std::pair<const char*, bool> cases[] = {
        {"gzip, deflate, br", true},
        {"", false},
        {"br", false},
        {"gzip;q=0", false},
        {"GZIP", true},
        {"*", true},
        {"*;q=0", false},
        {"br, *;q=0.5", true},
        {"gzip;q=0, *", false},
        {"x-gzip", true},
        {"gzip;q=junk", false},
    };
    for (const auto& [header, accepts] : cases) {
        EXPECT_EQ(StaticSite::AcceptsGzip(header), accepts) << "'" << header << "'";
    }
}

TEST(StaticSiteRoot, AMissingFolderIsRefused) {
    EXPECT_THROW(StaticSite("/nonexistent/tobrivanto-site"), std::runtime_error);
}

TEST_F(StaticSiteTest, NoPathLeavesTheFolder) {
    // The parent steps come plain, percent-encoded, with encoded slashes and with encoded
    // backslashes, so the check has to hold for the decoded path.
    const char* refused[] = {
        "/../secret.txt",
        "/%2e%2e/secret.txt",
        "/icons/%2E%2E/%2e%2e/secret.txt",
        "/..%2fsecret.txt",
        "/icons/..%5c..%5csecret.txt",
        "/leak.txt",  // a symlink to a file outside
        "/.env",
        "/index.html%00.png",
        "/icons/",  // a folder without an index
        "/missing.js",
        "//etc/passwd",
        "/%2fetc%2fpasswd",
        "/icons/./../tobrivanto.js",  // "." is refused like ".."
    };
    for (const char* target : refused) {
        auto r = Request("GET", target);
        ASSERT_TRUE(r) << target;
        // A forbidden path gets the same 404 as a missing file, so the status does not reveal that
        // something is there.
        EXPECT_EQ(r->status, 404) << target;
        EXPECT_EQ(r->body.find("SECRET"), std::string::npos) << target;
    }
    // Decoding still works for ordinary names: "%74" is "t". The query string plays no part in
    // finding the file.
    const std::pair<const char*, const char*> served[] = {
        {"/", "text/html; charset=utf-8"},
        {"/index.html", "text/html; charset=utf-8"},
        {"/icons/icon-192.png", "image/png"},
        {"/%74obrivanto.js", "text/javascript; charset=utf-8"},
        {"/alias.js", "text/javascript; charset=utf-8"},  // a symlink within the folder
        {"/tobrivanto.wasm?v=2", "application/wasm"},
    };
    for (const auto& [target, type] : served) {
        auto r = Request("GET", target);
        ASSERT_TRUE(r) << target;
        EXPECT_EQ(r->status, 200) << target;
        EXPECT_EQ(r->get_header_value("Content-Type"), type) << target;
        EXPECT_EQ(r->get_header_value("X-Content-Type-Options"), "nosniff") << target;
    }
}

TEST_F(StaticSiteTest, WarmingKeepsEveryServableFileAndNothingElse) {
    // Warms a second site object on the same folder, apart from the one the server holds.
    const StaticSite::Kept kept = StaticSite(site).Warm();
    // index.html, the script, the wasm, the icon and the alias inside the folder; not the dot
    // file, not the link that leads out.
    EXPECT_EQ(kept.files, 5u);
    // 34 bytes of index page, the text once for the script and once for the wasm, the wasm's 4
    // leading bytes and the 4000-byte icon.
    const uintmax_t raw = 34 + 2 * Compressible(20000).size() + 4 + 4000;
    // The third copy of the text is the alias, which counts as a file of its own with its full
    // size.
    EXPECT_EQ(kept.bytes, raw + Compressible(20000).size());
    // A loose bound, because exact compressed sizes depend on the zlib in use.
    EXPECT_LT(kept.gzipBytes, kept.bytes / 2);
}

TEST_F(StaticSiteTest, TheApiKeepsItsPathOnTheSamePort) {
    auto board = Request("GET", "/leaderboard?key=1");
    ASSERT_TRUE(board);
    // A file lookup would answer 404; a 400 with code 1 shows that the API took the path.
    EXPECT_EQ(board->status, 400);
    EXPECT_EQ(nlohmann::json::parse(board->body)["code"], 1);
    auto bare = Request("GET", "/leaderboard");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->get_header_value("Content-Type"), "application/json");
    auto page = Request("GET", "/index.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->body, "<!doctype html><title>game</title>");
}

TEST_F(StaticSiteTest, CompressedOnlyWhenAcceptedAndWorthIt) {
    const std::string script = Compressible(20000);
    struct Case {
        const char* target;
        const char* accept;
        bool gzip;
        std::string raw;
    };
    const Case cases[] = {
        {"/tobrivanto.js", "gzip, deflate, br", true, script},
        {"/tobrivanto.js", "", false, script},
        {"/tobrivanto.js", "br", false, script},
        {"/tobrivanto.wasm", "gzip", true, std::string("\0asm", 4) + script},
        {"/icons/icon-192.png", "gzip", false, std::string(4000, 'p')},        // compressed already
        {"/index.html", "gzip", false, "<!doctype html><title>game</title>"},  // too small
    };
    for (const Case& c : cases) {
        httplib::Headers headers;
        // An empty value stands for sending no Accept-Encoding header at all.
        if (*c.accept) {
            headers.emplace("Accept-Encoding", c.accept);
        }
        // HEAD must announce the same encoding as GET but carry no body, so the body checks below
        // are for GET only.
        for (const char* method : {"GET", "HEAD"}) {
            auto r = Request(method, c.target, headers);
            ASSERT_TRUE(r) << c.target;
            ASSERT_EQ(r->status, 200) << c.target << " " << c.accept;
            EXPECT_EQ(r->get_header_value("Content-Encoding"), c.gzip ? "gzip" : "")
                << method << " " << c.target << " " << c.accept;
            if (std::string(method) == "HEAD") {
                EXPECT_TRUE(r->body.empty()) << c.target;
                continue;
            }
            // Whichever form was sent, the bytes must end up equal to the file's.
            EXPECT_EQ(c.gzip ? Gunzip(r->body) : r->body, c.raw) << c.target << " " << c.accept;
            if (c.gzip) {
                EXPECT_LT(r->body.size(), c.raw.size() / 4) << c.target;
                // Vary tells caches to keep the compressed and plain answers apart, so that a
                // client without gzip is not handed a compressed copy.
                EXPECT_EQ(r->get_header_value("Vary"), "Accept-Encoding");
            }
        }
    }
}

TEST_F(StaticSiteTest, ANewBuildReplacesTheOldOneAtTheNextLoad) {
    auto first = Request("GET", "/tobrivanto.js", {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(first);
    const std::string etag = first->get_header_value("ETag");
    ASSERT_FALSE(etag.empty());
    // "no-cache" lets a browser store the file but makes it ask again before each use, which is
    // how a new build reaches players at the next load.
    EXPECT_EQ(first->get_header_value("Cache-Control"), "no-cache");

    // Unchanged: a 304 without a body, for the same encoding only.
    auto again =
        Request("GET", "/tobrivanto.js", {{"Accept-Encoding", "gzip"}, {"If-None-Match", etag}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 304);
    EXPECT_TRUE(again->body.empty());
    EXPECT_EQ(again->get_header_value("ETag"), etag);
    // The tag belongs to the gzip form. A client that does not accept gzip would get other bytes,
    // so the tag must not match and the full file is sent under a different one.
    auto plain = Request("GET", "/tobrivanto.js", {{"If-None-Match", etag}});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->status, 200);
    EXPECT_NE(plain->get_header_value("ETag"), etag);
    // The header may list several tags, and the W/ prefix is ignored when comparing, so the second
    // entry matches.
    auto weak = Request("GET", "/tobrivanto.js",
                        {{"Accept-Encoding", "gzip"}, {"If-None-Match", "\"old\", W/" + etag}});
    ASSERT_TRUE(weak);
    EXPECT_EQ(weak->status, 304);

    // A rebuild of the same size: the content decides, not the size.
    std::string rebuilt = Compressible(20000);
    // Overwriting two characters in place changes the content but keeps the length.
    rebuilt[0] = '/';
    rebuilt[1] = '/';
    Write(site / "tobrivanto.js", rebuilt);
    // Moves the file's time forward, since a rewrite this soon after the first could otherwise
    // carry the same timestamp on a coarse file system.
    fs::last_write_time(site / "tobrivanto.js",
                        fs::last_write_time(site / "tobrivanto.js") + std::chrono::seconds(2));
    auto after =
        Request("GET", "/tobrivanto.js", {{"Accept-Encoding", "gzip"}, {"If-None-Match", etag}});
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 200);
    EXPECT_NE(after->get_header_value("ETag"), etag);
    // Checks the body as well, because a new tag on the old compressed bytes would pass the two
    // checks above.
    EXPECT_EQ(Gunzip(after->body), rebuilt);
}

}  // namespace
