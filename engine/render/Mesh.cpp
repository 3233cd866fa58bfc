/*
 * Holds triangle data together with its bounds and its identity. Both ways of filling a mesh check
 * the indices, settle the sub-meshes, recompute the bounds and then raise the version, while the
 * serial is taken once from a process-wide counter at construction. Loading tries the built-in
 * shapes first and glTF second.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/render/GltfLoader.h"
#include "engine/render/Primitives.h"

namespace Engine {

namespace {
// Atomic, so meshes built on different threads still get distinct serials.
std::atomic<uint64_t> g_nextSerial{1};

uint8_t ToByte(float v) {
    // Clamping first keeps the cast in range, and the added half rounds to nearest: 0.5 gives
    // 127.5 + 0.5 = 128.
    return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}
}  // namespace

Color32 Color32::From(const Color& c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

Mesh::Mesh(std::string name) : m_name(std::move(name)), m_serial(g_nextSerial++) {}

// The copy takes a fresh serial and its version starts again at 1, so a cache keyed by serial
// treats it as a separate mesh.
Mesh::Mesh(const Mesh& other)
    : m_name(other.m_name),
      m_vertices(other.m_vertices),
      m_indices(other.m_indices),
      m_subMeshes(other.m_subMeshes),
      m_bounds(other.m_bounds),
      m_serial(g_nextSerial++) {}

void Mesh::SetData(std::vector<Vertex> vertices, std::vector<uint32_t> indices,
                   std::vector<SubMesh> subMeshes) {
    const size_t n = vertices.size();
    ENGINE_ASSERT(std::all_of(indices.begin(), indices.end(), [n](uint32_t i) { return i < n; }),
                  "mesh '{}' has an index past its {} vertices", m_name, n);
    if (subMeshes.empty() && !indices.empty()) {
        subMeshes.push_back({0, static_cast<uint32_t>(indices.size())});
    }
    for (const SubMesh& s : subMeshes) {
        // Widened to size_t before adding, so on 64-bit targets a large start plus count cannot
        // wrap round and pass the check.
        ENGINE_ASSERT(size_t(s.indexStart) + s.indexCount <= indices.size(),
                      "sub-mesh of '{}' goes past the index list", m_name);
    }
    m_vertices = std::move(vertices);
    m_indices = std::move(indices);
    m_subMeshes = std::move(subMeshes);
    // A mesh without vertices keeps these default bounds.
    m_bounds = Bounds();
    if (!m_vertices.empty()) {
        Vector3 mn = m_vertices[0].position, mx = mn;
        for (const Vertex& v : m_vertices) {
            mn = glm::min(mn, v.position);
            mx = glm::max(mx, v.position);
        }
        m_bounds.SetMinMax(mn, mx);
    }
    ++m_version;
}

// The spans must not view this mesh's own vectors, because assign may not read from the container
// it overwrites.
void Mesh::UpdateData(std::span<const Vertex> vertices, std::span<const uint32_t> indices) {
    const size_t n = vertices.size();
    ENGINE_ASSERT(std::all_of(indices.begin(), indices.end(), [n](uint32_t i) { return i < n; }),
                  "mesh '{}' has an index past its {} vertices", m_name, n);
    m_vertices.assign(vertices.begin(), vertices.end());
    m_indices.assign(indices.begin(), indices.end());
    m_subMeshes.clear();
    if (!m_indices.empty()) {
        m_subMeshes.push_back({0, static_cast<uint32_t>(m_indices.size())});
    }
    m_bounds = Bounds();
    if (!m_vertices.empty()) {
        Vector3 mn = m_vertices[0].position, mx = mn;
        for (const Vertex& v : m_vertices) {
            mn = glm::min(mn, v.position);
            mx = glm::max(mx, v.position);
        }
        m_bounds.SetMinMax(mn, mx);
    }
    ++m_version;
}

void Mesh::Clear() {
    // Goes through SetData so that the version rises too; name and serial stay.
    SetData({}, {}, {});
}

size_t Mesh::triangleCount(size_t subMesh) const {
    return subMesh < m_subMeshes.size() ? m_subMeshes[subMesh].indexCount / 3 : 0;
}

std::shared_ptr<Mesh> Mesh::LoadResource(const std::string& path) {
    if (auto type = PrimitiveFromPath(path)) {
        return BuildPrimitiveMesh(*type);
    }
    return LoadGltfMesh(path);
}

void OrientTrianglesToNormals(std::vector<Vertex>& vertices, std::vector<uint32_t>& indices) {
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vertex& a = vertices[indices[i]];
        const Vertex& b = vertices[indices[i + 1]];
        const Vertex& c = vertices[indices[i + 2]];
        const Vector3 geometric = glm::cross(b.position - a.position, c.position - a.position);
        // The unnormalised sum is enough, since only the sign of the dot product matters. Corners
        // (0,0,0), (0,0,1), (1,0,0) with normals up give a cross product of (0,1,0) and a positive
        // dot, so b and c are swapped. A triangle with no area gives 0 and is left alone.
        const Vector3 wanted = a.normal + b.normal + c.normal;
        // Front faces have cross(b - a, c - a) against the normal in these left-handed axes.
        if (glm::dot(geometric, wanted) > 0.f) {
            std::swap(indices[i + 1], indices[i + 2]);
        }
    }
}

}  // namespace Engine
