#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

class Texture2D;

/// A named rectangle of an atlas texture. `rect` is in the texture's pixels with y up from
/// its bottom row; `border` (left, bottom, right, top, in pixels) marks the edges a sliced
/// image keeps unstretched. Shared through `std::shared_ptr`; holds its texture.
class Sprite {
public:
    Sprite(std::string name, std::shared_ptr<Texture2D> texture, Rect rect, Vector4 border);

    const std::string& name() const { return m_name; }
    const std::shared_ptr<Texture2D>& texture() const { return m_texture; }
    Rect rect() const { return m_rect; }
    Vector4 border() const { return m_border; }
    /// Texture coordinates: (u0, v0) bottom-left, (u1, v1) top-right.
    Vector4 uv() const { return m_uv; }

    /// "UI/Atlas/item_icons:gold": the sprite "gold" of that atlas, or null.
    static std::shared_ptr<Sprite> LoadResource(const std::string& path);

private:
    std::string m_name;
    std::shared_ptr<Texture2D> m_texture;
    Rect m_rect;
    Vector4 m_border;
    Vector4 m_uv;
};

}  // namespace Engine
