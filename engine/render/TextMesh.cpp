/*
 * Turns a string into textured quads in the object's xy plane and hands them to the draw list.
 * Setters only store values; `mesh`, `localBounds` and `CollectDraws` go through `Rebuild`, which
 * compares those values with a snapshot of the last build and returns early when nothing differs.
 * Mesh, material and snapshot are mutable caches, so these const methods do change the object.
 */
#include "engine/render/TextMesh.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace Engine {

std::shared_ptr<Font> TextMesh::font() const {
    if (m_Font) {
        return m_Font;
    }
    // Looked up once: the lookup by path builds strings, and drawing asks every frame.
    if (!m_defaultFont) {
        m_defaultFont = Font::Default();
    }
    return m_defaultFont;
}

void TextMesh::Rebuild() const {
    std::shared_ptr<Font> f = font();
    Built want;
    want.font = f.get();
    want.fontSize = m_FontSize;
    want.characterSize = m_CharacterSize;
    want.lineSpacing = m_LineSpacing;
    want.anchor = m_Anchor;
    want.alignment = m_Alignment;
    want.color = m_Color;
    // The quads hold coordinates into the atlas, so a new atlas generation makes them stale even
    // when the text's own values are unchanged.
    want.generation = f ? f->Atlas(m_FontSize).generation() : 0;
    // The text is compared in place and copied into the snapshot only on a rebuild, which spares a
    // string copy per frame.
    const bool same = m_everBuilt && m_built.text == m_Text && want.font == m_built.font &&
                      want.fontSize == m_built.fontSize &&
                      want.characterSize == m_built.characterSize &&
                      want.lineSpacing == m_built.lineSpacing && want.anchor == m_built.anchor &&
                      want.alignment == m_built.alignment && want.color == m_built.color &&
                      want.generation == m_built.generation;
    if (same) {
        return;
    }
    if (!m_mesh) {
        m_mesh = std::make_shared<Mesh>("Text");
    }
    m_everBuilt = true;
    // Without a font the material stays null, and `CollectDraws` then draws nothing.
    m_material.reset();
    if (!f) {
        m_mesh->Clear();
        want.text = m_Text;
        // The snapshot is stored for the empty result too, so the next call returns early instead
        // of clearing the mesh again.
        m_built = std::move(want);
        return;
    }
    const TextLayout layout = f->Layout(m_Text, m_FontSize, m_Alignment, m_LineSpacing);
    FontAtlas& atlas = f->Atlas(m_FontSize);
    m_material = atlas.material();
    // Keeping the generation read before layout would make the next call see a difference and
    // rebuild once more.
    want.generation = atlas.generation();  // laying out may have grown the atlas

    // Anchors run row by row from the upper left: `MiddleRight` is 5, giving column 2 and row 1.
    const int column = static_cast<int>(m_Anchor) % 3, row = static_cast<int>(m_Anchor) / 3;
    // The point of the layout box that lands on the object's origin. Row 0 takes `max.y`, as y
    // grows upwards here.
    const Vector2 pivot{column == 0   ? layout.min.x
                        : column == 1 ? (layout.min.x + layout.max.x) * 0.5f
                                      : layout.max.x,
                        row == 0   ? layout.max.y
                        : row == 1 ? (layout.min.y + layout.max.y) * 0.5f
                                   : layout.min.y};
    // World units per layout pixel: a character size of 2 with an atlas line height of 80 gives
    // 0.025.
    const float scale = layout.lineHeight > 0.f ? m_CharacterSize / (atlas.lineHeight()) : 0.f;
    const Color32 tint = Color32::From(m_Color);

    std::vector<Vertex>& vertices = m_vertices;
    std::vector<uint32_t>& indices = m_indices;
    vertices.clear();
    indices.clear();
    vertices.reserve(layout.glyphs.size() * 4);
    indices.reserve(layout.glyphs.size() * 6);
    for (const LaidGlyph& g : layout.glyphs) {
        const Vector2 a = (g.min - pivot) * scale, b = (g.max - pivot) * scale;
        const uint32_t base = static_cast<uint32_t>(vertices.size());
        const Vector3 n = Vectors::back;
        // Corners go round the quad from `a` to `b`, with uv x and y at the `a` corner and z and w
        // at the `b` corner. The two triangles share the diagonal from corner 0 to corner 2.
        vertices.push_back({{a.x, a.y, 0.f}, n, {g.uv.x, g.uv.y}, tint});
        vertices.push_back({{b.x, a.y, 0.f}, n, {g.uv.z, g.uv.y}, tint});
        vertices.push_back({{b.x, b.y, 0.f}, n, {g.uv.z, g.uv.w}, tint});
        vertices.push_back({{a.x, b.y, 0.f}, n, {g.uv.x, g.uv.w}, tint});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    OrientTrianglesToNormals(vertices, indices);
    m_mesh->UpdateData(vertices, indices);
    want.text = m_Text;
    m_built = std::move(want);
}

// The reference is to the cached mesh, which later rebuilds refill in place, so its contents can
// change after a setter and another call.
const Mesh& TextMesh::mesh() const {
    Rebuild();
    return *m_mesh;
}

Bounds TextMesh::localBounds() const {
    return mesh().bounds();
}

Bounds TextMesh::bounds() const {
    if (!m_FaceCamera) {
        return Renderer::bounds();
    }
    const Bounds local = localBounds();
    const Vector3 s = glm::abs(transform()->lossyScale());
    // Distance from the object's origin, about which the text turns, to the farthest corner the
    // box could have: centre (1, 0, 0) with extents (2, 1, 0) gives length (3, 1, 0), about 3.16.
    // The largest scale axis then covers uneven scaling.
    const float radius =
        glm::length(glm::abs(local.center) + local.extents) * std::max({s.x, s.y, s.z});
    return Bounds(transform()->position(), Vector3(radius * 2.f));
}

void TextMesh::CollectDraws(const CameraView& view, DrawList& out) const {
    Rebuild();
    if (!m_material || m_mesh->indices().empty()) {
        return;
    }
    const Transform* t = transform();
    DrawItem item;
    // The item borrows raw pointers from this object, so they must be used before a later rebuild
    // lets go of the material.
    item.mesh = m_mesh.get();
    item.material = m_material.get();
    if (m_FaceCamera) {
        // Applied from right to left: scale, turn with the camera, then move. The object's own
        // rotation is left out on purpose of facing the view.
        item.model = glm::translate(Matrix4x4(1.f), t->position()) * glm::mat4_cast(view.rotation) *
                     glm::scale(Matrix4x4(1.f), t->lossyScale());
    } else {
        item.model = t->localToWorldMatrix();
    }
    out.push_back(item);
}

void TextMesh::Register() {
    ComponentRegistry::Instance()
        .Register<TextMesh>("TextMesh")
        .Field("m_Text", &TextMesh::m_Text)
        .Field("m_Font", &TextMesh::m_Font)
        .Field("m_FontSize", &TextMesh::m_FontSize)
        .Field("m_CharacterSize", &TextMesh::m_CharacterSize)
        .Field("m_LineSpacing", &TextMesh::m_LineSpacing)
        .Field("m_Anchor", &TextMesh::m_Anchor)
        .Field("m_Alignment", &TextMesh::m_Alignment)
        .Field("m_Color", &TextMesh::m_Color)
        .Field("m_FaceCamera", &TextMesh::m_FaceCamera)
        .AfterLoad([](TextMesh& t, LoadContext& ctx) {
            // Checked as integers because loaded content can hold values outside the enum; 9 would
            // give row 3, which `Rebuild` treats as a lower anchor.
            const int anchor = static_cast<int>(t.m_Anchor);
            const int alignment = static_cast<int>(t.m_Alignment);
            if (anchor < 0 || anchor > 8) {
                ctx.field = "m_Anchor";
                ctx.Fail("expected 0 (upper left) to 8 (lower right)");
            }
            if (alignment < 0 || alignment > 2) {
                ctx.field = "m_Alignment";
                ctx.Fail("expected 0 (left), 1 (centre) or 2 (right)");
            }
        });
}

}  // namespace Engine
