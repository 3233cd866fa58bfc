#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

/// A colour as four bytes, red first (the layout vertex colours and images use).
struct Color32 {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    static Color32 From(const Color& c);
    Color ToColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
    friend bool operator==(const Color32&, const Color32&) = default;
};

/// One vertex as every shader reads it.
struct Vertex {
    Vector3 position{0.f};
    Vector3 normal{0.f, 1.f, 0.f};
    Vector2 uv{0.f};
    Color32 color;
    /// Light added on lit shaders, as a material's `_EmissionColor` (static batches keep their
    /// members' there).
    Color32 emission{0, 0, 0, 0};
};

/// A range of a mesh's index list drawn with one material.
struct SubMesh {
    uint32_t indexStart = 0;
    uint32_t indexCount = 0;
};

/// Triangles in the object's own space: x right, y up, z forward (left-handed). A triangle
/// faces the side from which its corners appear counter-clockwise on screen, which in these
/// axes is the side opposite to cross(b - a, c - a). Shared through `std::shared_ptr`; the
/// back end keeps its copy by `serial()` and uploads again when `version()` changes.
class Mesh {
public:
    explicit Mesh(std::string name = "Mesh");
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;

    const std::string& name() const { return m_name; }

    const std::vector<Vertex>& vertices() const { return m_vertices; }
    const std::vector<uint32_t>& indices() const { return m_indices; }
    const std::vector<SubMesh>& subMeshes() const { return m_subMeshes; }
    /// Replaces the whole mesh. With no sub-meshes given, one covers every index. Indices out
    /// of range are a programmer error. Recomputes the bounds.
    void SetData(std::vector<Vertex> vertices, std::vector<uint32_t> indices,
                 std::vector<SubMesh> subMeshes = {});
    /// Replaces the whole mesh with copies of `vertices` and `indices` (one sub-mesh over
    /// every index), reusing the mesh's own storage: a mesh rebuilt every frame (particles,
    /// trails) allocates nothing once its storage has grown to fit.
    void UpdateData(std::span<const Vertex> vertices, std::span<const uint32_t> indices);
    void Clear();

    /// The box of every vertex, in the mesh's space.
    const Bounds& bounds() const { return m_bounds; }
    size_t triangleCount() const { return m_indices.size() / 3; }
    size_t triangleCount(size_t subMesh) const;

    /// Unique among all meshes of the process, never reused.
    uint64_t serial() const { return m_serial; }
    /// Bumped by every change of the data.
    uint64_t version() const { return m_version; }

    /// A built-in shape ("Primitives/Box", "Primitives/Sphere", "Primitives/Capsule",
    /// "Primitives/Cylinder", "Primitives/Plane", "Primitives/Quad"), or a glTF model read
    /// from "<path>.glb" or "<path>.gltf". Null when there is nothing readable (a broken model
    /// is logged).
    static std::shared_ptr<Mesh> LoadResource(const std::string& path);

private:
    std::string m_name;
    std::vector<Vertex> m_vertices;
    std::vector<uint32_t> m_indices;
    std::vector<SubMesh> m_subMeshes;
    Bounds m_bounds;
    uint64_t m_serial;
    uint64_t m_version = 1;
};

/// Flips every triangle whose winding disagrees with its vertices' normals, so that the
/// triangles face where their normals point (used by generated shapes and imports).
void OrientTrianglesToNormals(std::vector<Vertex>& vertices, std::vector<uint32_t>& indices);

}  // namespace Engine
