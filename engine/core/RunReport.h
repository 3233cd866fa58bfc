#pragma once

#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace Engine {

/// The sections of the `--report` file beyond the frame statistics: any module adds a named
/// section (the game adds its runs, wins, fails, distances and gold; the renderer its draw
/// calls). Providers run once, when the report is written.
class RunReport {
public:
    using Provider = std::function<void(nlohmann::json& section)>;
    /// Adds or replaces the provider of section `name`.
    static void AddSection(const std::string& name, Provider provider);
    static void RemoveSection(const std::string& name);
    /// Fills `out` with every section, in name order.
    static void Fill(nlohmann::json& out);
};

}  // namespace Engine
