#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace Engine {

class Material;

/// Base of everything drawn in the world: its materials, its world bounds and the draws it
/// adds for a camera. Enabled renderers on active objects are known to the renderer
/// subsystem from `OnEnable` to `OnDisable`.
///
/// Materials are shared (`sharedMaterial`: recolouring it recolours every user) until
/// `material()` is asked for, which gives this renderer its own copy on first use and that
/// same copy afterwards; the copy lives as long as the renderer (or whoever else holds it).
class Renderer : public Behaviour {
public:
    ~Renderer() override;

    /// The world-space box of what is drawn (works headless).
    virtual Bounds bounds() const;
    /// The same in the object's own space.
    virtual Bounds localBounds() const = 0;

    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return m_Materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    /// The first material, or null.
    std::shared_ptr<Material> sharedMaterial() const;
    /// Replaces the first material (adds one when there is none).
    void SetSharedMaterial(std::shared_ptr<Material> material);
    /// This renderer's own copy of the first material, made on first use; null without one.
    std::shared_ptr<Material> material();
    /// Own copies of every material.
    const std::vector<std::shared_ptr<Material>>& materials();

    /// Static geometry is merged with its neighbours that share its material into few draws;
    /// moving it later works but costs a rebuild of its batch.
    bool isStatic() const { return m_Static; }
    void SetStatic(bool on) { m_Static = on; }

    /// True when some camera drew it in the last rendered frame.
    bool isVisible() const;

    /// Adds the draws for one camera; called for renderers that passed that camera's culling.
    virtual void CollectDraws(const CameraView& view, DrawList& out) const = 0;
    /// A mesh and material pair that static batching may merge, or false.
    virtual bool BatchableMesh(const class Mesh*& mesh, const Material*& material) const;

    /// Every enabled renderer on an active object, in no particular order.
    static const std::vector<Renderer*>& All();

protected:
    void OnEnable() final;
    void OnDisable() final;
    /// Registers the fields every renderer has ("m_Materials", "m_Static") on `T`.
    template <class Builder>
    static void AddRendererFields(Builder& builder);

private:
    friend class RenderSubsystem;
    friend class StaticBatcher;
    bool OwnsMaterial(size_t slot) const;

    std::vector<std::shared_ptr<Material>> m_Materials;
    bool m_Static = false;

    std::vector<uint64_t> m_ownSerials;  // serials of the copies this renderer made
    int m_liveSlot = -1;
    uint64_t m_visibleFrame = 0;
    // Static batching: the frame this renderer was last merged, its batch, and what it was
    // merged as (world pose version, mesh serial and version, material serial and version,
    // layer).
    uint64_t m_batchedFrame = 0;
    std::weak_ptr<void> m_batch;
    uint64_t m_batchedAs[6] = {};
};

template <class Builder>
void Renderer::AddRendererFields(Builder& builder) {
    builder.Field("m_Materials", &Renderer::m_Materials).Field("m_Static", &Renderer::m_Static);
}

}  // namespace Engine
