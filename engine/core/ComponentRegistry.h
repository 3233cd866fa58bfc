#pragma once

// Registration of component types: their content name, their fields and how they clone.
// Include only from .cpp files (brings in nlohmann::json through FieldTraits.h).

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/core/FieldTraits.h"

namespace Engine {

/// One registered component type.
struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    bool isTransform = false;
    std::function<std::unique_ptr<Component>()> create;
    FieldList<Component> fields;
    /// Runs after the fields were read from content (checks, derived state).
    std::function<void(Component&, LoadContext&)> afterLoad;
    /// Runs after the fields were copied into a clone (state that is not a field).
    std::function<void(const Component&, Component&, const CloneContext&)> afterClone;
};

/// Every component type that content may name. Each module registers its own types once
/// (see the `Register…Components` function of each module); registering a name again
/// replaces nothing and returns the existing entry.
class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    template <class T>
    class Builder {
    public:
        explicit Builder(ComponentType& type) : m_type(type) {}
        template <class M, class Class>
        Builder& Field(const char* name, M Class::*member) {
            if (m_fresh) {
                m_fields.Field(name, member);
                Sync();
            }
            return *this;
        }
        template <class M, class Get, class Set>
        Builder& Property(const char* name, Get get, Set set) {
            if (m_fresh) {
                m_fields.template Property<M>(name, get, set);
                Sync();
            }
            return *this;
        }
        /// Takes over the fields already registered for base type `B`.
        template <class B>
        Builder& Base() {
            if (m_fresh) {
                const ComponentType* base = Instance().Find(typeid(B));
                if (base != nullptr) {
                    for (const auto& f : base->fields.fields()) {
                        m_fields.Add({f.name,
                                      [load = f.load](T& o, const Json& j, LoadContext& ctx) {
                                          load(o, j, ctx);
                                      },
                                      [copy = f.copy](const T& src, T& dst, const CloneContext& c) {
                                          copy(src, dst, c);
                                      }});
                    }
                    Sync();
                    if (!m_type.afterLoad) {
                        m_type.afterLoad = base->afterLoad;
                    }
                    if (!m_type.afterClone) {
                        m_type.afterClone = base->afterClone;
                    }
                }
            }
            return *this;
        }
        Builder& AfterLoad(std::function<void(T&, LoadContext&)> f) {
            if (m_fresh) {
                m_type.afterLoad = [f](Component& c, LoadContext& ctx) { f(static_cast<T&>(c), ctx); };
            }
            return *this;
        }
        Builder& AfterClone(std::function<void(const T&, T&, const CloneContext&)> f) {
            if (m_fresh) {
                m_type.afterClone = [f](const Component& s, Component& d, const CloneContext& c) {
                    f(static_cast<const T&>(s), static_cast<T&>(d), c);
                };
            }
            return *this;
        }
        Builder& MarkFresh(bool fresh) {
            m_fresh = fresh;
            return *this;
        }

    private:
        // The type's list mirrors the typed list, casting to T at the boundary.
        void Sync() {
            m_type.fields.Clear();
            for (const auto& f : m_fields.fields()) {
                m_type.fields.Add({f.name,
                                   [load = f.load](Component& o, const Json& j, LoadContext& ctx) {
                                       load(static_cast<T&>(o), j, ctx);
                                   },
                                   [copy = f.copy](const Component& s, Component& d,
                                                   const CloneContext& c) {
                                       copy(static_cast<const T&>(s), static_cast<T&>(d), c);
                                   }});
            }
        }

        ComponentType& m_type;
        FieldList<T> m_fields;
        bool m_fresh = true;
    };

    /// Registers `T` under `name`; a second registration of the name changes nothing.
    template <class T>
    Builder<T> Register(const std::string& name) {
        static_assert(std::is_base_of_v<Component, T>);
        auto [type, fresh] = Emplace(name, typeid(T));
        if (fresh) {
            type.isTransform = std::is_base_of_v<Transform, T>;
            type.create = [] { return std::unique_ptr<Component>(new T()); };
        }
        Builder<T> b(type);
        b.MarkFresh(fresh);
        return b;
    }

    const ComponentType* Find(const std::string& name) const;
    const ComponentType* Find(std::type_index type) const;
    /// The registered name of a component's dynamic type, or its C++ type name.
    std::string NameOf(const Component& c) const;
    std::vector<const ComponentType*> All() const;

private:
    std::pair<ComponentType&, bool> Emplace(const std::string& name, std::type_index type);

    std::unordered_map<std::string, std::unique_ptr<ComponentType>> m_byName;
    std::unordered_map<std::type_index, ComponentType*> m_byType;
};

/// Registers the component types of engine/core (Transform).
void RegisterCoreComponents();

}  // namespace Engine
