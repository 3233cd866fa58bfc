/*
 * Keeps each object's pose relative to its parent and derives world values from it on demand.
 * Setters store local values and call Invalidate, which marks the subtree dirty;
 * localToWorldMatrix rebuilds the cached matrix when next asked, cleaning the ancestors first.
 * World setters convert through the parent into local values, so the local ones remain the only
 * source. The hierarchy itself lives in the game objects, which own their children, and SetParent
 * moves that ownership between parents or to the scene's roots.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace Engine {

namespace {
// One counter serves all transforms, so a number given to one is not given to another. It is a
// plain static without locking, so transforms must be changed from one thread.
uint64_t NextVersion() {
    static uint64_t counter = 0;
    return ++counter;
}
}  // namespace

void Transform::Invalidate() {
    // A dirty node's descendants are all dirty already (a clean node implies clean
    // ancestors), so the walk stops at the first dirty one. Nobody has read the version of a
    // dirty node (reading it cleans the node), so a dirty node keeps the one it has.
    if (m_dirty) {
        return;
    }
    m_dirty = true;
    // A new number is taken only when a clean node turns dirty. Two moves with no read between
    // them share one version; once changeVersion or the matrix is read, the next move takes a
    // fresh one.
    m_version = NextVersion();
    GameObject* go = gameObject();
    if (go == nullptr) {
        return;
    }
    for (const auto& child : go->m_children) {
        child->transform()->Invalidate();
    }
}

void Transform::SetLocalPosition(const Vector3& p) {
    m_localPosition = p;
    Invalidate();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    // Normalized on every write, so rounding from repeated rotations does not build up into a
    // scale in the matrix.
    m_localRotation = glm::normalize(q);
    Invalidate();
}

void Transform::SetLocalScale(const Vector3& s) {
    m_localScale = s;
    Invalidate();
}

void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    m_localPosition = p;
    m_localRotation = glm::normalize(q);
    Invalidate();
}

// Scale applies first, then rotation, then translation: without rotation, point (1,0,0) under
// scale 2 and position (5,0,0) lands at (7,0,0). The parent's call cleans it first, which keeps
// the rule that a clean node has clean ancestors. The returned reference is to the cache, so its
// contents change when the matrix is rebuilt after a move.
const Matrix4x4& Transform::localToWorldMatrix() const {
    if (m_dirty) {
        Matrix4x4 local = glm::translate(Matrix4x4(1.f), m_localPosition) *
                          glm::mat4_cast(m_localRotation) * glm::scale(Matrix4x4(1.f), m_localScale);
        const Transform* p = parent();
        m_localToWorld = p ? p->localToWorldMatrix() * local : local;
        m_dirty = false;
    }
    return m_localToWorld;
}

// Inverted anew on each call, so keep the result when converting many points. A zero scale on any
// axis leaves the matrix without an inverse.
Matrix4x4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

// The fourth column of the matrix holds the world translation. A root answers from its local
// position without building the matrix.
Vector3 Transform::position() const {
    const Transform* p = parent();
    return p ? Vector3(localToWorldMatrix()[3]) : m_localPosition;
}

// With an unrotated parent at (10,0,0) and scale 2, world x = 14 is stored as local x = 2.
void Transform::SetPosition(const Vector3& p) {
    const Transform* par = parent();
    SetLocalPosition(par ? par->InverseTransformPoint(p) : p);
}

// Multiplies rotations up the parent chain rather than taking them from the matrix, which also
// contains scale. The result is not cached, so the cost grows with depth.
Quaternion Transform::rotation() const {
    const Transform* p = parent();
    return p ? glm::normalize(p->rotation() * m_localRotation) : m_localRotation;
}

void Transform::SetRotation(const Quaternion& q) {
    const Transform* p = parent();
    SetLocalRotation(p ? glm::inverse(p->rotation()) * q : q);
}

// Writes both fields before a single Invalidate, so the subtree is walked once.
void Transform::SetPositionAndRotation(const Vector3& pos, const Quaternion& q) {
    const Transform* p = parent();
    if (p) {
        m_localPosition = p->InverseTransformPoint(pos);
        m_localRotation = glm::normalize(glm::inverse(p->rotation()) * q);
    } else {
        m_localPosition = pos;
        m_localRotation = glm::normalize(q);
    }
    Invalidate();
}

// A per-axis product up the chain: a parent scale of (2,1,1) and a local one of (3,1,1) give
// (6,1,1). Rotations between the levels are not taken into account.
Vector3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale() * m_localScale : m_localScale;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    // The fourth component 1 applies the translation; the vector versions below pass 0 to leave it
    // out.
    return Vector3(localToWorldMatrix() * Vector4(p, 1.f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1.f));
}

Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    return glm::inverse(rotation()) * d;
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    return Vector3(localToWorldMatrix() * Vector4(v, 0.f));
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return Vector3(worldToLocalMatrix() * Vector4(v, 0.f));
}

void Transform::Translate(const Vector3& delta, Space relativeTo) {
    if (relativeTo == Space::World) {
        SetPosition(position() + delta);
    } else {
        // TransformDirection only rotates, so the distance moved is in world units whatever the
        // parents' scale.
        SetPosition(position() + TransformDirection(delta));
    }
}

// The order of the product chooses the axes: the new turn on the right acts about the object's own
// axes, on the left about the world's.
void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    const Quaternion q = Euler(eulerDegrees);
    if (relativeTo == Space::Self) {
        SetLocalRotation(m_localRotation * q);
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
    if (relativeTo == Space::Self) {
        SetLocalRotation(m_localRotation * AngleAxis(degrees, axis));
    } else {
        SetRotation(AngleAxis(degrees, axis) * rotation());
    }
}

// Turns the offset from the point as well as the object: half a turn about y around the origin
// takes (1,0,0) to (-1,0,0).
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    const Quaternion q = AngleAxis(degrees, axis);
    SetPositionAndRotation(point + q * (position() - point), q * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    const Vector3 d = worldPosition - position();
    // A target at the object's own position gives no direction, so the rotation is kept.
    if (glm::length(d) > 1e-6f) {
        SetRotation(LookRotation(d, worldUp));
    }
}

Transform* Transform::parent() const {
    GameObject* go = gameObject();
    return go && go->m_parent ? go->m_parent->transform() : nullptr;
}

// Takes the object out of its owner, hands it to the new parent or the scene's roots, then
// recomputes the local pose if the world one is to stay. The hooks come last, when both hierarchy
// and pose are final.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* go = gameObject();
    ENGINE_ASSERT(go != nullptr, "transform without an object");
    if (newParent == parent()) {
        return;
    }
    // Without this check the object would end up owned by its own subtree, and walks up the
    // parents would never end.
    if (newParent != nullptr && (newParent == this || newParent->IsChildOf(this))) {
        ENGINE_ASSERT(false, "cannot parent '{}' under its own descendant", go->name());
        return;
    }
    // Read before detaching, because afterwards these functions would answer for the new parent.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();

    Scene* scene = go->m_scene;
    if (newParent == nullptr && scene == nullptr) {
        // A detached object has no scene to hold it as a root: leave it under its old owner.
        ENGINE_ASSERT(false, "cannot unparent the detached object '{}'", go->name());
        return;
    }
    // From here until it is adopted or pushed to the roots, this local pointer is the object's
    // owner.
    std::unique_ptr<GameObject> owned = go->DetachFromOwner();
    if (newParent != nullptr) {
        newParent->gameObject()->AdoptChild(std::move(owned));
    } else {
        scene->m_roots.push_back(std::move(owned));
    }
    if (worldPositionStays) {
        const Transform* p = parent();
        if (p) {
            m_localPosition = p->InverseTransformPoint(worldPos);
            m_localRotation = glm::normalize(glm::inverse(p->rotation()) * worldRot);
            const Vector3 ps = p->lossyScale();
            // World scale 6 under a parent scale of 2 becomes 3. A parent axis of 0 cannot be
            // divided out, so the local scale on that axis becomes 0.
            m_localScale = Vector3(ps.x != 0 ? worldScale.x / ps.x : 0.f,
                                   ps.y != 0 ? worldScale.y / ps.y : 0.f,
                                   ps.z != 0 ? worldScale.z / ps.z : 0.f);
        } else {
            m_localPosition = worldPos;
            m_localRotation = worldRot;
            m_localScale = worldScale;
        }
    }
    // Needed even when the local pose is kept, since a new parent changes the world pose.
    Invalidate();
    OnParentChanged();
    go->OnHierarchyChanged();
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent() != nullptr) {
        t = t->parent();
    }
    return const_cast<Transform*>(t);
}

int Transform::childCount() const {
    return gameObject() ? static_cast<int>(gameObject()->m_children.size()) : 0;
}

Transform* Transform::GetChild(int index) const {
    GameObject* go = gameObject();
    if (go == nullptr || index < 0 || index >= static_cast<int>(go->m_children.size())) {
        return nullptr;
    }
    return go->m_children[size_t(index)]->transform();
}

// "Body/Base" looks for Body among the children, then Base among Body's. Empty parts are skipped,
// so "Body//Base" is the same, and an empty path returns this transform. The first child with a
// matching name is taken without going back: if only a second Body holds Base, the result is null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty()) {
            continue;
        }
        const Transform* next = nullptr;
        for (const auto& child : t->gameObject()->m_children) {
            if (child->name() == part) {
                next = child->transform();
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        t = next;
    }
    return const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
    GameObject* go = gameObject();
    auto* list = go ? go->SiblingList() : nullptr;
    if (list == nullptr) {
        return 0;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        if ((*list)[i].get() == go) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject* go = gameObject();
    auto* list = go ? go->SiblingList() : nullptr;
    if (list == nullptr) {
        return;
    }
    const int from = GetSiblingIndex();
    // The target is the index after the move: in A B C D, sending A to 2 gives B C A D.
    // Out-of-range values go to the nearest end, which SetAsLastSibling relies on.
    const int to = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
    if (from == to) {
        return;
    }
    auto owned = std::move((*list)[size_t(from)]);
    list->erase(list->begin() + from);
    list->insert(list->begin() + to, std::move(owned));
    go->OnHierarchyChanged();
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}

// A transform counts as a child of itself, and a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent()) {
        if (t == ancestor) {
            return true;
        }
    }
    return false;
}

// Takes the last child each time, so the children join the scene's roots in reverse order.
void Transform::DetachChildren() {
    while (childCount() > 0) {
        GetChild(childCount() - 1)->SetParent(nullptr, true);
    }
}

uint64_t Transform::changeVersion() const {
    // Cleaning the node here is what lets the next move push a new version down to it.
    if (m_dirty) {
        localToWorldMatrix();
    }
    return m_version;
}

}  // namespace Engine
