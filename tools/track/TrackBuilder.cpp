/*
 * Builds object trees as ordered JSON and writes them as text with one line per childless object.
 * A Node gathers its settings through chained calls and becomes JSON in ToJson, which Child calls
 * at once, so a child has to be complete before it is added. The shape helpers return Nodes that
 * already hold a position, a scale and a renderer, and callers may chain further calls on them.
 * The text functions take finished JSON: FormatTemplate and FormatScene both go through the
 * recursive FormatObject, which leaves everything except the child lists to FormatFlat.
 */
#include "tools/track/TrackBuilder.h"

#include <cmath>

namespace TrackTool {

// 1.23456 becomes 1.235. A tiny negative such as -0.0004 rounds to -0.0, which compares equal to
// 0.0 and is replaced by the positive literal.
double Tidy(double v) {
    const double r = std::round(v * 1000.0) / 1000.0;
    return r == 0.0 ? 0.0 : r;  // no "-0"
}

Json Vec(V3 v) {
    return Json::array({Tidy(v.x), Tidy(v.y), Tidy(v.z)});
}

Json Rgba(double r, double g, double b, double a) {
    return Json::array({Tidy(r), Tidy(g), Tidy(b), Tidy(a)});
}

Node::Node(std::string name) : m_name(std::move(name)) {}

Node& Node::Layer(const std::string& layer) {
    m_layer = layer;
    return *this;
}

Node& Node::Inactive() {
    m_active = false;
    return *this;
}

Node& Node::At(V3 position) {
    m_position = position;
    m_hasPosition = true;
    return *this;
}

// A zero rotation is left out of the JSON, and it also clears one set earlier. At and Scale
// differ: they are written even when given their default values.
Node& Node::Rotate(V3 euler) {
    m_rotation = euler;
    m_hasRotation = euler.x != 0.0 || euler.y != 0.0 || euler.z != 0.0;
    return *this;
}

Node& Node::Scale(V3 scale) {
    m_scale = scale;
    m_hasScale = true;
    return *this;
}

Node& Node::Add(Json component) {
    m_components.push_back(std::move(component));
    return *this;
}

// Stores a JSON snapshot, so later changes to the caller's Node do not reach this tree.
Node& Node::Child(Node child) {
    m_children.push_back(child.ToJson());
    return *this;
}

Node& Node::Instance(const std::string& name, const std::string& templatePath, V3 position) {
    Json j;
    j["template"] = templatePath;
    j["name"] = name;
    j["transform"] = {{"position", Vec(position)}};
    m_children.push_back(std::move(j));
    return *this;
}

// Json keeps insertion order, so the order of these statements is the key order in the files.
// Settings still at their defaults are omitted.
Json Node::ToJson() const {
    Json j;
    j["name"] = m_name;
    if (!m_layer.empty()) {
        j["layer"] = m_layer;
    }
    if (!m_active) {
        j["active"] = false;
    }
    if (m_hasPosition || m_hasRotation || m_hasScale) {
        Json t = Json::object();
        if (m_hasPosition) {
            t["position"] = Vec(m_position);
        }
        if (m_hasRotation) {
            t["rotation"] = Vec(m_rotation);
        }
        if (m_hasScale) {
            t["scale"] = Vec(m_scale);
        }
        j["transform"] = std::move(t);
    }
    if (!m_components.empty()) {
        j["components"] = m_components;
    }
    if (!m_children.empty()) {
        j["children"] = m_children;
    }
    return j;
}

Node Shape(const std::string& name, const std::string& mesh, V3 centre, V3 scale,
           const std::string& material, bool moving) {
    Node n(name);
    n.At(centre).Scale(scale);
    n.Add({{"type", "MeshFilter"}, {"m_Mesh", mesh}});
    Json renderer = {{"type", "MeshRenderer"}, {"m_Materials", Json::array({material})}};
    if (!moving) {
        renderer["m_Static"] = true;
    }
    n.Add(std::move(renderer));
    return n;
}

Node Box(const std::string& name, V3 centre, V3 size, const std::string& material) {
    return Shape(name, "Primitives/Box", centre, size, material);
}

Node Sphere(const std::string& name, V3 centre, V3 size, const std::string& material) {
    return Shape(name, "Primitives/Sphere", centre, size, material);
}

Node Cylinder(const std::string& name, V3 centre, V3 size, const std::string& material) {
    // The mesh is 2 m tall at scale 1, so a requested height of 3 needs a y scale of 1.5.
    return Shape(name, "Primitives/Cylinder", centre, {size.x, size.y / 2.0, size.z}, material);
}

// The points must differ, because the pitch divides by the length. From (0,0,0) to (0,3,4) the
// length is 5, the pitch -asin(3/5), about -36.87 degrees, and the yaw 0.
Node Beam(const std::string& name, V3 a, V3 b, double thickness, const std::string& material) {
    const V3 d{b.x - a.x, b.y - a.y, b.z - a.z};
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    constexpr double kDegrees = 180.0 / 3.14159265358979323846;
    // Pitch turns +z down for positive angles, yaw turns it towards +x.
    const double pitch = -std::asin(d.y / length) * kDegrees;
    const double yaw = std::atan2(d.x, d.z) * kDegrees;
    Node n = Box(name, {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2},
                 {thickness, thickness, length}, material);
    n.Rotate({pitch, yaw, 0});
    return n;
}

Json BoxCollider(bool trigger) {
    Json c = {{"type", "BoxCollider"}};
    if (trigger) {
        c["isTrigger"] = true;
    }
    return c;
}

std::string FormatFlat(const Json& value) {
    std::string out;
    if (value.is_object()) {
        out += "{";
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            out += first ? "" : ", ";
            first = false;
            // Keys and scalar values go through dump(), which adds the quotes and escapes.
            out += Json(key).dump() + ": " + FormatFlat(item);
        }
        out += "}";
    } else if (value.is_array()) {
        out += "[";
        for (size_t i = 0; i < value.size(); ++i) {
            out += (i == 0 ? "" : ", ") + FormatFlat(value[i]);
        }
        out += "]";
    } else {
        out += value.dump();
    }
    return out;
}

namespace {

// Writes no newline after the closing bracket; the caller adds it, with a comma if a sibling
// follows. Only a "children" key directly on the object opens a nested block.
void FormatObject(const Json& object, int indent, std::string& out) {
    const std::string pad(size_t(indent), ' ');
    if (!object.contains("children")) {
        out += pad + FormatFlat(object);
        return;
    }
    // A copy without the children lets the other keys be written first, wherever "children" stood
    // in the object.
    Json head = object;
    head.erase("children");
    std::string flat = FormatFlat(head);
    flat.pop_back();  // the closing brace: the children follow
    out += pad + flat + (head.empty() ? "" : ", ") + "\"children\": [\n";
    const Json& children = object["children"];
    for (size_t i = 0; i < children.size(); ++i) {
        FormatObject(children[i], indent + 2, out);
        out += i + 1 < children.size() ? ",\n" : "\n";
    }
    out += pad + "]}";
}

}  // namespace

std::string FormatTemplate(const Json& object) {
    std::string out;
    FormatObject(object, 0, out);
    return out + "\n";
}

std::string FormatScene(const std::string& name, const std::vector<Json>& objects) {
    std::string out = "{\n  \"name\": " + Json(name).dump() + ",\n  \"objects\": [\n";
    for (size_t i = 0; i < objects.size(); ++i) {
        FormatObject(objects[i], 4, out);
        out += i + 1 < objects.size() ? ",\n" : "\n";
    }
    return out + "  ]\n}\n";
}

}  // namespace TrackTool
