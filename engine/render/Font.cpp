/*
 * Opens fonts with FreeType, draws their glyphs into growing atlas textures and lays out text as
 * textured rectangles. Layout decodes the UTF-8, asks the atlas of the requested size for each
 * glyph, and the atlas goes back to the font to find which face, its own or a fallback's, has the
 * code point. Faces are shared between atlases of different sizes, so the pixel size is set on the
 * face before glyphs or kerning are read. Texture coordinates depend on the atlas height, so they
 * are taken after the glyphs have been added.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"

namespace Engine {

namespace {

constexpr int kAtlasWidth = 512;
constexpr int kAtlasMaxHeight = 4096;
constexpr int kPadding = 1;

std::shared_ptr<FT_LibraryRec_> Library() {
    // A weak reference lets the library close with its last face; a later call then starts a new
    // one. Callers get null when FreeType fails to start.
    static std::weak_ptr<FT_LibraryRec_> shared;
    if (auto lib = shared.lock()) {
        return lib;
    }
    FT_Library raw = nullptr;
    if (FT_Init_FreeType(&raw) != 0) {
        return nullptr;
    }
    std::shared_ptr<FT_LibraryRec_> lib(raw, [](FT_Library l) { FT_Done_FreeType(l); });
    shared = lib;
    return lib;
}

}  // namespace

/// A FreeType face over bytes it keeps alive; the library outlives every face.
struct FontFace {
    std::shared_ptr<FT_LibraryRec_> library;
    std::string bytes;
    FT_Face face = nullptr;
    int currentSize = 0;

    // This body runs before the members are destroyed, so the face closes while its bytes and
    // library still exist. The face is null when opening failed.
    ~FontFace() {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
    }
    // Sizes belong to the face, and several atlases may use it in turn, so each one calls this
    // before loading. The remembered size skips repeated work and changes only on success.
    bool SetSize(int pixels) {
        if (currentSize == pixels) {
            return true;
        }
        if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels)) != 0) {
            return false;
        }
        currentSize = pixels;
        return true;
    }
};

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    DecodeUtf8(text, out);
    return out;
}

void DecodeUtf8(std::string_view text, std::u32string& out) {
    out.clear();
    // Each code point uses at least one byte, so the byte count is an upper bound.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (b0 < 0x80) {
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            extra = 1;
            cp = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2;
            cp = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3;
            cp = b0 & 0x07;
        } else {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // Checks that the last continuation byte lies inside the text, so the loop below cannot
        // read past the end.
        bool ok = i + size_t(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(text[i + size_t(k)]);
            if ((b & 0xC0) != 0x80) {
                ok = false;
            } else {
                // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) |
                // 0x29 = U+00E9.
                cp = (cp << 6) | (b & 0x3F);
            }
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static constexpr char32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
        // The minimum is looked up by the number of extra bytes: C0 80 decodes to 0, below 0x80,
        // and is refused.
        if (ok && (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) {
            ok = false;
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Skips just the lead byte, so decoding picks up again at the next one. E2 82 41 gives
            // two replacement characters and then "A", and the letter is not swallowed.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
}

FontAtlas::FontAtlas(Font& font, int pixelSize) : m_font(font), m_pixelSize(pixelSize) {
    m_texture = std::make_shared<Texture2D>(kAtlasWidth, 512, TextureFormat::R8,
                                            font.name() + "@" + std::to_string(pixelSize));
    m_texture->SetMipmaps(false);
    m_texture->SetWrapMode(TextureWrapMode::Clamp);
    // Line metrics come from the font's own face, so a fallback glyph does not alter the line
    // spacing.
    FontFace* f = font.FaceAt(0);
    if (f != nullptr && f->SetSize(pixelSize)) {
        const FT_Size_Metrics& m = f->face->size->metrics;
        // FreeType reports these in 1/64 pixel: 960 means 15 pixels.
        m_ascender = float(m.ascender) / 64.f;
        m_descender = float(m.descender) / 64.f;
        m_lineHeight = float(m.height) / 64.f;
    }
    if (m_lineHeight <= 0.f) {
        m_ascender = float(pixelSize) * 0.8f;
        m_descender = -float(pixelSize) * 0.2f;
        m_lineHeight = float(pixelSize);
    }
}

// Packs glyphs left to right on shelves, each as tall as its tallest glyph. With a 512 pixel
// texture and the shelf at x = 500, a glyph 20 wide needs 521, so a new shelf opens below. Returns
// false, leaving x and y untouched, when the glyph is too wide or the texture may not grow
// further.
bool FontAtlas::Place(int w, int h, int& x, int& y) {
    if (w + 2 * kPadding > m_texture->width()) {
        return false;
    }
    if (m_shelfX + w + kPadding > m_texture->width()) {
        m_shelfY += m_shelfHeight + kPadding;
        m_shelfX = kPadding;
        m_shelfHeight = 0;
    }
    // A loop, because one doubling may not make enough room for a tall glyph.
    while (m_shelfY + h + kPadding > m_texture->height()) {
        const int grown = m_texture->height() * 2;
        if (grown > kAtlasMaxHeight) {
            return false;
        }
        // Taller texture, same rows on top: pixel positions stay, texture coordinates move.
        std::vector<uint8_t> old = std::move(m_texture->pixels());
        m_texture->Resize(m_texture->width(), grown);
        // The width stays the same and a pixel is one byte, so the old rows form one unbroken
        // block at the start of the new buffer.
        std::memcpy(m_texture->pixels().data(), old.data(), old.size());
        ++m_generation;
    }
    x = m_shelfX;
    y = m_shelfY;
    m_shelfX += w + kPadding;
    m_shelfHeight = std::max(m_shelfHeight, h);
    return true;
}

// The returned reference outlives later insertions, since unordered_map does not move its
// elements; Layout relies on that. Failures are cached too, so a glyph that could not be loaded or
// placed is not tried again.
const Glyph& FontAtlas::Get(char32_t codepoint) {
    if (auto it = m_glyphs.find(codepoint); it != m_glyphs.end()) {
        return it->second;
    }
    Glyph g;
    const auto [faceIndex, glyphIndex] = m_font.Lookup(codepoint);
    g.face = faceIndex;
    g.index = glyphIndex;
    FontFace* f = m_font.FaceAt(faceIndex);
    if (f != nullptr && f->SetSize(m_pixelSize) &&
        FT_Load_Glyph(f->face, glyphIndex, FT_LOAD_RENDER) == 0) {
        const FT_GlyphSlot slot = f->face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        // Set before the bitmap is examined, so spaces and glyphs that find no room still move the
        // pen.
        g.advance = float(slot->advance.x) / 64.f;
        const int w = int(bm.width), h = int(bm.rows);
        if (w > 0 && h > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            int x = 0, y = 0;
            if (Place(w, h, x, y)) {
                // Taken after Place, which may have replaced the pixel storage.
                auto& px = m_texture->pixels();
                for (int row = 0; row < h; ++row) {
                    // Rows are copied singly because the bitmap's row stride can exceed its width
                    // and the atlas has its own.
                    const unsigned char* src = bm.buffer + std::ptrdiff_t(row) * bm.pitch;
                    std::memcpy(&px[size_t(y + row) * size_t(m_texture->width()) + size_t(x)], src,
                                size_t(w));
                }
                m_texture->Apply();
                g.hasImage = true;
                g.x = x;
                g.y = y;
                g.size = {float(w), float(h)};
                // FreeType gives the top edge above the baseline, so subtracting the height yields
                // the bottom: a top of 8 and height of 11 put it at -3.
                g.offset = {float(slot->bitmap_left), float(slot->bitmap_top - h)};
            } else if (!m_warnedFull) {
                m_warnedFull = true;
                Log::Warning("the glyph atlas of '{}' at {} px is full; more glyphs stay blank",
                             m_font.name(), m_pixelSize);
            }
        }
    }
    return m_glyphs.emplace(codepoint, g).first->second;
}

float FontAtlas::Kerning(const Glyph& left, const Glyph& right) {
    // Glyph indices have meaning only within one face, so a pair across faces has no kerning
    // entry.
    if (left.face != right.face) {
        return 0.f;
    }
    FontFace* f = m_font.FaceAt(left.face);
    if (f == nullptr || !FT_HAS_KERNING(f->face) || !f->SetSize(m_pixelSize)) {
        return 0.f;
    }
    FT_Vector k{0, 0};
    if (FT_Get_Kerning(f->face, left.index, right.index, FT_KERNING_DEFAULT, &k) != 0) {
        return 0.f;
    }
    return float(k.x) / 64.f;
}

const std::shared_ptr<Material>& FontAtlas::material() {
    if (!m_material) {
        m_material = std::make_shared<Material>(Shader::Text(), m_texture->name());
        // Growth resizes this same texture object, so the material need not be rebuilt.
        m_material->SetMainTexture(m_texture);
    }
    return m_material;
}

Vector4 FontAtlas::UvRect(const Glyph& g) const {
    // v grows upwards from the bottom row of the picture, whose rows are stored top first.
    const float W = float(m_texture->width()), H = float(m_texture->height());
    // In a 512 high atlas, a picture 20 high at y = 1 spans v from 1 - 21/512 to 1 - 1/512. The
    // height is a divisor, so growth changes v but leaves u alone.
    return {float(g.x) / W, 1.f - (float(g.y) + g.size.y) / H, (float(g.x) + g.size.x) / W,
            1.f - float(g.y) / H};
}

Font::Font(std::shared_ptr<FontFace> face, std::string name)
    : m_face(std::move(face)), m_name(std::move(name)) {}

Font::~Font() = default;

std::shared_ptr<Font> Font::FromBytes(std::string bytes, std::string name) {
    auto face = std::make_shared<FontFace>();
    face->library = Library();
    if (!face->library || bytes.empty()) {
        return nullptr;
    }
    // FreeType reads from this buffer for as long as the face is open instead of copying it, so
    // the bytes move into their final place first and must not change afterwards.
    face->bytes = std::move(bytes);
    if (FT_New_Memory_Face(face->library.get(),
                           reinterpret_cast<const FT_Byte*>(face->bytes.data()),
                           FT_Long(face->bytes.size()), 0, &face->face) != 0) {
        // Keeps the destructor from closing a face that was never opened.
        face->face = nullptr;
        return nullptr;
    }
    // Atlases ask for arbitrary pixel sizes, which fonts made only of fixed bitmaps cannot supply.
    if (!FT_IS_SCALABLE(face->face)) {
        return nullptr;
    }
    return std::shared_ptr<Font>(new Font(std::move(face), std::move(name)));
}

std::shared_ptr<Font> Font::LoadResource(const std::string& path) {
    for (const char* ext : {".ttf", ".otf"}) {
        if (auto bytes = FileSystem::ReadAsset(path + ext)) {
            auto font = FromBytes(std::move(*bytes), path);
            if (!font) {
                Log::Error("font '{}' is not a readable font", path);
            }
            // The first file found settles it: an unreadable .ttf returns null without trying the
            // .otf.
            return font;
        }
    }
    return nullptr;
}

std::shared_ptr<Font> Font::Default() {
    static const std::string kPath = "Fonts/DejaVuSans-Bold";
    return Resources::Load<Font>(kPath);
}

void Font::SetFallbacks(std::vector<std::shared_ptr<Font>> fallbacks) {
    // A font listed as its own fallback would hold a shared reference to itself and never be
    // freed.
    std::erase_if(fallbacks, [this](const auto& f) { return !f || f.get() == this; });
    m_fallbacks = std::move(fallbacks);
    // Cached glyphs may point at faces of the old chain. References obtained earlier from Atlas()
    // dangle after this, so callers have to fetch them again.
    m_atlases.clear();
}

FontFace* Font::FaceAt(int index) const {
    if (index == 0) {
        return m_face.get();
    }
    const size_t i = size_t(index - 1);
    // Takes just the fallback's own face; fallbacks of a fallback are not searched.
    return i < m_fallbacks.size() ? m_fallbacks[i]->m_face.get() : nullptr;
}

std::pair<int, uint32_t> Font::Lookup(char32_t codepoint) const {
    for (int i = 0; i <= int(m_fallbacks.size()); ++i) {
        if (FontFace* f = FaceAt(i)) {
            // FreeType returns index 0 for a code point the face lacks, so the search moves on to
            // the next face in order.
            if (const FT_UInt index = FT_Get_Char_Index(f->face, FT_ULong(codepoint)); index != 0) {
                return {i, index};
            }
        }
    }
    return {0, 0};
}

FontAtlas& Font::Atlas(int pixelSize) {
    // Clamped before the lookup, so sizes 1 and 4 share one atlas.
    pixelSize = std::clamp(pixelSize, 4, 256);
    auto& slot = m_atlases[pixelSize];
    if (!slot) {
        slot.reset(new FontAtlas(*this, pixelSize));
    }
    return *slot;
}

// Works in three passes: place glyphs from a left edge of 0, fill in texture coordinates, then
// shift lines for alignment. The last step waits until the widest line is known.
TextLayout Font::Layout(std::string_view utf8, int pixelSize, TextAlignment alignment,
                        float lineSpacing) {
    FontAtlas& atlas = Atlas(pixelSize);
    TextLayout out;
    out.lineHeight = atlas.lineHeight() * lineSpacing;
    const std::u32string text = DecodeUtf8(utf8);

    struct Line {
        size_t firstGlyph;
        float width;
    };
    // Starts with one line, so empty text still reports a line count of 1 and a full line's
    // height.
    std::vector<Line> lines{{0, 0.f}};
    float penX = 0.f;
    const Glyph* previous = nullptr;
    for (char32_t c : text) {
        if (c == U'\n') {
            lines.back().width = penX;
            // Counts placed rectangles, not characters, because blanks add none.
            lines.push_back({out.glyphs.size(), 0.f});
            penX = 0.f;
            previous = nullptr;
            continue;
        }
        if (c == U'\r') {
            continue;
        }
        const bool tab = c == U'\t';
        const Glyph& g = atlas.Get(tab ? U' ' : c);
        if (previous != nullptr) {
            penX += atlas.Kerning(*previous, g);
        }
        if (g.hasImage) {
            const float baseline = -float(lines.size() - 1) * out.lineHeight;
            LaidGlyph lg;
            lg.min = {penX + g.offset.x, baseline + g.offset.y};
            lg.max = lg.min + g.size;
            out.glyphs.push_back(lg);
        }
        // A tab is four space advances from the pen, not a jump to a column.
        penX += tab ? g.advance * 4.f : g.advance;
        previous = &g;
    }
    lines.back().width = penX;

    // Textures grow while glyphs are added, so coordinates are read once all are placed.
    size_t gi = 0;
    // Must skip the same characters as the first pass, so that gi stays in step with the
    // rectangles. The glyphs are all cached by now, so these lookups add nothing to the atlas.
    for (char32_t c : text) {
        if (c == U'\n' || c == U'\r') {
            continue;
        }
        const Glyph& g = atlas.Get(c == U'\t' ? U' ' : c);
        if (g.hasImage) {
            out.glyphs[gi++].uv = atlas.UvRect(g);
        }
    }

    float widest = 0.f;
    for (const Line& l : lines) {
        widest = std::max(widest, l.width);
    }
    for (size_t li = 0; li < lines.size(); ++li) {
        // With a widest line of 100, a line of 60 moves by 20 when centred and by 40 when
        // right-aligned.
        const float shift = alignment == TextAlignment::Left     ? 0.f
                            : alignment == TextAlignment::Center ? (widest - lines[li].width) * 0.5f
                                                                 : widest - lines[li].width;
        const size_t end = li + 1 < lines.size() ? lines[li + 1].firstGlyph : out.glyphs.size();
        for (size_t k = lines[li].firstGlyph; k < end; ++k) {
            out.glyphs[k].min.x += shift;
            out.glyphs[k].max.x += shift;
        }
    }
    out.lineCount = int(lines.size());
    out.min = {0.f, -float(lines.size() - 1) * out.lineHeight + atlas.descender()};
    out.max = {widest, atlas.ascender()};
    // Read after the last glyph was added, so a later mismatch with the atlas tells the holder
    // that the coordinates are stale.
    out.atlasGeneration = atlas.generation();
    return out;
}

}  // namespace Engine
