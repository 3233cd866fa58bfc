/*
 * Draws one quad over the element's rectangle from a texture and a UV rectangle, both of whose
 * setters mark the vertices dirty after storing the new value.
 */
#include "engine/ui/RawImage.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"

namespace Engine {

void RawImage::SetTexture(std::shared_ptr<Texture2D> texture) {
    m_Texture = std::move(texture);
    SetVerticesDirty();
}

void RawImage::SetUVRect(Vector4 r) {
    m_UVRect = r;
    SetVerticesDirty();
}

std::shared_ptr<Texture2D> RawImage::mainTexture() const {
    return m_Texture ? m_Texture : Texture2D::White();
}

void RawImage::OnPopulateMesh(UIMesh& out) {
    const Rect r = rectTransform()->rect();
    // AddQuad takes two corners, while m_UVRect holds a corner and a size: (0.25, 0, 0.5, 1) spans
    // (0.25, 0) to (0.75, 1).
    out.AddQuad(r.min(), r.max(), {m_UVRect.x, m_UVRect.y},
                {m_UVRect.x + m_UVRect.z, m_UVRect.y + m_UVRect.w}, Color32::From(m_Color));
}

void RawImage::Register() {
    auto b = ComponentRegistry::Instance().Register<RawImage>("RawImage");
    AddGraphicFields(b);
    b.Field("m_Texture", &RawImage::m_Texture).Field("m_UVRect", &RawImage::m_UVRect);
}

}  // namespace Engine
