#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

enum class Space { World, Self };

/// Position, rotation and scale of a scene object, relative to its parent. Every object has
/// exactly one (its first component). World values are derived and cached; the cache of a
/// subtree is dropped when any ancestor moves. Children are the owning object's children,
/// in sibling order.
class Transform : public Component {
public:
    Vector3 localPosition() const { return m_localPosition; }
    void SetLocalPosition(const Vector3& p);
    Quaternion localRotation() const { return m_localRotation; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 localScale() const { return m_localScale; }
    void SetLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const { return EulerAngles(m_localRotation); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Euler(degrees)); }
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Euler(degrees)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    /// The world scale, ignoring skew.
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vectors::forward; }
    Vector3 right() const { return rotation() * Vectors::right; }
    Vector3 up() const { return rotation() * Vectors::up; }

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    /// Rotation only.
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const;
    /// Rotation and scale.
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, Space relativeTo = Space::Self);
    void Translate(float x, float y, float z, Space relativeTo = Space::Self) {
        Translate({x, y, z}, relativeTo);
    }
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vectors::up);

    Transform* parent() const;
    /// Re-parents; with `worldPositionStays` the world pose is kept, otherwise the local one.
    /// A null parent makes the object a root of its scene. Parenting under a descendant is
    /// refused.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const;
    Transform* GetChild(int index) const;
    /// Finds a descendant by a path of child names ("Body/Base"); null when absent.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* ancestor) const;
    /// Makes every child a root, keeping world poses.
    void DetachChildren();

    /// Bumped on every change of this transform's world pose (own or an ancestor's): a move
    /// pushes a new version down the subtree, so reading it costs no walk up the parents.
    uint64_t changeVersion() const;

    /// Called after the parent changed (RectTransform recomputes its layout then).
    virtual void OnParentChanged() {}

private:
    friend class GameObject;
    void Invalidate();

    Vector3 m_localPosition{0.f};
    Quaternion m_localRotation = kIdentityRotation;
    Vector3 m_localScale{1.f};
    mutable Matrix4x4 m_localToWorld{1.f};
    mutable bool m_dirty = true;
    mutable uint64_t m_version = 0;
};

}  // namespace Engine
