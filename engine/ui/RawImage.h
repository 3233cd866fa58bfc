#pragma once

#include <memory>

#include "engine/ui/Graphic.h"

namespace Engine {

/// A whole texture (a hero's portrait, not from an atlas) drawn in the rectangle, over the
/// part of it that `m_UVRect` (x, y, width, height in texture coordinates) names. Each
/// texture is its own draw.
class RawImage final : public Graphic {
public:
    std::shared_ptr<Texture2D> m_Texture;
    Vector4 m_UVRect{0.f, 0.f, 1.f, 1.f};

    const std::shared_ptr<Texture2D>& texture() const { return m_Texture; }
    void SetTexture(std::shared_ptr<Texture2D> texture);
    Vector4 uvRect() const { return m_UVRect; }
    void SetUVRect(Vector4 r);

    std::shared_ptr<Texture2D> mainTexture() const override;

    static void Register();

protected:
    void OnPopulateMesh(UIMesh& out) override;
};

}  // namespace Engine
