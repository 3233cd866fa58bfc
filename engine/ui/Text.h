#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"

namespace Engine {

/// UTF-8 text drawn with a TrueType font (DejaVu Sans Bold unless content names another)
/// from the font's glyph atlas. `m_FontSize` is in reference pixels; glyphs are rasterised at
/// the canvas's scale so they stay sharp. Lines break at "\n" and, with `Wrap`, at spaces
/// (or inside a word longer than the rectangle). Its preferred width is the widest line
/// without wrapping, its preferred height that of the lines wrapped at the current width.
class Text final : public Graphic, public ILayoutElement {
public:
    enum class TextAnchor : int32_t {
        UpperLeft = 0,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight,
    };
    enum class HorizontalWrapMode : int32_t { Wrap = 0, Overflow = 1 };
    enum class VerticalWrapMode : int32_t { Truncate = 0, Overflow = 1 };

    std::string m_Text;
    std::shared_ptr<Font> m_Font;
    int32_t m_FontSize = 28;
    TextAnchor m_Alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode m_HorizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_VerticalOverflow = VerticalWrapMode::Truncate;
    float m_LineSpacing = 1.f;

    const std::string& text() const { return m_Text; }
    void SetText(std::string text);
    /// The font in use (the default one when none was set).
    std::shared_ptr<Font> font() const;
    void SetFont(std::shared_ptr<Font> font);
    int fontSize() const { return m_FontSize; }
    void SetFontSize(int size);
    TextAnchor alignment() const { return m_Alignment; }
    void SetAlignment(TextAnchor a);

    float preferredWidth() const override;
    float preferredHeight() const override;
    std::shared_ptr<Texture2D> mainTexture() const override;

    /// The box of the drawn lines (ascender to descender) in the rectangle's space.
    Rect textBounds();
    /// Where a caret stands before code point `i` (0..count, the last one after the end):
    /// its bottom in the rectangle's space and its height.
    struct CaretStop {
        Vector2 position{0.f};
        float height = 0.f;
    };
    const std::vector<CaretStop>& caretStops();
    /// The code point index whose caret stop lies nearest to `local` (rectangle space).
    size_t NearestCaret(Vector2 local);

    static void Register();

protected:
    void OnPopulateMesh(UIMesh& out) override;
    bool MeshStale() const override;

private:
    struct Laid {
        std::vector<LaidGlyph> glyphs;
        std::vector<int> glyphLine;
        std::vector<float> lineWidths;
        std::vector<Vector2> carets;  // x and line index per code point stop
        float lineHeight = 0.f, ascender = 0.f, descender = 0.f;
        uint64_t generation = 0;
    };
    struct Placed {
        char32_t c;
        float x;
        int line;
    };
    float PixelScale() const;
    FontAtlas* Atlas() const;
    /// Lays the text out at `wrapWidth` (reference pixels; <= 0 means no wrapping).
    void LayoutText(float wrapWidth, Laid& out) const;
    /// Places the lines of `laid` in `r`; the offset of line `i`'s left end is in `lineX[i]`
    /// and its baseline in `lineY[i]`.
    int PlaceLines(const Laid& laid, Rect r, std::vector<float>& lineX,
                   std::vector<float>& lineY) const;
    const Laid& Current();

    mutable std::shared_ptr<Font> m_defaultFont;
    Laid m_current;
    std::string m_laidText;
    float m_laidWidth = -1.f;
    float m_laidScale = 0.f;
    std::vector<CaretStop> m_carets;
    // Scratch of LayoutText and the preferred sizes, kept so layout passes do not allocate.
    mutable Laid m_measure;
    mutable std::u32string m_decoded;
    mutable std::vector<Placed> m_placed;
};

}  // namespace Engine
