#pragma once

#include <memory>

#include "engine/render/Shader.h"

namespace Engine {

class Material;
class Texture2D;

/// The built-in looks of effects that name no material of their own: unlit, drawn after the
/// opaque world without writing depth, both sides, tinted by the vertex colours. Shared for
/// the whole process.
class EffectMaterials {
public:
    /// A soft round dot (particles), blended by alpha or added to what is behind it.
    static std::shared_ptr<Material> Particle(BlendMode blend);
    /// A band soft along both edges (trails).
    static std::shared_ptr<Material> Trail(BlendMode blend);
    /// 64 x 64 white; alpha falls from 1 at the centre to 0 at the rim.
    static std::shared_ptr<Texture2D> SoftDot();
    /// 8 x 64 white; alpha falls from 1 along the middle row to 0 at the top and bottom.
    static std::shared_ptr<Texture2D> SoftBand();
};

}  // namespace Engine
