/*
 * Builds a graphic's mesh on demand: `SetColor` only stores the value, and `mesh()` compares
 * colour and rectangle version with those of the last build before it calls `OnPopulateMesh`. Hit
 * tests use the rectangle alone and need no mesh.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"

namespace Engine {

void Graphic::SetColor(const Color& c) {
    m_Color = c;
}

void Graphic::SetMaterial(std::shared_ptr<Material> m) {
    m_Material = std::move(m);
}

std::shared_ptr<Texture2D> Graphic::mainTexture() const {
    return Texture2D::White();
}

RectTransform* Graphic::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

Canvas* Graphic::canvas() const {
    return GetComponentInParent<Canvas>();
}

const UIMesh& Graphic::mesh() {
    const RectTransform* rt = rectTransform();
    const uint64_t version = rt ? rt->rectVersion() : 0;
    // Comparing the colour itself also catches direct writes to the public `m_Color`, which set no
    // dirty flag.
    if (m_dirty || version != m_rectVersion || m_Color != m_builtColor || MeshStale()) {
        m_dirty = false;
        m_rectVersion = version;
        m_builtColor = m_Color;
        m_mesh.Clear();
        // Without a `RectTransform` the mesh stays empty; `OnPopulateMesh` uses the rectangle
        // without a null check.
        if (rt != nullptr) {
            OnPopulateMesh(m_mesh);
        }
    }
    return m_mesh;
}

void Graphic::OnPopulateMesh(UIMesh& out) {
    const Rect r = rectTransform()->rect();
    out.AddQuad(r.min(), r.max(), {0.f, 0.f}, {1.f, 1.f}, Color32::From(m_Color));
}

bool Graphic::Raycast(Vector2 screen) const {
    const RectTransform* rt = rectTransform();
    return rt != nullptr && rt->ContainsScreenPoint(screen);
}

}  // namespace Engine
