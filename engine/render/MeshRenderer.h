#pragma once

#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace Engine {

class MeshFilter;

/// Draws the mesh of the `MeshFilter` on the same object: sub-mesh i with material i (a
/// sub-mesh without a material is not drawn).
class MeshRenderer : public Renderer {
public:
    /// Cached; refreshed when the transform's world pose or the mesh changes.
    Bounds bounds() const override;
    Bounds localBounds() const override;
    void CollectDraws(const CameraView& view, DrawList& out) const override;
    bool BatchableMesh(const Mesh*& mesh, const Material*& material) const override;

    static void Register();

private:
    const MeshFilter* filter() const;
    mutable Ref<MeshFilter> m_filter;
    // The world box and what it was computed from (transform version, mesh serial and
    // version; mesh serial 0 when there was no mesh).
    mutable Bounds m_bounds;
    mutable uint64_t m_boundsOf[3] = {};
    mutable bool m_hasBounds = false;
};

}  // namespace Engine
