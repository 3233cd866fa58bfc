/*
 * Generates two white textures in code, whose alpha alone carries the shape, and wraps them in
 * unlit materials for particles and trails. Each is built on first request and then shared, so a
 * change made through one returned pointer shows wherever it is used.
 */
#include "engine/anim/EffectMaterials.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"

namespace Engine {

namespace {

float Soft(float distance) {
    // 1 inside a third of the radius, easing to 0 at the rim.
    const float t = std::clamp((distance - 0.35f) / 0.65f, 0.f, 1.f);
    // The cubic is level at both ends, so no edge shows; distance 0.675 gives t = 0.5 and alpha
    // 0.5.
    return 1.f - t * t * (3.f - 2.f * t);
}

std::shared_ptr<Texture2D> MakeTexture(int width, int height, const char* name, bool dot) {
    auto t = std::make_shared<Texture2D>(width, height, TextureFormat::RGBA32, name);
    auto& px = t->pixels();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Maps texel centres to -1..1, symmetric about the middle: with 64 texels the
            // outermost lie at about -0.984 and 0.984.
            const float u = (float(x) + 0.5f) / float(width) * 2.f - 1.f;
            const float v = (float(y) + 0.5f) / float(height) * 2.f - 1.f;
            // A dot fades with distance from the centre, a band only with height. Corners of a dot
            // exceed 1, which Soft clamps to alpha 0.
            const float d = dot ? std::sqrt(u * u + v * v) : std::abs(v);
            uint8_t* p = &px[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(std::lround(Soft(d) * 255.f));
        }
    }
    t->SetWrapMode(TextureWrapMode::Clamp);
    t->Apply();
    return t;
}

std::shared_ptr<Material> MakeMaterial(const char* name, BlendMode blend,
                                       std::shared_ptr<Texture2D> texture) {
    auto m = std::make_shared<Material>(Shader::Unlit(), name);
    m->SetBlend(blend);
    m->SetCull(CullMode::Off);
    m->SetRenderQueue(3000);
    m->SetMainTexture(std::move(texture));
    return m;
}

}  // namespace

std::shared_ptr<Texture2D> EffectMaterials::SoftDot() {
    static const auto t = MakeTexture(64, 64, "Effects/SoftDot", true);
    return t;
}

std::shared_ptr<Texture2D> EffectMaterials::SoftBand() {
    static const auto t = MakeTexture(8, 64, "Effects/SoftBand", false);
    return t;
}

std::shared_ptr<Material> EffectMaterials::Particle(BlendMode blend) {
    static const auto alpha = MakeMaterial("Default-Particle", BlendMode::Alpha, SoftDot());
    static const auto additive =
        MakeMaterial("Default-Particle-Additive", BlendMode::Additive, SoftDot());
    // Blend modes other than Additive get the alpha material.
    return blend == BlendMode::Additive ? additive : alpha;
}

std::shared_ptr<Material> EffectMaterials::Trail(BlendMode blend) {
    static const auto alpha = MakeMaterial("Default-Trail", BlendMode::Alpha, SoftBand());
    static const auto additive =
        MakeMaterial("Default-Trail-Additive", BlendMode::Additive, SoftBand());
    return blend == BlendMode::Additive ? additive : alpha;
}

}  // namespace Engine
