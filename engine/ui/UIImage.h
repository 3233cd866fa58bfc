#pragma once

#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Sprite.h"

namespace Engine {

/// A sprite (from a `SpriteAtlas`) drawn in the rectangle: stretched (`Simple`), with
/// unstretched borders (`Sliced`), or partly (`Filled`: `m_FillAmount` of it, from one edge
/// or round its centre). Without a sprite it draws a plain rectangle of its colour. Its
/// preferred size is the sprite's own size in pixels.
class UIImage final : public Graphic, public ILayoutElement {
public:
    enum class Type : int32_t { Simple = 0, Sliced = 1, Filled = 3 };
    enum class FillMethod : int32_t {
        Horizontal = 0,  ///< origin 0 left, 1 right
        Vertical = 1,    ///< origin 0 bottom, 1 top
        Radial360 = 4,   ///< origin 0 bottom, 1 right, 2 top, 3 left
    };

    std::shared_ptr<Sprite> m_Sprite;
    Type m_Type = Type::Simple;
    FillMethod m_FillMethod = FillMethod::Horizontal;
    int32_t m_FillOrigin = 0;
    float m_FillAmount = 1.f;
    bool m_FillClockwise = true;
    bool m_PreserveAspect = false;

    const std::shared_ptr<Sprite>& sprite() const { return m_Sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    float fillAmount() const { return m_FillAmount; }
    /// Clamped to 0..1.
    void SetFillAmount(float amount);
    Type type() const { return m_Type; }
    void SetType(Type t);
    /// Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();

    std::shared_ptr<Texture2D> mainTexture() const override;
    float preferredWidth() const override;
    float preferredHeight() const override;

    static void Register();

protected:
    void OnPopulateMesh(UIMesh& out) override;

private:
    void Simple(UIMesh& out, Rect r, Color32 c) const;
    void Sliced(UIMesh& out, Rect r, Color32 c) const;
    void Filled(UIMesh& out, Rect r, Color32 c) const;
};

}  // namespace Engine
