#pragma once

#include <memory>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/SafeInvoke.h"

namespace Engine {

/// A multicast list of listeners. Raising walks a snapshot, so listeners may add or remove
/// listeners (themselves included) while it runs; the change applies from the next raise.
/// Raising allocates nothing; adding and removing copy the list.
template <class... Args>
class Event {
public:
    using Listener = Delegate<void(Args...)>;

    /// Adds a listener; adding the same one twice makes it run twice, as with multicast lists.
    void Add(const Listener& listener) {
        if (!listener) {
            return;
        }
        auto next = std::make_shared<std::vector<Listener>>(m_listeners ? *m_listeners
                                                                       : std::vector<Listener>{});
        next->push_back(listener);
        m_listeners = std::move(next);
    }
    /// Removes the last added listener equal to `listener`; false when there is none.
    bool Remove(const Listener& listener) {
        if (!m_listeners) {
            return false;
        }
        for (size_t i = m_listeners->size(); i-- > 0;) {
            if ((*m_listeners)[i] == listener) {
                auto next = std::make_shared<std::vector<Listener>>(*m_listeners);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                m_listeners = next->empty() ? nullptr : std::move(next);
                return true;
            }
        }
        return false;
    }
    bool Contains(const Listener& listener) const {
        if (m_listeners) {
            for (const auto& l : *m_listeners) {
                if (l == listener) {
                    return true;
                }
            }
        }
        return false;
    }
    void Clear() { m_listeners.reset(); }
    size_t Count() const { return m_listeners ? m_listeners->size() : 0; }
    bool Empty() const { return Count() == 0; }

    Event& operator+=(const Listener& listener) {
        Add(listener);
        return *this;
    }
    Event& operator-=(const Listener& listener) {
        Remove(listener);
        return *this;
    }

    /// Calls every listener in order; an error raised by one propagates and stops the rest.
    void Raise(Args... args) const {
        auto snapshot = m_listeners;
        if (snapshot) {
            for (const auto& l : *snapshot) {
                l(args...);
            }
        }
    }
    /// Calls every listener in order, each inside a catch-all that logs and goes on.
    void RaiseSafely(const char* context, Args... args) const {
        auto snapshot = m_listeners;
        if (snapshot) {
            for (const auto& l : *snapshot) {
                InvokeSafely(context, [&] { l(args...); });
            }
        }
    }

private:
    std::shared_ptr<const std::vector<Listener>> m_listeners;
};

}  // namespace Engine
