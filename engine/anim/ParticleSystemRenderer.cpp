/*
 * Turns the live particles of the system on the same object into one tinted, camera-facing quad
 * instance each, and measures the world box around them. The box and the drawing find the system
 * through the same cached reference, carry locally simulated particles into the world with the
 * object's matrix, and use the same size factor, so they agree. Particles are read as they stand
 * and never changed here.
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

// The cached reference counts only while its system still sits on this object; otherwise the
// component is looked up again. The result can be null, so callers check it. The cache is mutable
// because const drawing code refreshes it.
const ParticleSystem* ParticleSystemRenderer::system() const {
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
    // A quad has a single size, so the largest axis wins, and the absolute value keeps mirrored
    // objects positive: a scale of (1, -3, 2) gives 3.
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
        // The first particle replaces the box instead of growing it. Otherwise the object's own
        // position would stay inside, even when world-space particles are far from it.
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
    // One set of camera axes serves all the quads, so they lie parallel to the view plane rather
    // than each turning toward the camera's position.
    const Vector3 right = view.rotation * Vectors::right;
    const Vector3 up = view.rotation * Vectors::up;
    const Vector3 forward = view.rotation * Vectors::forward;

    DrawItem item;
    item.mesh = &Quad();
    item.material = material.get();
    for (const Particle& p : s->particles()) {
        const Vector3 c = local ? Vector3(toWorld * Vector4(p.position, 1.f)) : p.position;
        const float size = s->ParticleSize(p) * scale;
        const float a = glm::radians(p.rotation);
        // At 90 degrees cs is 0 and sn is 1, so the quad's x axis becomes up and its y axis
        // becomes -right: a counter-clockwise turn on screen.
        const float cs = std::cos(a), sn = std::sin(a);
        // The quad's x and y across the view, turned by the particle's rotation; its -z
        // toward the camera.
        item.model[0] = Vector4((cs * right + sn * up) * size, 0.f);
        item.model[1] = Vector4((cs * up - sn * right) * size, 0.f);
        // Left unscaled, since the quad is flat and its corners all have z = 0.
        item.model[2] = Vector4(forward, 0.f);
        item.model[3] = Vector4(c, 1.f);
        // Through bytes, as vertex colours were.
        item.tint = Color32::From(s->ParticleColor(p)).ToColor();
        out.push_back(item);
    }
}

// Built on the first call and kept for the rest of the program, so draw items can hold its
// address.
const Mesh& ParticleSystemRenderer::Quad() {
    static const std::shared_ptr<Mesh> quad = [] {
        auto mesh = std::make_shared<Mesh>("Particle");
        const Vector3 n = Vectors::back;
        // Bottom left, bottom right, top right, top left: counter-clockwise on screen.
        mesh->SetData({{{-0.5f, -0.5f, 0.f}, n, {0.f, 0.f}, {}},
                       {{0.5f, -0.5f, 0.f}, n, {1.f, 0.f}, {}},
                       {{0.5f, 0.5f, 0.f}, n, {1.f, 1.f}, {}},
                       {{-0.5f, 0.5f, 0.f}, n, {0.f, 1.f}, {}}},
                      {0, 1, 2, 0, 2, 3});
        return mesh;
    }();
    return *quad;
}

void ParticleSystemRenderer::Register() {
    auto b =
        ComponentRegistry::Instance().Register<ParticleSystemRenderer>("ParticleSystemRenderer");
    AddRendererFields(b);
    // Matters only when no material is assigned, because an assigned one replaces the built-in
    // material chosen by this mode.
    b.Field("m_BlendMode", &ParticleSystemRenderer::m_BlendMode);
}

}  // namespace Engine
