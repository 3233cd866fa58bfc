/*
 * Loads sprite atlases, a JSON list of rectangles over one texture, and looks up sprites by name.
 * SpriteAtlas::LoadResource reads the text, finds and loads the texture it names, then hands both
 * to Parse, which checks each entry before building its Sprite. Parse reports faults by throwing;
 * LoadResource turns them into a log line and null. Sprite::LoadResource splits a combined path
 * and asks the atlas for the named sprite.
 */
#include "engine/ui/SpriteAtlas.h"

#include <nlohmann/json.hpp>

#include "engine/core/ContentError.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture2D.h"

namespace Engine {

Sprite::Sprite(std::string name, std::shared_ptr<Texture2D> texture, Rect rect, Vector4 border)
    : m_name(std::move(name)), m_texture(std::move(texture)), m_rect(rect), m_border(border) {
    // With no texture the divisor is 1, so the coordinates stay in pixels.
    const float w = m_texture ? float(m_texture->width()) : 1.f;
    const float h = m_texture ? float(m_texture->height()) : 1.f;
    // In a texture of 64 by 128, a rectangle at (16, 32) sized 16 by 16 gives (0.25, 0.25, 0.5,
    // 0.375).
    m_uv = {rect.xMin() / w, rect.yMin() / h, rect.xMax() / w, rect.yMax() / h};
}

std::shared_ptr<Sprite> Sprite::LoadResource(const std::string& path) {
    const size_t colon = path.rfind(':');
    if (colon == std::string::npos) {
        return nullptr;
    }
    auto atlas = Resources::Load<SpriteAtlas>(path.substr(0, colon));
    // The sprite shares ownership of its texture, so it stays usable even if the atlas is
    // released.
    return atlas ? atlas->GetSprite(path.substr(colon + 1)) : nullptr;
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
    auto it = m_sprites.find(name);
    return it == m_sprites.end() ? nullptr : it->second;
}

std::string SpriteAtlas::TexturePath(const std::string& text, const std::string& atlasPath) {
    // Parsing with exceptions off turns broken text into a value that is not an object, so the
    // atlas path is returned; Parse reports the fault later.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_object() && j.contains("texture") && j["texture"].is_string()) {
        return j["texture"].get<std::string>();
    }
    return atlasPath;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Parse(const std::string& text, const std::string& file,
                                                std::shared_ptr<Texture2D> texture) {
    const Json j = ParseContentJson(text, file);
    if (!j.is_object() || !j.contains("sprites") || !j["sprites"].is_array()) {
        throw ContentError(file, "", "sprites", "an atlas is an object with a \"sprites\" array");
    }
    // A misspelt key is an error here, not silently ignored.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "sprites" && it.key() != "texture") {
            throw ContentError(file, "", it.key(), "unknown field");
        }
    }
    if (!texture) {
        throw ContentError(file, "", "texture", "the atlas has no picture");
    }
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->m_texture = texture;
    // Needed to flip rows: in a picture 128 high, a sprite at y 0 with height 32 gets a rectangle
    // starting at 128 - 0 - 32 = 96.
    const float th = float(texture->height());
    size_t index = 0;
    for (const auto& s : j["sprites"]) {
        const std::string where = "sprites[" + std::to_string(index++) + "]";
        // Reads exactly n numbers of 0 or more. An absent optional key gives n zeros, so a sprite
        // without a border has one of width 0. It looks keys up in the entry, so it is called only
        // after the check that the entry is an object.
        auto numbers = [&](const char* key, size_t n, bool required) {
            std::vector<float> v(n, 0.f);
            if (!s.contains(key)) {
                if (required) {
                    throw ContentError(file, where, key, "missing");
                }
                return v;
            }
            const auto& a = s[key];
            if (!a.is_array() || a.size() != n) {
                throw ContentError(file, where, key,
                                   "expected an array of " + std::to_string(n) + " numbers");
            }
            for (size_t i = 0; i < n; ++i) {
                if (!a[i].is_number() || a[i].get<float>() < 0.f) {
                    throw ContentError(file, where, key, "expected numbers of 0 or more");
                }
                v[i] = a[i].get<float>();
            }
            return v;
        };
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
            throw ContentError(file, where, "name", "each sprite needs a name");
        }
        for (auto it = s.begin(); it != s.end(); ++it) {
            if (it.key() != "name" && it.key() != "rect" && it.key() != "border") {
                throw ContentError(file, where, it.key(), "unknown field");
            }
        }
        const std::string name = s["name"].get<std::string>();
        const std::vector<float> r = numbers("rect", 4, true);
        const std::vector<float> b = numbers("border", 4, false);
        // Touching the picture's edge is allowed: x 48 with width 16 fits a picture 64 wide. An
        // empty rectangle is refused too.
        if (r[0] + r[2] > float(texture->width()) || r[1] + r[3] > th || r[2] <= 0.f ||
            r[3] <= 0.f) {
            throw ContentError(file, where, "rect", "the rectangle leaves the picture");
        }
        // Opposite borders are compared as pairs, left with right and bottom with top; they may
        // meet but not overlap.
        if (b[0] + b[2] > r[2] || b[1] + b[3] > r[3]) {
            throw ContentError(file, where, "border", "the borders are wider than the sprite");
        }
        if (atlas->m_sprites.count(name) != 0) {
            throw ContentError(file, where, "name", "the name '" + name + "' is used twice");
        }
        // Rows count from the top in the file; texture coordinates from the bottom.
        const Rect rect(r[0], th - r[1] - r[3], r[2], r[3]);
        atlas->m_sprites[name] =
            std::make_shared<Sprite>(name, texture, rect, Vector4(b[0], b[1], b[2], b[3]));
        // The map has no fixed order, so the names are also kept in a list.
        atlas->m_names.push_back(name);
    }
    return atlas;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::LoadResource(const std::string& path) {
    auto text = FileSystem::ReadAsset(path + ".json");
    // An absent file gives null without a log line, unlike an absent picture or bad content.
    if (!text) {
        return nullptr;
    }
    const std::string texturePath = TexturePath(*text, path);
    auto texture = Resources::Load<Texture2D>(texturePath);
    if (!texture) {
        Log::Error("sprite atlas '{}' has no picture at '{}'", path, texturePath);
        return nullptr;
    }
    // Sprites sit edge to edge: no wrapping and no mip levels that would blend neighbours.
    texture->SetWrapMode(TextureWrapMode::Clamp);
    texture->SetMipmaps(false);
    try {
        return Parse(*text, path, texture);
    } catch (const ContentError& e) {
        Log::Error("{}", e.what());
        return nullptr;
    }
}

}  // namespace Engine
