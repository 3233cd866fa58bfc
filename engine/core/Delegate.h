#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"

namespace Engine {

namespace detail {
/// The key of a (target, function) binding: the same pair always gets the same key, and
/// different pairs never share one. Thread-safe.
/// `object` tells apart engine objects that lived at the same address one after the other.
uint32_t InternDelegateKey(const void* target, const void* function, size_t functionSize,
                           const void* typeTag, ObjectId object = {});
/// A key never handed out before (for callables that are equal only to their own copies).
uint32_t NewDelegateKey();
}  // namespace detail

template <class Signature>
class Delegate;

/// A callback that compares equal to another when both name the same target and function.
/// Built from (object, member function) or a free function (equal when both are equal), or
/// from any callable such as a lambda (equal only to its own copies). Each callback has a
/// stable 32-bit `Key()`; different callbacks never share a key. Binding a member function
/// allocates nothing after the first binding of that pair; a small trivially copyable
/// callable without mutable state (up to two pointers of captures) is kept inside the
/// delegate, allocating nothing; any other callable is stored once and shared by the copies.
template <class R, class... Args>
class Delegate<R(Args...)> {
public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}

    template <class T>
    Delegate(T* target, R (T::*function)(Args...)) {
        BindMember<T>(target, function);
    }
    template <class T>
    Delegate(const T* target, R (T::*function)(Args...) const) {
        BindMember<const T>(target, function);
    }
    Delegate(R (*function)(Args...)) {
        if (function == nullptr) {
            return;
        }
        m_thunk = &FreeThunk;
        m_target = reinterpret_cast<void*>(function);
        m_key = detail::InternDelegateKey(nullptr, &function, sizeof(function),
                                          reinterpret_cast<const void*>(&FreeThunk));
    }
    template <class F,
              class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Delegate> &&
                                       !std::is_pointer_v<std::decay_t<F>> &&
                                       std::is_invocable_r_v<R, std::decay_t<F>&, Args...>>>
    Delegate(F&& callable) {
        using Stored = std::decay_t<F>;
        if constexpr (kStoredInline<Stored>) {
            // Small plain captures (a pointer and an id, say) live in the delegate itself:
            // making one allocates nothing, and a copy is as good as the original.
            ::new (static_cast<void*>(m_function)) Stored(std::forward<F>(callable));
            m_thunk = &InlineThunk<Stored>;
        } else {
            m_callable = std::make_shared<Stored>(std::forward<F>(callable));
            m_target = m_callable.get();
            m_thunk = &CallableThunk<Stored>;
        }
        m_key = detail::NewDelegateKey();
    }

    /// Binds a member function known at compile time: one indirect call per invocation
    /// instead of two. Equal to (and sharing the key of) `Delegate(target, Method)`.
    template <auto Method, class T>
    static Delegate Bind(T* target) {
        Delegate d;
        if (target == nullptr) {
            return d;
        }
        using M = decltype(Method);
        M function = Method;
        d.m_target = const_cast<std::remove_const_t<T>*>(target);
        d.m_thunk = &BoundThunk<Method, T>;
        if constexpr (std::is_base_of_v<Object, std::remove_const_t<T>>) {
            d.m_targetObject = static_cast<const Object*>(target)->id();
        }
        // The same identity as the run-time binding, so both forms compare equal.
        d.m_key = detail::InternDelegateKey(target, &function, sizeof(M),
                                            reinterpret_cast<const void*>(&MemberThunk<T, M>),
                                            d.m_targetObject);
        return d;
    }

    /// Calls the target. Calling an empty delegate is a programmer error.
    R operator()(Args... args) const { return m_thunk(*this, std::forward<Args>(args)...); }

    explicit operator bool() const { return m_thunk != nullptr; }
    /// 0 for an empty delegate.
    uint32_t Key() const { return m_key; }
    /// The engine object the member function is bound to, while it lives; null otherwise.
    Object* TargetObject() const { return Object::Resolve(m_targetObject); }
    /// The id of the bound engine object (null id when not bound to one).
    ObjectId TargetObjectId() const { return m_targetObject; }

    friend bool operator==(const Delegate& a, const Delegate& b) { return a.m_key == b.m_key; }
    friend bool operator==(const Delegate& a, std::nullptr_t) { return a.m_thunk == nullptr; }

private:
    using Thunk = R (*)(const Delegate&, Args...);

    // Only callables without state of their own to change (callable as const): copies of a
    // shared one see each other's changes, copies of an inline one would not.
    template <class F>
    static constexpr bool kStoredInline =
        std::is_invocable_r_v<R, const F&, Args...>&& std::is_trivially_copyable_v<F>&&
            std::is_trivially_destructible_v<F> &&
        sizeof(F) <= 2 * sizeof(void*) && alignof(F) <= alignof(void*);

    template <class T, class M>
    void BindMember(T* target, M function) {
        if (target == nullptr || function == nullptr) {
            return;
        }
        static_assert(sizeof(M) <= sizeof(m_function), "member function pointer too large");
        std::memcpy(m_function, &function, sizeof(M));
        m_target = const_cast<std::remove_const_t<T>*>(target);
        m_thunk = &MemberThunk<T, M>;
        if constexpr (std::is_base_of_v<Object, std::remove_const_t<T>>) {
            m_targetObject = static_cast<const Object*>(target)->id();
        }
        m_key = detail::InternDelegateKey(target, &function, sizeof(M),
                                          reinterpret_cast<const void*>(&MemberThunk<T, M>),
                                          m_targetObject);
    }

    template <class T, class M>
    static R MemberThunk(const Delegate& d, Args... args) {
        M function;
        std::memcpy(&function, d.m_function, sizeof(M));
        return (static_cast<T*>(d.m_target)->*function)(std::forward<Args>(args)...);
    }
    template <auto Method, class T>
    static R BoundThunk(const Delegate& d, Args... args) {
        return (static_cast<T*>(d.m_target)->*Method)(std::forward<Args>(args)...);
    }
    static R FreeThunk(const Delegate& d, Args... args) {
        return reinterpret_cast<R (*)(Args...)>(d.m_target)(std::forward<Args>(args)...);
    }
    template <class F>
    static R CallableThunk(const Delegate& d, Args... args) {
        return (*static_cast<F*>(d.m_target))(std::forward<Args>(args)...);
    }
    template <class F>
    static R InlineThunk(const Delegate& d, Args... args) {
        const F* f = std::launder(reinterpret_cast<const F*>(d.m_function));
        return (*f)(std::forward<Args>(args)...);
    }

    Thunk m_thunk = nullptr;
    void* m_target = nullptr;
    alignas(void*) unsigned char m_function[2 * sizeof(void*)] = {};
    std::shared_ptr<void> m_callable;
    ObjectId m_targetObject;
    uint32_t m_key = 0;
};

}  // namespace Engine
