/*
 * Holds the process-wide table of component types, found by content name or by C++ type. The name
 * map owns the entries and the type map points into them; they live on the heap, so these pointers
 * survive a rehash.
 */
#include "engine/core/ComponentRegistry.h"

#include <algorithm>

namespace Engine {

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

std::pair<ComponentType&, bool> ComponentRegistry::Emplace(const std::string& name,
                                                           std::type_index type) {
    auto it = m_byName.find(name);
    if (it != m_byName.end()) {
        // False tells `Register` to hand out a builder that leaves the existing entry alone.
        return {*it->second, false};
    }
    auto entry = std::make_unique<ComponentType>();
    entry->name = name;
    entry->type = type;
    ComponentType& ref = *entry;
    m_byName.emplace(name, std::move(entry));
    // A type registered under a second name keeps its first entry here, so `NameOf` reports the
    // first name.
    m_byType.emplace(type, &ref);
    return {ref, true};
}

const ComponentType* ComponentRegistry::Find(const std::string& name) const {
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
    auto it = m_byType.find(type);
    return it == m_byType.end() ? nullptr : it->second;
}

std::string ComponentRegistry::NameOf(const Component& c) const {
    // The match is on the exact dynamic type; a registered base class is not found for an
    // unregistered subclass.
    const ComponentType* t = Find(typeid(c));
    return t ? t->name : typeid(c).name();
}

std::vector<const ComponentType*> ComponentRegistry::All() const {
    std::vector<const ComponentType*> out;
    for (const auto& [name, type] : m_byName) {
        out.push_back(type.get());
    }
    // Hash map order is unspecified, so sorting by name makes the list repeatable.
    std::sort(out.begin(), out.end(),
              [](const ComponentType* a, const ComponentType* b) { return a->name < b->name; });
    return out;
}

void RegisterCoreComponents() {
    // The plain Transform is built into every object and read from the "transform" key; the
    // core has no other component types.
}

}  // namespace Engine
