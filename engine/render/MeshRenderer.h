#pragma once

#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace Engine {

class MeshFilter;

/// Draws the mesh of the `MeshFilter` on the same object: sub-mesh i with material i (a
/// sub-mesh without a material is not drawn).
class MeshRenderer : public Renderer {
public:
    Bounds localBounds() const override;
    void CollectDraws(const CameraView& view, DrawList& out) const override;
    bool BatchableMesh(const Mesh*& mesh, const Material*& material) const override;

    static void Register();

private:
    const MeshFilter* filter() const;
    mutable Ref<MeshFilter> m_filter;
};

}  // namespace Engine
