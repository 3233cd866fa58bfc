#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace Engine {

/// One corner of UI geometry: position in the element's own space (or in screen pixels once
/// batched), texture coordinates and colour.
struct UIVertex {
    Vector3 position{0.f};
    Vector2 uv{0.f};
    Color32 color;
};

/// The triangles a graphic draws, in its rectangle's space. Rebuilt only when the graphic
/// changes; the canvas batcher copies it to screen space every frame.
struct UIMesh {
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    /// A quad from `min` to `max` with texture coordinates from `uvMin` to `uvMax`.
    void AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color32 color);
    /// A triangle fan around `points[0]`.
    void AddFan(const UIVertex* points, size_t count);
};

}  // namespace Engine
