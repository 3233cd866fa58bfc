/*
 * Checks SHA-256 and HMAC-SHA-256 against known digests written as lowercase hex, and the text
 * comparison used for equality on equal, differing, shorter and empty input.
 */
#include <gtest/gtest.h>

#include "engine/net/HmacSha256.h"

namespace {

// Writes the high four bits of each byte first, so 0xba becomes "ba", in lowercase like the
// expected texts.
std::string Hex(const std::array<uint8_t, 32>& bytes) {
    std::string out;
    for (const uint8_t b : bytes) {
        out += "0123456789abcdef"[b >> 4];
        out += "0123456789abcdef"[b & 15];
    }
    return out;
}

TEST(HmacSha256Test, MatchesThePublishedVectors) {
    // SHA-256 of the empty text, of "abc", and of a message that fills a block's padding.
    EXPECT_EQ(Hex(Engine::Sha256("")),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Hex(Engine::Sha256("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // These 56 bytes plus the one-byte padding mark and the eight-byte length come to 65, one more
    // than a 64-byte block, so the padding runs into a second block.
    EXPECT_EQ(Hex(Engine::Sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // HMAC: a short key, a text key, and a key longer than a block (hashed first).
    struct Case {
        std::string key;
        std::string message;
        const char* mac;
    };
    // The 20-byte and 4-byte keys are padded with zeros to 64 bytes; the 131-byte one is first
    // reduced to its 32-byte hash.
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Engine::HmacSha256Hex(c.key, c.message), c.mac) << c.message;
    }
}

TEST(HmacSha256Test, ComparesWholeTexts) {
    EXPECT_TRUE(Engine::ConstantTimeEqual("abc", "abc"));
    EXPECT_TRUE(Engine::ConstantTimeEqual("", ""));
    EXPECT_FALSE(Engine::ConstantTimeEqual("abc", "abd"));
    EXPECT_FALSE(Engine::ConstantTimeEqual("abc", "ab"));
    // The lengths are given because a literal alone would end at its zero byte. The texts differ
    // only after that byte, so a comparison that stopped at it would call them equal.
    EXPECT_FALSE(Engine::ConstantTimeEqual(std::string("a\0b", 3), std::string("a\0c", 3)));
}

}  // namespace
