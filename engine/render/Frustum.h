#pragma once

#include <array>

#include "engine/core/Math.h"

namespace Engine {

/// The six planes of a view-projection matrix (OpenGL clip space), normals pointing in.
class Frustum {
public:
    explicit Frustum(const Matrix4x4& viewProjection);
    /// False only when the box is wholly outside one plane (conservative near the corners).
    bool Intersects(const Bounds& box) const;

private:
    std::array<Vector4, 6> m_planes;
};

}  // namespace Engine
