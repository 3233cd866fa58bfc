/*
 * Lays out a string as glyph quads and caret positions. LayoutText breaks lines and places glyphs
 * relative to the text itself; PlaceLines then aligns those lines in the rectangle, and mesh,
 * bounds and carets all use both, so they agree. Current keeps the last layout and redoes it when
 * text, width, scale or the font atlas changes, while the preferred sizes are measured into a
 * separate buffer. Glyphs are taken from an atlas at screen pixel size and scaled back to units.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/NamedEnum.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextAnchorField.h"

namespace Engine {

namespace {
constexpr const char* kHorizontalNames[] = {"Wrap", "Overflow"};
constexpr const char* kVerticalNames[] = {"Truncate", "Overflow"};
}  // namespace

template <>
struct FieldTraits<Text::HorizontalWrapMode>
    : NamedEnum<Text::HorizontalWrapMode, kHorizontalNames> {};
template <>
struct FieldTraits<Text::VerticalWrapMode> : NamedEnum<Text::VerticalWrapMode, kVerticalNames> {};

void Text::SetText(std::string text) {
    if (text != m_Text) {
        m_Text = std::move(text);
        SetVerticesDirty();
    }
}

std::shared_ptr<Font> Text::font() const {
    if (m_Font) {
        return m_Font;
    }
    // Looked up once: the lookup by path builds strings, and drawing asks every frame.
    if (!m_defaultFont) {
        m_defaultFont = Font::Default();
    }
    return m_defaultFont;
}

void Text::SetFont(std::shared_ptr<Font> font) {
    m_Font = std::move(font);
    // Current compares no font or size, so this forces a new layout: real widths are 0 or more and
    // never match -1.
    m_laidWidth = -1.f;
    SetVerticesDirty();
}

void Text::SetFontSize(int size) {
    if (size != m_FontSize) {
        m_FontSize = size;
        m_laidWidth = -1.f;
        SetVerticesDirty();
    }
}

void Text::SetAlignment(TextAnchor a) {
    m_Alignment = a;
    // Alignment is applied in PlaceLines, after the layout, so the line breaks stay as they are.
    SetVerticesDirty();
}

float Text::PixelScale() const {
    const Canvas* c = canvas();
    const float s = c ? c->scaleFactor() : 1.f;
    return s > 0.f ? s : 1.f;
}

FontAtlas* Text::Atlas() const {
    auto f = font();
    if (!f) {
        return nullptr;
    }
    // Font size 14 on a canvas scaled by 1.5 asks for a 21 pixel atlas, so glyphs match the
    // screen's pixels.
    const int px = std::max(1, int(std::lround(float(m_FontSize) * PixelScale())));
    return &f->Atlas(px);
}

std::shared_ptr<Texture2D> Text::mainTexture() const {
    FontAtlas* a = Atlas();
    return a ? a->texture() : Texture2D::White();
}

// A wrapWidth of 0 or less turns wrapping off, leaving only newlines to break lines. The first
// pass fixes pen positions and lines, the second makes quads and carets. Both use the scratch
// buffers m_decoded and m_placed, shared by all layouts of this object, so two must not run at
// once.
void Text::LayoutText(float wrapWidth, Laid& out) const {
    out.glyphs.clear();
    out.glyphLine.clear();
    out.lineWidths.clear();
    out.carets.clear();
    FontAtlas* atlas = Atlas();
    if (atlas == nullptr) {
        return;
    }
    // Font size 14 from a 21 pixel atlas gives 2/3: an advance of 30 pixels becomes 20 units.
    const float k = float(m_FontSize) / float(atlas->pixelSize());  // atlas pixels to units
    out.lineHeight = atlas->lineHeight() * k * m_LineSpacing;
    out.ascender = atlas->ascender() * k;
    out.descender = atlas->descender() * k;
    DecodeUtf8(m_Text, m_decoded);
    const std::u32string& text = m_decoded;
    const bool wrap = wrapWidth > 0.f;

    // Pen positions first (glyphs may grow the atlas); texture coordinates at the end.
    std::vector<Placed>& placed = m_placed;
    placed.clear();
    placed.reserve(text.size());
    int line = 0;
    float penX = 0.f;
    const Glyph* previous = nullptr;
    size_t lineStart = 0;  // index in `placed` of the line's first code point
    size_t lastSpace = SIZE_MAX;
    out.lineWidths.push_back(0.f);
    // A tab is measured as four spaces.
    auto advanceOf = [&](char32_t c) {
        const Glyph& g = atlas->Get(c == U'\t' ? U' ' : c);
        return (c == U'\t' ? g.advance * 4.f : g.advance) * k;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\n') {
            // A newline draws nothing but keeps an entry, so entries match code points one to one
            // and a caret can stand before it.
            placed.push_back({c, penX, line});
            out.lineWidths[size_t(line)] = penX;
            ++line;
            out.lineWidths.push_back(0.f);
            penX = 0.f;
            previous = nullptr;
            lineStart = placed.size();
            lastSpace = SIZE_MAX;
            continue;
        }
        const Glyph& g = atlas->Get(c == U'\t' ? U' ' : c);
        float kern = previous != nullptr ? atlas->Kerning(*previous, g) * k : 0.f;
        const float adv = advanceOf(c);
        // A space never starts a new line; it may run past the edge instead. The last condition
        // keeps at least one code point on each line, however narrow the width.
        if (wrap && c != U' ' && penX + kern + adv > wrapWidth && placed.size() > lineStart) {
            // Break at the last space of the line, or here inside a word too long for it.
            size_t breakAt = lastSpace != SIZE_MAX ? lastSpace + 1 : placed.size();
            // With a width of 50 and advances of 10, "aaa bbb" overflows at the second b. The
            // break falls after the space, whose x of 30 becomes the line's width; the first b
            // moves from 40 to 0 on the next line and the pen from 50 to 10.
            const float shift = breakAt < placed.size() ? placed[breakAt].x : penX;
            out.lineWidths[size_t(line)] = lastSpace != SIZE_MAX ? placed[lastSpace].x : penX;
            ++line;
            out.lineWidths.push_back(0.f);
            for (size_t m = breakAt; m < placed.size(); ++m) {
                placed[m].x -= shift;
                placed[m].line = line;
            }
            penX -= shift;
            lineStart = breakAt;
            lastSpace = SIZE_MAX;
            kern = 0.f;
        }
        penX += kern;
        placed.push_back({c, penX, line});
        if (c == U' ') {
            lastSpace = placed.size() - 1;
        }
        penX += adv;
        // This points into the atlas, so glyph references must stay valid while later lookups add
        // glyphs.
        previous = &g;
    }
    out.lineWidths[size_t(line)] = penX;

    for (size_t i = 0; i < placed.size(); ++i) {
        // Every code point gets a caret before it, even one without an image; one more after the
        // loop marks the end, so "ab" has three.
        out.carets.push_back({placed[i].x, float(placed[i].line)});
        const char32_t c = placed[i].c;
        if (c == U'\n') {
            continue;
        }
        const Glyph& g = atlas->Get(c == U'\t' ? U' ' : c);
        if (!g.hasImage) {
            continue;
        }
        // The first baseline is at 0 and y runs up, so later lines are negative.
        const float baseline = -float(placed[i].line) * out.lineHeight;
        LaidGlyph lg;
        lg.min = {placed[i].x + g.offset.x * k, baseline + g.offset.y * k};
        lg.max = lg.min + g.size * k;
        lg.uv = atlas->UvRect(g);
        out.glyphs.push_back(lg);
        out.glyphLine.push_back(placed[i].line);
    }
    out.carets.push_back({penX, float(line)});
    // Lets Current and MeshStale notice that the atlas has changed since these texture coordinates
    // were taken.
    out.generation = atlas->generation();
}

const Text::Laid& Text::Current() {
    const RectTransform* rt = rectTransform();
    // A rectangle of no width still has to wrap, and 0 would mean no wrapping, hence the small
    // minimum.
    const float width = m_HorizontalOverflow == HorizontalWrapMode::Wrap && rt
                            ? std::max(rt->rect().width, 1e-3f)
                            : 0.f;
    FontAtlas* atlas = Atlas();
    const float scale = PixelScale();
    if (m_laidText != m_Text || m_laidWidth != width || m_laidScale != scale ||
        (atlas != nullptr && atlas->generation() != m_current.generation)) {
        LayoutText(width, m_current);
        m_laidText = m_Text;
        m_laidWidth = width;
        m_laidScale = scale;
        // The carets were built from the old layout; caretStops fills them again on demand.
        m_carets.clear();
    }
    return m_current;
}

bool Text::MeshStale() const {
    FontAtlas* atlas = Atlas();
    return atlas != nullptr && atlas->generation() != m_current.generation;
}

float Text::preferredWidth() const {
    Laid& laid = m_measure;
    LayoutText(0.f, laid);
    float w = 0.f;
    for (float lw : laid.lineWidths) {
        w = std::max(w, lw);
    }
    return std::ceil(w);
}

float Text::preferredHeight() const {
    const RectTransform* rt = rectTransform();
    Laid& laid = m_measure;
    LayoutText(m_HorizontalOverflow == HorizontalWrapMode::Wrap && rt ? rt->rect().width : 0.f,
               laid);
    const float lines = float(std::max<size_t>(laid.lineWidths.size(), 1));
    // Only the gaps between baselines use the line height. Three lines at 20 with ascender 15 and
    // descender -5 need 40 + 15 + 5 = 60.
    return std::ceil((lines - 1.f) * laid.lineHeight + laid.ascender - laid.descender);
}

int Text::PlaceLines(const Laid& laid, Rect r, std::vector<float>& lineX,
                     std::vector<float>& lineY) const {
    int count = int(laid.lineWidths.size());
    const float blockOf1 = laid.ascender - laid.descender;
    if (m_VerticalOverflow == VerticalWrapMode::Truncate) {
        // Drops lines from the end until the block fits, with half a unit of tolerance, but keeps
        // the first. In a height of 50, three lines needing 60 become two needing 40.
        while (count > 1 && float(count - 1) * laid.lineHeight + blockOf1 > r.height + 0.5f) {
            --count;
        }
    }
    const float block = float(count - 1) * laid.lineHeight + blockOf1;
    const int a = static_cast<int>(m_Alignment);
    // The alignment counts along rows of three: 5 gives row 1 and column 2, centred vertically and
    // against the right edge.
    const int row = a / 3, column = a % 3;
    // For the middle row, a block of 40 in a height of 100 from 0 has its top at 70 and its bottom
    // at 30.
    const float top = row == 0   ? r.yMax()
                      : row == 1 ? r.y + (r.height + block) * 0.5f
                                 : r.yMin() + block;
    lineX.resize(size_t(count));
    lineY.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        const float w = laid.lineWidths[size_t(i)];
        lineX[size_t(i)] = column == 0   ? r.xMin()
                           : column == 1 ? r.x + (r.width - w) * 0.5f
                                         : r.xMax() - w;
        lineY[size_t(i)] = top - laid.ascender - float(i) * laid.lineHeight;
    }
    return count;
}

void Text::OnPopulateMesh(UIMesh& out) {
    const Laid& laid = Current();
    const Rect r = rectTransform()->rect();
    std::vector<float> lineX, lineY;
    const int count = PlaceLines(laid, r, lineX, lineY);
    const Color32 c = Color32::From(m_Color);
    for (size_t i = 0; i < laid.glyphs.size(); ++i) {
        const int line = laid.glyphLine[i];
        // Truncated lines are still in the layout, so their glyphs are skipped here.
        if (line >= count) {
            continue;
        }
        const LaidGlyph& g = laid.glyphs[i];
        // Glyph boxes hold their line's baseline offset; move each to its placed line.
        const Vector2 shift(lineX[size_t(line)],
                            lineY[size_t(line)] + float(line) * laid.lineHeight);
        out.AddQuad(g.min + shift, g.max + shift, {g.uv.x, g.uv.y}, {g.uv.z, g.uv.w}, c);
    }
}

Rect Text::textBounds() {
    const Laid& laid = Current();
    const Rect r = rectTransform() ? rectTransform()->rect() : Rect();
    std::vector<float> lineX, lineY;
    const int count = PlaceLines(laid, r, lineX, lineY);
    // The extents start inside out, so the first line sets both.
    float x0 = std::numeric_limits<float>::max(), x1 = -x0;
    for (int i = 0; i < count; ++i) {
        x0 = std::min(x0, lineX[size_t(i)]);
        x1 = std::max(x1, lineX[size_t(i)] + laid.lineWidths[size_t(i)]);
    }
    if (count == 0) {
        return {};
    }
    const float top = lineY[0] + laid.ascender;
    const float bottom = lineY[size_t(count - 1)] + laid.descender;
    return Rect::MinMax({x0, bottom}, {x1, top});
}

const std::vector<Text::CaretStop>& Text::caretStops() {
    const Laid& laid = Current();
    if (!m_carets.empty()) {
        return m_carets;
    }
    const Rect r = rectTransform() ? rectTransform()->rect() : Rect();
    std::vector<float> lineX, lineY;
    const int count = PlaceLines(laid, r, lineX, lineY);
    for (const Vector2& c : laid.carets) {
        // Carets on truncated lines move up to the last visible one, keeping their own x within
        // the line.
        const size_t line = size_t(std::min(int(c.y), std::max(count - 1, 0)));
        const float x = line < lineX.size() ? lineX[line] : r.xMin();
        const float y = line < lineY.size() ? lineY[line] : r.yMax() - laid.ascender;
        // Each stop is the caret's lower end, at the line's descender, with a height reaching up
        // to the ascender.
        m_carets.push_back({{x + c.x, y + laid.descender}, laid.ascender - laid.descender});
    }
    return m_carets;
}

size_t Text::NearestCaret(Vector2 local) {
    const auto& stops = caretStops();
    size_t best = 0;
    float bestD = std::numeric_limits<float>::max();
    for (size_t i = 0; i < stops.size(); ++i) {
        const CaretStop& s = stops[i];
        const float dy = local.y < s.position.y              ? s.position.y - local.y
                         : local.y > s.position.y + s.height ? local.y - s.position.y - s.height
                                                             : 0.f;
        const float d = dy * 1000.f + std::abs(local.x - s.position.x);
        // On a tie the earlier stop stays; with no stops the result is 0.
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

void Text::Register() {
    auto b = ComponentRegistry::Instance().Register<Text>("Text");
    AddGraphicFields(b);
    b.Field("m_Text", &Text::m_Text)
        .Field("m_Font", &Text::m_Font)
        .Field("m_FontSize", &Text::m_FontSize)
        .Field("m_Alignment", &Text::m_Alignment)
        .Field("m_HorizontalOverflow", &Text::m_HorizontalOverflow)
        .Field("m_VerticalOverflow", &Text::m_VerticalOverflow)
        .Field("m_LineSpacing", &Text::m_LineSpacing);
}

}  // namespace Engine
