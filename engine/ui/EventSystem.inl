#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/SafeInvoke.h"

namespace Engine {

namespace detail {
template <class T>
bool HasHandler(const GameObject& o) {
    for (const auto& c : o.components()) {
        if (dynamic_cast<T*>(c.get()) != nullptr) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (b == nullptr || b->isActiveAndEnabled()) {
                return true;
            }
        }
    }
    return false;
}
}  // namespace detail

template <class T>
GameObject* GetEventHandler(GameObject* start) {
    for (GameObject* o = start; o != nullptr; o = o->parentObject()) {
        if (o->activeInHierarchy() && detail::HasHandler<T>(*o)) {
            return o;
        }
    }
    return nullptr;
}

template <class T, class F>
bool Execute(GameObject* target, F&& call) {
    if (target == nullptr || !target->activeInHierarchy() || !detail::HasHandler<T>(*target)) {
        return false;
    }
    // Handlers may add or destroy components; walk a snapshot held by handles.
    std::vector<Ref<Component>> handlers;
    for (const auto& c : target->components()) {
        if (dynamic_cast<T*>(c.get()) != nullptr) {
            handlers.emplace_back(c.get());
        }
    }
    for (const Ref<Component>& h : handlers) {
        Component* c = h.Get();
        if (c == nullptr) {
            continue;
        }
        auto* b = dynamic_cast<Behaviour*>(c);
        if (b != nullptr && !b->isActiveAndEnabled()) {
            continue;
        }
        InvokeSafely("EventSystem handler", [&] { call(*dynamic_cast<T*>(c)); });
    }
    return true;
}

template <class T, class F>
GameObject* ExecuteHierarchy(GameObject* start, F&& call) {
    GameObject* target = GetEventHandler<T>(start);
    if (target != nullptr) {
        Execute<T>(target, call);
    }
    return target;
}

}  // namespace Engine
