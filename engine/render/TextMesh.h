#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace Engine {

class Mesh;

/// Where a text's box sits relative to its object's origin (the values content uses).
enum class TextAnchor {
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

/// Text in the world (a creature's hit points): glyphs from its font's atlas, one line
/// `characterSize` world units tall, turned to face the camera that draws it unless
/// `faceCamera` is off (then it faces the object's -z, readable by a camera looking along
/// +z). Tinted by `color`; draws with the font atlas's shared "Text" material, so its own
/// materials are not used. Rebuilt lazily when any of its values changes.
class TextMesh : public Renderer {
public:
    const std::string& text() const { return m_Text; }
    void SetText(std::string text) { m_Text = std::move(text); }
    /// The font in use: the one set, or `Font::Default()`.
    std::shared_ptr<Font> font() const;
    void SetFont(std::shared_ptr<Font> font) { m_Font = std::move(font); }
    /// Pixels the glyphs are drawn at in the atlas (sharpness, not size on screen).
    int fontSize() const { return m_FontSize; }
    void SetFontSize(int px) { m_FontSize = px; }
    float characterSize() const { return m_CharacterSize; }
    void SetCharacterSize(float worldUnits) { m_CharacterSize = worldUnits; }
    float lineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float s) { m_LineSpacing = s; }
    TextAnchor anchor() const { return m_Anchor; }
    void SetAnchor(TextAnchor a) { m_Anchor = a; }
    TextAlignment alignment() const { return m_Alignment; }
    void SetAlignment(TextAlignment a) { m_Alignment = a; }
    Color color() const { return m_Color; }
    void SetColor(const Color& c) { m_Color = c; }
    bool faceCamera() const { return m_FaceCamera; }
    void SetFaceCamera(bool on) { m_FaceCamera = on; }

    /// The text's box in the object's space (before turning to the camera).
    Bounds localBounds() const override;
    /// When facing the camera, a box that holds the text however it is turned.
    Bounds bounds() const override;
    void CollectDraws(const CameraView& view, DrawList& out) const override;

    /// The glyph mesh as last built (for tests and tools); rebuilt first if stale.
    const Mesh& mesh() const;

    static void Register();

private:
    struct Built {
        std::string text;
        const Font* font = nullptr;
        int fontSize = 0;
        float characterSize = 0.f, lineSpacing = 0.f;
        TextAnchor anchor{};
        TextAlignment alignment{};
        Color color{0.f};
        uint64_t generation = 0;
        bool operator==(const Built&) const = default;
    };
    void Rebuild() const;

    std::string m_Text;
    std::shared_ptr<Font> m_Font;
    mutable std::shared_ptr<Font> m_defaultFont;
    int m_FontSize = 64;
    float m_CharacterSize = 1.f;
    float m_LineSpacing = 1.f;
    TextAnchor m_Anchor = TextAnchor::MiddleCenter;
    TextAlignment m_Alignment = TextAlignment::Center;
    Color m_Color{1.f};
    bool m_FaceCamera = true;

    mutable std::shared_ptr<Mesh> m_mesh;
    mutable std::shared_ptr<Material> m_material;
    mutable Built m_built;
    mutable bool m_everBuilt = false;
    // Scratch of Rebuild, copied into the mesh's own storage: hit point texts change often.
    mutable std::vector<Vertex> m_vertices;
    mutable std::vector<uint32_t> m_indices;
};

}  // namespace Engine
