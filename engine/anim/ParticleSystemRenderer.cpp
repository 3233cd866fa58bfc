/*
 * Draws the particles of the system on the same object as camera-facing quads in one mesh, rebuilt
 * for each call of CollectDraws. The system is looked up once and kept while it stays on this
 * object. Bounds and quads place particles the same way: local ones go through the object's matrix
 * and scale, world ones are used as they are.
 */
#include "engine/anim/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimContent.h"
#include "engine/anim/EffectMaterials.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"

namespace Engine {

const ParticleSystem* ParticleSystemRenderer::system() const {
    // The kept reference is used only while it still resolves to a system on this very object;
    // otherwise a new search is made, which may give null.
    if (ParticleSystem* s = m_system.Get(); s != nullptr && s->gameObject() == gameObject()) {
        return s;
    }
    m_system = Ref<ParticleSystem>(GetComponent<ParticleSystem>());
    return m_system.Get();
}

float ParticleSystemRenderer::SizeScale() const {
    const ParticleSystem* s = system();
    if (s == nullptr || s->simulationSpace() == ParticleSimulationSpace::World) {
        return 1.f;
    }
    // A quad has one size, so the largest axis stands for the scale, and a mirrored axis counts as
    // positive: a scale of (1, -3, 2) gives 3.
    const Vector3 scale = glm::abs(transform()->lossyScale());
    return std::max({scale.x, scale.y, scale.z});
}

Bounds ParticleSystemRenderer::bounds() const {
    const ParticleSystem* s = system();
    Bounds box(transform()->position(), Vector3(0.f));
    if (s == nullptr || s->particleCount() == 0) {
        return box;
    }
    const bool local = s->simulationSpace() == ParticleSimulationSpace::Local;
    const Matrix4x4& toWorld = transform()->localToWorldMatrix();
    const float scale = SizeScale();
    bool first = true;
    for (const Particle& p : s->particles()) {
        const Vector3 c = local ? Vector3(toWorld * Vector4(p.position, 1.f)) : p.position;
        // Half the diagonal, so a turned quad stays inside.
        const Vector3 reach(s->ParticleSize(p) * scale * 0.7072f);
        // The first particle replaces the starting box at the emitter. Growing that box instead
        // would stretch it back to the emitter even when world particles have drifted far away.
        if (first) {
            box.SetMinMax(c - reach, c + reach);
            first = false;
        } else {
            box.Encapsulate(c - reach);
            box.Encapsulate(c + reach);
        }
    }
    return box;
}

Bounds ParticleSystemRenderer::localBounds() const {
    return Bounds::Transformed(bounds(), transform()->worldToLocalMatrix());
}

void ParticleSystemRenderer::CollectDraws(const CameraView& view, DrawList& out) const {
    const ParticleSystem* s = system();
    if (s == nullptr || s->particleCount() == 0) {
        return;
    }
    std::shared_ptr<Material> material = sharedMaterial();
    if (!material) {
        material = EffectMaterials::Particle(m_BlendMode);
    }
    const bool local = s->simulationSpace() == ParticleSimulationSpace::Local;
    const Matrix4x4& toWorld = transform()->localToWorldMatrix();
    const float scale = SizeScale();
    const Vector3 right = view.rotation * Vectors::right;
    const Vector3 up = view.rotation * Vectors::up;
    const Vector3 normal = view.rotation * Vectors::back;

    // The buffers are kept between calls, so without emptying them the quads of the previous call
    // would be drawn again.
    m_vertices.clear();
    m_indices.clear();
    for (const Particle& p : s->particles()) {
        const Vector3 c = local ? Vector3(toWorld * Vector4(p.position, 1.f)) : p.position;
        const float half = s->ParticleSize(p) * scale * 0.5f;
        const float a = glm::radians(p.rotation);
        const float cs = std::cos(a), sn = std::sin(a);
        // Turns the camera's axes by the rotation within the screen plane. At 90 degrees `r`
        // points up and `u` points left, a counter-clockwise turn.
        const Vector3 r = (cs * right + sn * up) * half;
        const Vector3 u = (cs * up - sn * right) * half;
        const Color32 color = Color32::From(s->ParticleColor(p));
        // Index of this quad's first corner: the third particle starts at 8 and its triangles are
        // 8, 9, 10 and 8, 10, 11.
        const auto base = uint32_t(m_vertices.size());
        // Bottom left, bottom right, top right, top left: counter-clockwise on screen.
        m_vertices.push_back({c - r - u, normal, {0.f, 0.f}, color});
        m_vertices.push_back({c + r - u, normal, {1.f, 0.f}, color});
        m_vertices.push_back({c + r + u, normal, {1.f, 1.f}, color});
        m_vertices.push_back({c - r + u, normal, {0.f, 1.f}, color});
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
            m_indices.push_back(base + i);
        }
    }
    m_mesh->UpdateData(m_vertices, m_indices);
    DrawItem item;
    item.mesh = m_mesh.get();
    item.material = material.get();
    out.push_back(item);
}

void ParticleSystemRenderer::Register() {
    auto b =
        ComponentRegistry::Instance().Register<ParticleSystemRenderer>("ParticleSystemRenderer");
    AddRendererFields(b);
    b.Field("m_BlendMode", &ParticleSystemRenderer::m_BlendMode);
}

}  // namespace Engine
