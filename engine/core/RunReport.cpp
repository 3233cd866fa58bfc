/*
 * Collects named providers in one shared map and, on `Fill`, gives each a fresh JSON object to
 * write, stored in name order under its name.
 */
#include "engine/core/RunReport.h"

#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/SafeInvoke.h"

namespace Engine {

namespace {
std::map<std::string, RunReport::Provider>& Sections() {
    static std::map<std::string, RunReport::Provider> sections;
    return sections;
}
}  // namespace

void RunReport::AddSection(const std::string& name, Provider provider) {
    Sections()[name] = std::move(provider);
}

void RunReport::RemoveSection(const std::string& name) {
    Sections().erase(name);
}

void RunReport::Fill(nlohmann::json& out) {
    // Not a structured binding: clang 14 cannot capture one in the lambda.
    for (const auto& entry : Sections()) {
        const auto& provider = entry.second;
        nlohmann::json section = nlohmann::json::object();
        // If a provider fails midway, what it wrote so far is still stored. It must not remove its
        // own section here, as the loop stands on that entry.
        InvokeSafely("report section", [&] { provider(section); });
        out[entry.first] = std::move(section);
    }
}

}  // namespace Engine
