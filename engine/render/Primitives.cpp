/*
 * Builds the six built-in shapes in code and hands them out as meshes, paths or ready-made
 * objects. `BuildPrimitiveMesh` passes an empty `Builder` to one Add function, which appends
 * vertices and indices, and `Finish` settles the winding and moves both lists into a new mesh.
 * `CreatePrimitive` instead takes the shared mesh through `PrimitiveMesh` and the resource cache,
 * under the path that `PrimitivePath` makes.
 */
#include "engine/render/Primitives.h"

#include <array>
#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace Engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Collects one shape. The Add functions need not care about winding, since `Finish` turns the
// triangles to match the normals, so those normals must point outward.
struct Builder {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

    uint32_t Add(Vector3 p, Vector3 n, Vector2 uv) {
        vertices.push_back({p, n, uv, {}});
        return static_cast<uint32_t>(vertices.size() - 1);
    }
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        // Corners go around the edge, and both triangles share the diagonal a-c: 0, 1, 2, 3 gives
        // 0, 1, 2 and 0, 2, 3.
        indices.insert(indices.end(), {a, b, c, a, c, d});
    }
    std::shared_ptr<Mesh> Finish(const std::string& name) {
        OrientTrianglesToNormals(vertices, indices);
        auto mesh = std::make_shared<Mesh>(name);
        // The lists are moved out, so a builder makes one mesh.
        mesh->SetData(std::move(vertices), std::move(indices));
        return mesh;
    }
};

void AddBox(Builder& b) {
    // Each face: its normal and two axes spanning it.
    const std::array<std::array<Vector3, 3>, 6> faces{{
        {{Vectors::right, Vectors::forward, Vectors::up}},
        {{Vectors::left, Vectors::back, Vectors::up}},
        {{Vectors::up, Vectors::right, Vectors::forward}},
        {{Vectors::down, Vectors::right, Vectors::back}},
        {{Vectors::forward, Vectors::left, Vectors::up}},
        {{Vectors::back, Vectors::right, Vectors::up}},
    }};
    // Faces share no vertices, because a corner needs a different normal on each face: 6 faces
    // give 24 vertices and 36 indices. The right face starts at (0.5, -0.5, -0.5).
    for (const auto& f : faces) {
        const Vector3 n = f[0], u = f[1], v = f[2];
        const Vector3 c = n * 0.5f;
        const uint32_t i0 = b.Add(c - u * 0.5f - v * 0.5f, n, {0, 0});
        const uint32_t i1 = b.Add(c + u * 0.5f - v * 0.5f, n, {1, 0});
        const uint32_t i2 = b.Add(c + u * 0.5f + v * 0.5f, n, {1, 1});
        const uint32_t i3 = b.Add(c - u * 0.5f + v * 0.5f, n, {0, 1});
        b.Quad(i0, i1, i2, i3);
    }
}

/// A ring-and-segment sphere of `radius` whose upper half is raised by `halfGap` and lower
/// half lowered by it (a capsule when the gap is non-zero).
void AddRoundBody(Builder& b, float radius, float halfGap, int segments, int rings) {
    const float totalHeight = 2.f * (radius + halfGap);
    const uint32_t start = static_cast<uint32_t>(b.vertices.size());
    // Rings from the top pole to the bottom one; the equator is doubled for a capsule so the
    // straight part between the halves has its own vertices.
    std::vector<std::pair<float, float>> rows;  // (polar angle, y offset)
    // 12 rings give 13 rows for a sphere and 14 for a capsule. The doubling needs an even `rings`,
    // since only then does a row fall on the equator.
    for (int r = 0; r <= rings; ++r) {
        const float theta = kPi * float(r) / float(rings);
        const bool upper = r * 2 <= rings;
        rows.emplace_back(theta, upper ? halfGap : -halfGap);
        if (halfGap > 0.f && r * 2 == rings) {
            rows.emplace_back(theta, -halfGap);
        }
    }
    for (const auto& [theta, yOffset] : rows) {
        // The last column repeats the first position with u = 1 instead of 0, so the texture does
        // not run backwards across the seam.
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2.f * kPi * float(s) / float(segments);
            const Vector3 n{std::sin(theta) * std::cos(phi), std::cos(theta),
                            std::sin(theta) * std::sin(phi)};
            const Vector3 p = n * radius + Vector3(0.f, yOffset, 0.f);
            // v follows height: a capsule 2 tall has its upper equator row at y = 0.5, which gets
            // (0.5 + 1) / 2 = 0.75.
            b.Add(p, n, {float(s) / float(segments), (p.y + totalHeight * 0.5f) / totalHeight});
        }
    }
    const uint32_t stride = uint32_t(segments + 1);
    // Joins each row to the next; the doubled equator pair becomes the capsule's straight wall. A
    // pole's row lies on one point, so one triangle of each quad there has practically no area.
    for (uint32_t r = 0; r + 1 < rows.size(); ++r) {
        for (uint32_t s = 0; s < uint32_t(segments); ++s) {
            const uint32_t a = start + r * stride + s;
            const uint32_t c = a + stride;
            b.Quad(a, a + 1, c + 1, c);
        }
    }
}

