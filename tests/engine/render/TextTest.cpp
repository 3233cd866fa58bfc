/*
 * Checks the way from bytes to drawn text: decoding UTF-8, placing glyphs in lines, and keeping a
 * text's mesh in step with the atlas its glyphs live in. Layout adds glyphs an atlas lacks, which
 * can make its texture taller and raise its generation. A TextMesh built earlier must then
 * recompute its texture coordinates. The last test depends on that order: build the text, grow the
 * atlas, ask for the mesh again.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Font.h"
#include "engine/render/Mesh.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture2D.h"
#include "tests/support/RuntimeFixture.h"

using namespace Engine;

namespace {

TEST(Utf8Test, DecodesAndReplacesWhatIsNotText) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expected;
    };
    // Each byte that cannot be part of a valid sequence becomes its own U+FFFD, so a surrogate's
    // three bytes give three. The stray byte's literal is split because a hex escape would
    // otherwise take in the following b.
    const Case cases[] = {
        {"ascii", "HP 7", U"HP 7"},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         U"\u00E9\u20AC\U0001F600"},
        {"stray continuation",
         "a\x80"
         "b",
         U"a\uFFFDb"},
        {"truncated at the end", "a\xE2\x82", U"a\uFFFD\uFFFD"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.name;
    }
}

TEST(FontTest, LaysOutLinesWithAlignment) {
    auto font = Font::Default();
    ASSERT_TRUE(font) << "the build copies the font into <build>/assets/Fonts";
    const TextLayout one = font->Layout("HP", 32, TextAlignment::Left);
    EXPECT_EQ(one.lineCount, 1);
    EXPECT_EQ(one.glyphs.size(), 2u);
    EXPECT_GT(one.max.x, 32.f);
    // The height comes from the font's ascender and descender, not from the letters used.
    EXPECT_NEAR(one.max.y - one.min.y, font->Atlas(32).ascender() - font->Atlas(32).descender(),
                1e-3f);

    const TextLayout two = font->Layout("HP\nlong line", 32, TextAlignment::Center, 1.5f);
    EXPECT_EQ(two.lineCount, 2);
    EXPECT_EQ(two.glyphs.size(), 10u);  // the space has no picture
    EXPECT_NEAR(two.lineHeight, font->Atlas(32).lineHeight() * 1.5f, 1e-3f);
    // The short first line is centred over the long one and sits a line above it.
    EXPECT_GT(two.glyphs[0].min.x, 10.f);
    // The y axis points up, so the second line is lower by one line height. The slack covers the
    // different shapes of H and l.
    EXPECT_NEAR(two.glyphs[2].min.y - two.glyphs[0].min.y, -two.lineHeight, 8.f);
    const TextLayout right = font->Layout("HP\nlong line", 32, TextAlignment::Right);
    EXPECT_NEAR(right.glyphs[1].max.x, right.max.x, 3.f);
}

TEST(FontTest, AGrowingAtlasKeepsEarlierGlyphsAndTellsTextToRebuild) {
    TestSupport::RuntimeHost host;
    auto font = Font::Default();
    ASSERT_TRUE(font);
    auto* text = GameObject::Create("Label")->AddComponent<TextMesh>();
    text->SetFontSize(200);
    text->SetText("A");
    const Mesh& mesh = text->mesh();
    // Copied by value, because the rebuild may rewrite the vertices.
    const Vector2 uvBefore = mesh.vertices()[0].uv;
    FontAtlas& atlas = font->Atlas(200);
    const uint64_t generation = atlas.generation();
    const int heightBefore = atlas.texture()->height();
    std::string many;
    for (char c = 'B'; c <= 'Z'; ++c) {
        many += c;
    }
    font->Layout(many + "abcdefghijklmnopqrstuvwxyz0123456789", 200, TextAlignment::Left);
    // Without growth the checks below would prove nothing, so the test stops here.
    ASSERT_GT(atlas.generation(), generation);
    EXPECT_GT(atlas.texture()->height(), heightBefore);
    // Same pixels, new height: the text's coordinates were rebuilt to match.
    const Vector2 uvAfter = text->mesh().vertices()[0].uv;
    EXPECT_NEAR(uvAfter.x, uvBefore.x, 1e-6f);
    // The glyph keeps its pixels, but v is a share of the texture's height, so a taller texture
    // changes it while u stays.
    EXPECT_NE(uvAfter.y, uvBefore.y);
    const Glyph& a = atlas.Get(U'A');
    EXPECT_NEAR(uvAfter.y, atlas.UvRect(a).y, 1e-6f);
}

}  // namespace
