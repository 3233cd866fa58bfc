#pragma once

// Builders of the heroes' content in the engine's template format (see engine/core/Prefab.h):
// the models ("character/"), their materials ("Materials/hero_*") and the effects of the
// heroes and their skills ("Effect/").

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace HeroTool {

using Json = nlohmann::ordered_json;

struct OutputFile {
    std::string path;  // relative to the assets folder
    std::string text;
};

struct V3 {
    double x = 0.0, y = 0.0, z = 0.0;
};

/// Rounds to a thousandth so the files carry no float noise.
double Tidy(double v);
Json Vec(V3 v);
Json Rgba(double r, double g, double b, double a = 1.0);

/// One object: name, optional layer, pose, components and children, written in the
/// engine's usual key order.
Json Object(const std::string& name, V3 position, V3 rotation = {}, V3 scale = {1, 1, 1},
            Json components = Json::array(), Json children = Json::array());

/// Compact JSON: anything short stays on one line; longer objects and arrays open one level
/// per line.
std::string Format(const Json& value);

std::vector<OutputFile> BuildHeroes();
std::vector<OutputFile> BuildSkillEffects();

}  // namespace HeroTool
