#include "engine/render/BlobShadow.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/render/LiveList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"

namespace Engine {

namespace {
LiveList<BlobShadow>& Live() {
    static LiveList<BlobShadow> list;
    return list;
}
// Just above the ground, so the disc does not fight the floor for depth.
constexpr float kLift = 0.02f;

const std::shared_ptr<Mesh>& Disc() {
    // Draw items keep a bare mesh pointer, so this static reference is what keeps the quad alive.
    static const std::shared_ptr<Mesh> quad = BuildPrimitiveMesh(PrimitiveType::Quad);
    return quad;
}
}  // namespace

BlobShadow::~BlobShadow() {
    // The list stores raw pointers, so an instance has to leave it before its memory goes.
    Live().Remove(m_liveSlot);
}

void BlobShadow::OnEnable() {
    Live().Add(this, m_liveSlot);
}

void BlobShadow::OnDisable() {
    Live().Remove(m_liveSlot);
}

const std::vector<BlobShadow*>& BlobShadow::All() {
    return Live().items();
}

std::shared_ptr<Material> BlobShadow::DefaultMaterial() {
    static const std::shared_ptr<Material> m =
        std::make_shared<Material>(Shader::BlobShadow(), "Default-BlobShadow");
    return m;
}

std::shared_ptr<Material> BlobShadow::sharedMaterial() const {
    return m_Material ? m_Material : DefaultMaterial();
}

Matrix4x4 BlobShadow::Model() const {
    const Transform* t = transform();
    const Vector3 p = t->position();
    const Vector3 s = t->lossyScale();
    // Height scale is ignored and the larger horizontal axis wins: size 2 with scale (1, 5, -3)
    // gives a quad 6 units across, and the sign of the scale cannot mirror it.
    const float d = m_Size * std::max(std::abs(s.x), std::abs(s.z));
    // The quad faces -z; a quarter turn about x lays it face up.
    return glm::translate(Matrix4x4(1.f), Vector3(p.x, m_GroundHeight + kLift, p.z)) *
           glm::mat4_cast(AngleAxis(90.f, Vectors::right)) * glm::scale(Matrix4x4(1.f), Vector3(d));
}

Bounds BlobShadow::bounds() const {
    return Bounds::Transformed(Disc()->bounds(), Model());
}

namespace {
bool s_drawn = true;
}  // namespace

void BlobShadow::SetDrawn(bool drawn) {
    s_drawn = drawn;
}

bool BlobShadow::drawn() {
    return s_drawn;
}

void BlobShadow::CollectDraws(DrawList& out) const {
    if (!s_drawn) {
        return;
    }
    DrawItem item;
    item.mesh = Disc().get();
    item.material = m_Material ? m_Material.get() : DefaultMaterial().get();
    item.model = Model();
    out.push_back(item);
}

void BlobShadow::Register() {
    ComponentRegistry::Instance()
        .Register<BlobShadow>("BlobShadow")
        .Field("m_Size", &BlobShadow::m_Size)
        .Field("m_GroundHeight", &BlobShadow::m_GroundHeight)
        .Field("m_Material", &BlobShadow::m_Material);
}

}  // namespace Engine
