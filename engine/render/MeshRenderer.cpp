/*
 * Turns the mesh held by the object's `MeshFilter` into draw items, a world box and a static
 * batching candidate. `filter()` finds that component and caches it; the other const methods start
 * from it and treat a missing filter or mesh as nothing to draw.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

namespace Engine {

const MeshFilter* MeshRenderer::filter() const {
    // The cached filter is used only while it sits on this same object; otherwise the lookup runs
    // again, which with no filter means on each call.
    if (MeshFilter* f = m_filter.Get(); f != nullptr && f->gameObject() == gameObject()) {
        return f;
    }
    m_filter = Ref<MeshFilter>(GetComponent<MeshFilter>());
    return m_filter.Get();
}

Bounds MeshRenderer::localBounds() const {
    const MeshFilter* f = filter();
    return f && f->sharedMesh() ? f->sharedMesh()->bounds() : Bounds();
}

Bounds MeshRenderer::bounds() const {
    const MeshFilter* f = filter();
    const Mesh* mesh = f ? f->sharedMesh().get() : nullptr;
    const uint64_t of[3] = {transform()->changeVersion(), mesh ? mesh->serial() : 0,
                            mesh ? mesh->version() : 0};
    // The flag covers the first call: a key of {0, 0, 0} would equal the zeroed `m_boundsOf` and
    // return a box that was never computed.
    if (!m_hasBounds || !std::equal(std::begin(of), std::end(of), std::begin(m_boundsOf))) {
        m_bounds = Bounds::Transformed(mesh ? mesh->bounds() : Bounds(),
                                       transform()->localToWorldMatrix());
        std::copy(std::begin(of), std::end(of), std::begin(m_boundsOf));
        m_hasBounds = true;
    }
    return m_bounds;
}

void MeshRenderer::CollectDraws(const CameraView&, DrawList& out) const {
    const MeshFilter* f = filter();
    if (f == nullptr || !f->sharedMesh()) {
        return;
    }
    const Mesh& mesh = *f->sharedMesh();
    const auto& materials = sharedMaterials();
    const Matrix4x4& model = transform()->localToWorldMatrix();
    // Materials {A, null, B} on three sub-meshes give items 0 and 2. Items hold raw pointers, so
    // the mesh and materials must outlive the list.
    for (size_t i = 0; i < mesh.subMeshes().size() && i < materials.size(); ++i) {
        if (materials[i]) {
            DrawItem item;
            item.mesh = &mesh;
            item.subMesh = static_cast<uint32_t>(i);
            item.material = materials[i].get();
            item.model = model;
            out.push_back(item);
        }
    }
}

bool MeshRenderer::BatchableMesh(const Mesh*& mesh, const Material*& material) const {
    const MeshFilter* f = filter();
    const auto& materials = sharedMaterials();
    // On false the outputs stay untouched. Materials past the first are ignored.
    if (f == nullptr || !f->sharedMesh() || f->sharedMesh()->subMeshes().size() != 1 ||
        materials.empty() || !materials[0]) {
        return false;
    }
    mesh = f->sharedMesh().get();
    material = materials[0].get();
    return true;
}

void MeshRenderer::Register() {
    auto b = ComponentRegistry::Instance().Register<MeshRenderer>("MeshRenderer");
    AddRendererFields(b);
}

}  // namespace Engine
