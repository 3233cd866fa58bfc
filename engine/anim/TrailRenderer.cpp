/*
 * Records where an object has been as timed world positions and builds a camera-facing ribbon
 * through them. The per-frame advance expires old points and lays new ones; drawing only reads
 * them and adds the object's present position as a head. Both rely on the points being ordered
 * oldest first. Waking puts a trail on a shared list and destruction takes it off.
 */
#include "engine/anim/TrailRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimContent.h"
#include "engine/anim/EffectBudget.h"
#include "engine/anim/EffectMaterials.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/LiveList.h"
#include "engine/render/Material.h"

namespace Engine {

namespace {
LiveList<TrailRenderer>& Woken() {
    static LiveList<TrailRenderer> list;
    return list;
}
}  // namespace

// Leaves the list before the object is gone, so that the list holds no dangling pointer. A trail
// that never woke still has slot -1 here.
TrailRenderer::~TrailRenderer() {
    Woken().Remove(m_slot);
}

const std::vector<TrailRenderer*>& TrailRenderer::All() {
    return Woken().items();
}

void TrailRenderer::Awake() {
    // Renderers keep their enabling hooks to themselves, so a trail stays on this list from
    // its first activation to its end, and the animation phase skips it while it is hidden.
    Woken().Add(this, m_slot);
}

void TrailRenderer::Clear() {
    m_points.clear();
}

void TrailRenderer::Advance() {
    const int64_t frame = Time::frameCount();
    // A gap in frame numbers shows that the trail was skipped: 10 then 11 carries on, 10 then 13
    // clears. The initial -1 means it has not advanced yet.
    if (m_lastFrame >= 0 && frame - m_lastFrame > 1) {
        Clear();
    }
    m_lastFrame = frame;
    const double now = Time::time();
    // A smaller budget keeps the points a shorter time; none at all lays nothing.
    const float share = EffectBudget::trailShare();
    // With m_Time 5 and a share of 0.5, points last 2.5 seconds.
    const double life = double(m_Time) * double(share);
    // Times only grow along the list, so the first point young enough ends the expired run. If
    // there is none, the search returns the end and the whole list is erased.
    const auto expired = std::find_if(m_points.begin(), m_points.end(),
                                      [&](const Point& p) { return now - p.time <= life; });
    m_points.erase(m_points.begin(), expired);
    if (m_Emitting && share > 0.f) {
        const Vector3 position = transform()->position();
        // At most one point is laid per call, however far the object moved. A resting object whose
        // points have all expired lays one again, but a single point draws nothing.
        if (m_points.empty() ||
            glm::distance(m_points.back().position, position) >= m_MinVertexDistance) {
            m_points.push_back({position, now});
        }
    }
}

Bounds TrailRenderer::bounds() const {
    const Vector3 head = transform()->position();
    Bounds box(head, Vector3(0.f));
    for (const Point& p : m_points) {
        box.Encapsulate(p.position);
    }
    // The ribbon turns with the camera, so half its greater width is added on every axis.
    const float reach = std::max(m_StartWidth, m_EndWidth) * 0.5f;
    if (!m_points.empty()) {
        box.extents += Vector3(reach);
    }
    return box;
}

Bounds TrailRenderer::localBounds() const {
    return Bounds::Transformed(bounds(), transform()->worldToLocalMatrix());
}

void TrailRenderer::CollectDraws(const CameraView& view, DrawList& out) const {
    const Vector3 head = transform()->position();
    const size_t laid = m_points.size();
    // The small threshold avoids a segment of no length when the last point was laid right where
    // the object is.
    const bool withHead =
        m_Emitting && laid > 0 && glm::distance(m_points.back().position, head) > 1e-5f;
    const size_t n = laid + (withHead ? 1 : 0);
    if (n < 2) {
        return;
    }
    std::shared_ptr<Material> material = sharedMaterial();
    if (!material) {
        material = EffectMaterials::Trail(m_BlendMode);
    }
    const double now = Time::time();
    auto at = [&](size_t i) { return i < laid ? m_points[i].position : head; };

    m_vertices.clear();
    m_indices.clear();
    // Kept from point to point: where the ribbon runs straight at the camera or does not move, the
    // cross product vanishes and the previous side is reused. World up serves until a first one is
    // found.
    Vector3 side{0.f, 1.f, 0.f};
    for (size_t i = 0; i < n; ++i) {
        const Vector3 p = at(i);
        // Taken between the two neighbours, which smooths corners; the end points use their only
        // neighbour.
        const Vector3 tangent = at(std::min(i + 1, n - 1)) - at(i == 0 ? 0 : i - 1);
        Vector3 toCamera = view.position - p;
        const float toCameraLength = glm::length(toCamera);
        toCamera = toCameraLength > 1e-6f ? toCamera / toCameraLength
                                          : -(view.rotation * Vectors::forward);
        const Vector3 across = glm::cross(tangent, toCamera);
        if (glm::length(across) > 1e-6f) {
            side = glm::normalize(across);
        }
        // 0 at the object, 1 at a point about to expire.
        const float age =
            i < laid ? float(std::clamp((now - m_points[i].time) / double(std::max(m_Time, 1e-6f)),
                                        0.0, 1.0))
                     : 0.f;
        // With widths 1 and 0 and m_Time 5, a point laid 2 seconds ago has age 0.4, width 0.6 and
        // half-width 0.3.
        const float half = glm::mix(m_StartWidth, m_EndWidth, age) * 0.5f;
        const Color32 color = Color32::From(glm::mix(m_StartColor, m_EndColor, age));
        // Texture u follows the point's index, not distance, from 0 at the oldest to 1 at the
        // newest. At least two points are certain here, so the divisor is not zero.
        const float u = float(i) / float(n - 1);
        m_vertices.push_back({p - side * half, toCamera, {u, 0.f}, color});
        m_vertices.push_back({p + side * half, toCamera, {u, 1.f}, color});
        if (i + 1 < n) {
            // Each point adds two vertices, so segment 1 starts at vertex 2 and gets indices 2, 3,
            // 5, 2, 5, 4.
            const auto b = uint32_t(2 * i);
            for (uint32_t k : {0u, 1u, 3u, 0u, 3u, 2u}) {
                m_indices.push_back(b + k);
            }
        }
    }
    OrientTrianglesToNormals(m_vertices, m_indices);
    m_mesh->UpdateData(m_vertices, m_indices);
    // The vertices are already in world space, so no model matrix is set.
    DrawItem item;
    item.mesh = m_mesh.get();
    item.material = material.get();
    out.push_back(item);
}

void TrailRenderer::Register() {
    auto b = ComponentRegistry::Instance().Register<TrailRenderer>("TrailRenderer");
    AddRendererFields(b);
    b.Field("m_Time", &TrailRenderer::m_Time)
        .Field("m_MinVertexDistance", &TrailRenderer::m_MinVertexDistance)
        .Field("m_StartWidth", &TrailRenderer::m_StartWidth)
        .Field("m_EndWidth", &TrailRenderer::m_EndWidth)
        .Field("m_StartColor", &TrailRenderer::m_StartColor)
        .Field("m_EndColor", &TrailRenderer::m_EndColor)
        .Field("m_Emitting", &TrailRenderer::m_Emitting)
        .Field("m_BlendMode", &TrailRenderer::m_BlendMode);
}

}  // namespace Engine
