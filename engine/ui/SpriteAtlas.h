#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/Sprite.h"

namespace Engine {

/// Sprites packed into one texture, so images drawing from it batch into one draw call.
/// Stored as "<path>.png" plus "<path>.json":
///   { "texture": "<resource path of the picture, default: the atlas path>",
///     "sprites": [ {"name": "gold", "rect": [x, y, w, h], "border": [l, b, r, t]}, ... ] }
/// with rectangles in pixels from the picture's top-left corner (as image editors count).
class SpriteAtlas {
public:
    /// The sprite of that name, or null.
    std::shared_ptr<Sprite> GetSprite(const std::string& name) const;
    size_t spriteCount() const { return m_sprites.size(); }
    /// Names in file order.
    const std::vector<std::string>& names() const { return m_names; }
    const std::shared_ptr<Texture2D>& texture() const { return m_texture; }

    /// Null when either file is absent or broken (a broken one is logged).
    static std::shared_ptr<SpriteAtlas> LoadResource(const std::string& path);
    /// Reads the atlas JSON over a texture; a fault throws `ContentError` naming `file`.
    static std::shared_ptr<SpriteAtlas> Parse(const std::string& text, const std::string& file,
                                              std::shared_ptr<Texture2D> texture);
    /// The texture path an atlas file names (for loaders and validators).
    static std::string TexturePath(const std::string& text, const std::string& atlasPath);

private:
    std::shared_ptr<Texture2D> m_texture;
    std::unordered_map<std::string, std::shared_ptr<Sprite>> m_sprites;
    std::vector<std::string> m_names;
};

}  // namespace Engine
