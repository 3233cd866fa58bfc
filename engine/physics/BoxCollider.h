#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

/// A box given by its centre and full size in the object's space.
class BoxCollider final : public Collider {
public:
    Vector3 size() const { return m_size; }
    /// Full size on each axis, in units before the object's scale; negative values count as
    /// their magnitude.
    void SetSize(const Vector3& size);
    ColliderShape shape() const override;

private:
    Vector3 m_size{1.f};
};

}  // namespace Engine