void AddCylinder(Builder& b, int segments) {
    // `h` is half the height: the sides run from y = -1 to 1.
    const float r = 0.5f, h = 1.f;
    const uint32_t side = static_cast<uint32_t>(b.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        const float phi = 2.f * kPi * float(s) / float(segments);
        const Vector3 n{std::cos(phi), 0.f, std::sin(phi)};
        const float u = float(s) / float(segments);
        b.Add(n * r + Vector3(0, h, 0), n, {u, 1});
        b.Add(n * r - Vector3(0, h, 0), n, {u, 0});
    }
    // Side vertices come in top and bottom pairs, so column s starts at `side + 2 * s`.
    for (uint32_t s = 0; s < uint32_t(segments); ++s) {
        const uint32_t a = side + s * 2;
        b.Quad(a, a + 2, a + 3, a + 1);
    }
    // Caps need their own vertices because their normals point along y. Each is a fan whose rim
    // starts at `centre + 1`; the repeated last rim point closes the circle without wrapping the
    // index.
    for (const float y : {h, -h}) {
        const Vector3 n{0.f, y > 0 ? 1.f : -1.f, 0.f};
        const uint32_t centre = b.Add({0, y, 0}, n, {0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2.f * kPi * float(s) / float(segments);
            b.Add({std::cos(phi) * r, y, std::sin(phi) * r}, n,
                  {0.5f + std::cos(phi) * 0.5f, 0.5f + std::sin(phi) * 0.5f});
        }
        for (uint32_t s = 0; s < uint32_t(segments); ++s) {
            b.indices.insert(b.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
        }
    }
}

void AddFlat(Builder& b, Vector3 normal, Vector3 u, Vector3 v, float size) {
    // A size of 10 puts the edges 5 either side of the origin.
    const float h = size * 0.5f;
    const uint32_t i0 = b.Add(-u * h - v * h, normal, {0, 0});
    const uint32_t i1 = b.Add(u * h - v * h, normal, {1, 0});
    const uint32_t i2 = b.Add(u * h + v * h, normal, {1, 1});
    const uint32_t i3 = b.Add(-u * h + v * h, normal, {0, 1});
    b.Quad(i0, i1, i2, i3);
}

// Indexed by the enum's value, so the order must match `PrimitiveType`.
constexpr std::array<const char*, 6> kNames{"Box",      "Sphere", "Capsule",
                                            "Cylinder", "Plane",  "Quad"};

}  // namespace

std::string PrimitivePath(PrimitiveType type) {
    return std::string("Primitives/") + kNames[size_t(type)];
}

std::optional<PrimitiveType> PrimitiveFromPath(const std::string& path) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (path == PrimitivePath(PrimitiveType(i))) {
            return PrimitiveType(i);
        }
    }
    return std::nullopt;
}

std::shared_ptr<Mesh> BuildPrimitiveMesh(PrimitiveType type) {
    Builder b;
    switch (type) {
        case PrimitiveType::Box:
            AddBox(b);
            break;
        // Round shapes are most of a frame's triangles (trees, heroes, followers, creatures):
        // 16 x 12 keeps their outline smooth at phone sizes for about half the triangles of
        // 24 x 16, which software and mobile GPUs pay for.
        case PrimitiveType::Sphere:
            AddRoundBody(b, 0.5f, 0.f, 16, 12);
            break;
        case PrimitiveType::Capsule:
            AddRoundBody(b, 0.5f, 0.5f, 16, 12);
            break;
        case PrimitiveType::Cylinder:
            AddCylinder(b, 16);
            break;
        case PrimitiveType::Plane:
            AddFlat(b, Vectors::up, Vectors::right, Vectors::forward, 10.f);
            break;
        case PrimitiveType::Quad:
            AddFlat(b, Vectors::back, Vectors::right, Vectors::up, 1.f);
            break;
    }
    return b.Finish(kNames[size_t(type)]);
}

std::shared_ptr<Mesh> PrimitiveMesh(PrimitiveType type) {
    return Resources::Load<Mesh>(PrimitivePath(type));
}

GameObject* CreatePrimitive(PrimitiveType type, const std::string& name,
                            std::shared_ptr<Material> material, Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<MeshFilter>()->SetMesh(PrimitiveMesh(type));
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(material ? std::move(material)
                                                                 : Material::DefaultLit());
    return go;
}

}  // namespace Engine
