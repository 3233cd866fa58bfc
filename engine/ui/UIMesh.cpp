/*
 * Appends quads and fans to one shared pair of vertex and index lists; each call takes the current
 * vertex count as its base, so earlier shapes keep their indices.
 */
#include "engine/ui/UIMesh.h"

namespace Engine {

void UIMesh::AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color32 color) {
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.push_back({{min.x, min.y, 0.f}, {uvMin.x, uvMin.y}, color});
    vertices.push_back({{min.x, max.y, 0.f}, {uvMin.x, uvMax.y}, color});
    vertices.push_back({{max.x, max.y, 0.f}, {uvMax.x, uvMax.y}, color});
    vertices.push_back({{max.x, min.y, 0.f}, {uvMax.x, uvMin.y}, color});
    // Counter-clockwise on screen: bottom left, bottom right, top right, top left.
    for (uint32_t i : {0u, 3u, 2u, 0u, 2u, 1u}) {
        indices.push_back(base + i);
    }
}

// Makes count - 2 triangles that share the first point: four points give (0, 1, 2) and (0, 2, 3),
// each offset by base. Fewer than three points add nothing.
void UIMesh::AddFan(const UIVertex* points, size_t count) {
    if (count < 3) {
        return;
    }
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), points, points + count);
    for (uint32_t i = 1; i + 1 < count; ++i) {
        indices.push_back(base);
        indices.push_back(base + i);
        indices.push_back(base + i + 1);
    }
}

}  // namespace Engine
