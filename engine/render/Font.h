#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class Material;
class Texture2D;
struct FontFace;

/// Decodes UTF-8; each invalid or truncated sequence becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
/// The same into `out` (cleared first), so a caller can keep its buffer from call to call.
void DecodeUtf8(std::string_view text, std::u32string& out);

/// One glyph of an atlas. Pixel units with y up; `offset` goes from the pen position on the
/// baseline to the bottom-left corner of the glyph's picture.
struct Glyph {
    bool hasImage = false;  // false for blanks (space) and glyphs that did not fit
    float advance = 0.f;
    Vector2 offset{0.f};
    Vector2 size{0.f};
    int x = 0, y = 0;    // the picture's top-left corner in the atlas, in pixels
    uint32_t index = 0;  // glyph index in its face
    int face = 0;        // 0 the font itself, 1.. its fallbacks
};

/// The glyphs of one font at one pixel size, drawn on demand into a one-channel texture
/// (coverage in red). The texture starts at 512 x 512 and doubles in height up to 4096 when
/// full; each growth bumps `generation()`, after which texture coordinates taken before are
/// stale. Owned by its `Font`.
class FontAtlas {
public:
    int pixelSize() const { return m_pixelSize; }
    /// Pixels above and below the baseline, and from one baseline to the next.
    float ascender() const { return m_ascender; }
    float descender() const { return m_descender; }
    float lineHeight() const { return m_lineHeight; }

    /// The glyph for a code point, drawn into the atlas on first use.
    const Glyph& Get(char32_t codepoint);
    /// Extra advance between two glyphs of the same face, in pixels.
    float Kerning(const Glyph& left, const Glyph& right);
    /// Texture coordinates of a glyph's picture: (u0, v0) bottom-left, (u1, v1) top-right.
    Vector4 UvRect(const Glyph& g) const;

    const std::shared_ptr<Texture2D>& texture() const { return m_texture; }
    uint64_t generation() const { return m_generation; }
    /// A "Text" material drawing from this atlas, shared by every text of this font and size.
    const std::shared_ptr<Material>& material();

private:
    friend class Font;
    FontAtlas(class Font& font, int pixelSize);
    bool Place(int w, int h, int& x, int& y);

    class Font& m_font;
    int m_pixelSize;
    float m_ascender = 0.f, m_descender = 0.f, m_lineHeight = 0.f;
    std::shared_ptr<Texture2D> m_texture;
    std::shared_ptr<Material> m_material;
    std::unordered_map<char32_t, Glyph> m_glyphs;
    int m_shelfX = 1, m_shelfY = 1, m_shelfHeight = 0;
    uint64_t m_generation = 1;
    bool m_warnedFull = false;
};

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

/// One placed glyph: its rectangle in pixels (y up, the first line's baseline at y = 0, lines
/// starting at x = 0) and its texture coordinates.
struct LaidGlyph {
    Vector2 min{0.f}, max{0.f};
    Vector4 uv{0.f};
};

/// Text broken into lines ("\n") and placed glyph by glyph.
struct TextLayout {
    std::vector<LaidGlyph> glyphs;
    Vector2 min{0.f}, max{0.f};  // box of every line, ascender to descender
    int lineCount = 0;
    float lineHeight = 0.f;  // pixels between baselines, spacing included
    uint64_t atlasGeneration = 0;
};

/// A TrueType or OpenType font read through FreeType, with one atlas per pixel size and an
/// optional chain of fallback fonts for code points it lacks. Shared through
/// `std::shared_ptr`; main thread only.
class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Reads "<path>.ttf" or "<path>.otf"; null when absent or unreadable (the latter logged).
    static std::shared_ptr<Font> LoadResource(const std::string& path);
    /// A font from file bytes; null when FreeType cannot read them.
    static std::shared_ptr<Font> FromBytes(std::string bytes, std::string name);
    /// "Fonts/DejaVuSans-Bold" (copied from the system's fonts by the build), or null.
    static std::shared_ptr<Font> Default();

    const std::string& name() const { return m_name; }
    void SetFallbacks(std::vector<std::shared_ptr<Font>> fallbacks);

    /// The atlas of a pixel size (clamped to 4..256).
    FontAtlas& Atlas(int pixelSize);
    /// Places `utf8` at `pixelSize`, lines `lineSpacing` line heights apart.
    TextLayout Layout(std::string_view utf8, int pixelSize, TextAlignment alignment,
                      float lineSpacing = 1.f);

private:
    friend class FontAtlas;
    Font(std::shared_ptr<FontFace> face, std::string name);
    /// The face (0 = own, 1.. fallbacks) and glyph index for a code point; own face's
    /// "missing glyph" box when nobody has it.
    std::pair<int, uint32_t> Lookup(char32_t codepoint) const;
    FontFace* FaceAt(int index) const;

    std::shared_ptr<FontFace> m_face;
    std::string m_name;
    std::vector<std::shared_ptr<Font>> m_fallbacks;
    std::map<int, std::unique_ptr<FontAtlas>> m_atlases;
};

}  // namespace Engine
