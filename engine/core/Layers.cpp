/*
 * Keeps one table of 32 layer names and answers lookups by name, by number and as bit masks. The
 * first query fills it with built-in names, then lays the entries of a JSON asset over them.
 * Reloading only clears a flag, so the asset is read again by the next query.
 */
#include "engine/core/Layers.h"

#include <array>

#include <nlohmann/json.hpp>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {

struct Table {
    bool loaded = false;
    std::array<std::string, 32> names;
};

Table& TheTable() {
    static Table t;
    if (!t.loaded) {
        // Set before the read, so a missing or malformed file is tried once and not again until
        // Reload clears the flag.
        t.loaded = true;
        t.names = {};
        t.names[0] = "Default";
        t.names[1] = "TransparentFX";
        t.names[2] = "Ignore Raycast";
        t.names[4] = "Water";
        t.names[5] = "UI";
        if (auto text = FileSystem::ReadAsset("Physics/layers.json")) {
            try {
                const auto j = nlohmann::json::parse(*text);
                if (j.contains("layers")) {
                    for (auto it = j["layers"].begin(); it != j["layers"].end(); ++it) {
                        const int n = it.value().get<int>();
                        if (n >= 0 && n < 32) {
                            // An entry may rename a built-in slot: "Lake": 4 makes layer 4 "Lake",
                            // and looking up "Water" then gives -1.
                            t.names[size_t(n)] = it.key();
                        }
                    }
                }
            } catch (const std::exception& e) {
                Log::Error("Physics/layers.json: {}", e.what());
            }
        }
    }
    return t;
}

}  // namespace

int Layers::NameToLayer(const std::string& name) {
    const auto& names = TheTable().names;
    for (size_t i = 0; i < names.size(); ++i) {
        // Unnamed slots hold empty strings, so without the first test an empty name would match
        // one of them.
        if (!names[i].empty() && names[i] == name) {
            return int(i);
        }
    }
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) {
        return {};
    }
    return TheTable().names[size_t(layer)];
}

unsigned Layers::GetMask(std::initializer_list<const char*> names) {
    unsigned mask = 0;
    for (const char* n : names) {
        const int l = NameToLayer(n);
        if (l >= 0) {
            mask |= 1u << l;
        }
    }
    return mask;
}

void Layers::Reload() {
    TheTable().loaded = false;
}

}  // namespace Engine
