#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

namespace Engine {

class ParticleSystem;

/// Draws the particles of the `ParticleSystem` on the same object as quads that face the
/// camera, each turned by its particle's rotation and tinted by its colour: one instance of a
/// shared unit quad per particle, so the particles of every system with the same material
/// that are drawn one after the other share a call. Uses its first material, or the built-in
/// soft dot blended as `m_BlendMode` says ("Alpha" or "Additive"). Its bounds hold every
/// particle.
class ParticleSystemRenderer : public Renderer {
public:
    BlendMode blendMode() const { return m_BlendMode; }
    void SetBlendMode(BlendMode mode) { m_BlendMode = mode; }

    /// The world box of the particles as drawn (the object's position when there are none).
    Bounds bounds() const override;
    Bounds localBounds() const override;
    void CollectDraws(const CameraView& view, DrawList& out) const override;
    /// The unit quad every particle is an instance of: corners at ±0.5 in x and y, facing -z.
    static const Mesh& Quad();

    /// Registers "ParticleSystemRenderer" with content.
    static void Register();

private:
    const ParticleSystem* system() const;
    /// The factor sizes are drawn at: the object's largest scale when simulated locally.
    float SizeScale() const;

    BlendMode m_BlendMode = BlendMode::Alpha;

    mutable Ref<ParticleSystem> m_system;
};

}  // namespace Engine
