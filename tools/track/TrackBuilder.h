#pragma once

// Helpers that build object trees in the engine's template format (see engine/core/Prefab.h)
// and write them as compact, diff-friendly JSON: one line per leaf object.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace TrackTool {

using Json = nlohmann::ordered_json;

struct V3 {
    double x = 0.0, y = 0.0, z = 0.0;
};
inline V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

/// Rounds to millimetres so the files carry no float noise.
double Tidy(double v);
Json Vec(V3 v);
Json Rgba(double r, double g, double b, double a = 1.0);

/// One object of a template or scene under construction. Keys are written in the engine's
/// usual order (name, layer, active, transform, components, children).
class Node {
public:
    explicit Node(std::string name);

    Node& Layer(const std::string& layer);
    Node& Inactive();
    Node& At(V3 position);
    /// Euler angles in degrees (about z, then x, then y).
    Node& Rotate(V3 euler);
    Node& Scale(V3 scale);
    Node& Add(Json component);
    Node& Child(Node child);
    /// A child template instance ("template": path) at a local position.
    Node& Instance(const std::string& name, const std::string& templatePath, V3 position);

    Json ToJson() const;
    bool HasChildren() const { return !m_children.empty(); }

private:
    std::string m_name;
    std::string m_layer;
    bool m_active = true;
    bool m_hasPosition = false, m_hasRotation = false, m_hasScale = false;
    V3 m_position, m_rotation, m_scale{1, 1, 1};
    std::vector<Json> m_components;
    std::vector<Json> m_children;
};

/// A primitive drawn with `material`, centred at `centre`, scaled so that it measures `size`
/// (the box is 1 m, the sphere 1 m across, the cylinder 1 m across and 2 m tall). Static
/// unless `moving`, so the renderer batches it.
Node Box(const std::string& name, V3 centre, V3 size, const std::string& material);
Node Sphere(const std::string& name, V3 centre, V3 size, const std::string& material);
Node Cylinder(const std::string& name, V3 centre, V3 size, const std::string& material);
Node Shape(const std::string& name, const std::string& mesh, V3 centre, V3 scale,
           const std::string& material, bool moving = false);
/// A box stretched from `a` to `b` (its local z along the segment), `thickness` across.
Node Beam(const std::string& name, V3 a, V3 b, double thickness, const std::string& material);

/// A box collider the size of its object (before scale), solid or trigger.
Json BoxCollider(bool trigger = false);

/// Compact JSON: objects with children open on one line and list their children below.
std::string FormatTemplate(const Json& object);
std::string FormatScene(const std::string& name, const std::vector<Json>& objects);
std::string FormatFlat(const Json& value);

}  // namespace TrackTool
