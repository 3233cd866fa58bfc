/*
 * Checks URL encoding and the splitting of HTTP addresses through tables of inputs and expected
 * results. Encoding works on bytes and accepts any input, while splitting returns no value for an
 * address it refuses.
 */
#include <gtest/gtest.h>

#include "engine/net/Url.h"

using namespace Engine;

namespace {

TEST(UrlEncodeTest, KeepsOnlyUnreservedCharacters) {
    struct Case {
        std::string in;
        std::string out;
    };
    // Each byte outside the unreserved set becomes % and two hex digits, so a two-byte character
    // gives two groups. The last input has an explicit length because a plain literal would end at
    // its zero byte.
    const Case cases[] = {
        {"", ""},
        {"AZaz09-_.~", "AZaz09-_.~"},
        {"Tom & Jerry", "Tom%20%26%20Jerry"},
        {"a=b+c?d/e#f%", "a%3Db%2Bc%3Fd%2Fe%23f%25"},
        {R"({"name":"x"})", "%7B%22name%22%3A%22x%22%7D"},
        {"\xC3\xA9\xE4\xB8\xAD", "%C3%A9%E4%B8%AD"},
        {std::string("\r\n\0", 3), "%0D%0A%00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UrlEncode(c.in), c.out) << c.in;
    }
}

TEST(SplitHttpUrlTest, SplitsOriginFromPathAndQuery) {
    struct Case {
        std::string url;
        std::string origin;
        std::string rest;
    };
    // The rest always starts with a slash: a bare host gives "/" and "?key=1" becomes "/?key=1". A
    // fragment is dropped.
    const Case cases[] = {
        {"http://127.0.0.1:8765/leaderboard?key=3001&content=%7B%7D", "http://127.0.0.1:8765",
         "/leaderboard?key=3001&content=%7B%7D"},
        {"http://localhost", "http://localhost", "/"},
        {"https://example.test:443?key=1", "https://example.test:443", "/?key=1"},
        {"http://h/p#fragment", "http://h", "/p"},
    };
    for (const Case& c : cases) {
        const auto split = SplitHttpUrl(c.url);
        ASSERT_TRUE(split.has_value()) << c.url;
        EXPECT_EQ(split->origin, c.origin);
        EXPECT_EQ(split->pathAndQuery, c.rest);
    }
}

TEST(SplitHttpUrlTest, RefusesWhatIsNotAPlainHttpAddress) {
    // Spaces and non-ASCII bytes must be encoded beforehand. A raw line break would end the
    // request line and turn what follows into a header.
    for (const std::string url :
         {"", "?key=3001&content=x", "ftp://host/x", "http://", "http://:80/x",
          "http://user@host/x", "http://h/a b", "http://h/x\r\nX-Evil: 1", "http://h/\xC3\xA9"}) {
        EXPECT_FALSE(SplitHttpUrl(url).has_value()) << url;
    }
}

}  // namespace
