#pragma once

#include <functional>
#include <type_traits>

#include "engine/core/Object.h"

namespace Engine {

/// A non-owning handle to an object or component that reads as null once its target is
/// deleted (destroyed objects are deleted at the end of the frame, or at once by
/// `DestroyImmediate`). The only way to keep a pointer across frames.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : m_id(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    /// The live target, or null.
    T* Get() const {
        Object* o = Object::Resolve(m_id);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    /// True when the handle once named an object that no longer lives.
    bool IsDestroyed() const { return !m_id.IsNull() && Get() == nullptr; }
    ObjectId id() const { return m_id; }
    void Reset() { m_id = {}; }

    /// Two handles are equal when they name the same object (two null handles are equal).
    friend bool operator==(const Ref& a, const Ref& b) { return a.m_id == b.m_id; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
    friend bool operator<(const Ref& a, const Ref& b) {
        return a.m_id.index != b.m_id.index ? a.m_id.index < b.m_id.index
                                            : a.m_id.generation < b.m_id.generation;
    }

private:
    ObjectId m_id;
};

}  // namespace Engine

template <class T>
struct std::hash<Engine::Ref<T>> {
    size_t operator()(const Engine::Ref<T>& r) const {
        return std::hash<uint64_t>()((uint64_t(r.id().generation) << 32) | r.id().index);
    }
};
