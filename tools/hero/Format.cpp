/*
 * Turns ordered JSON values into the text of the hero files and supplies the small builders those
 * values are made with. Vec and Rgba pass each number through Tidy, Object assembles the template
 * nodes, and Format hands the finished tree to Write. At each level Write asks Flat for a one-line
 * form and opens the value only when that form is too long. No state is kept between calls.
 */
#include <cmath>

#include "tools/hero/HeroTool.h"

namespace HeroTool {

namespace {

constexpr size_t kLineWidth = 96;

// One line, with a space after each comma and colon.
std::string Flat(const Json& value) {
    if (value.is_array()) {
        std::string out = "[";
        for (size_t i = 0; i < value.size(); ++i) {
            out += (i ? ", " : "") + Flat(value[i]);
        }
        return out + "]";
    }
    if (value.is_object()) {
        std::string out = "{";
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            out += (first ? "" : ", ") + Json(it.key()).dump() + ": " + Flat(*it);
            first = false;
        }
        return out + "}";
    }
    return value.dump();
}

// An empty array passes too, since no element fails the test.
bool IsNumberRow(const Json& v) {
    if (!v.is_array()) {
        return false;
    }
    for (const Json& e : v) {
        if (!e.is_number()) {
            return false;
        }
    }
    return true;
}

void Write(const Json& value, int indent, std::string& out) {
    const std::string flat = Flat(value);
    // Scalars and empty containers go out flat at any length, as there is nothing to open. The
    // width counts the indent and the value, not the key before it.
    if (flat.size() + size_t(indent) <= kLineWidth || !value.is_structured() || value.empty()) {
        out += flat;
        return;
    }
    const std::string pad(size_t(indent) + 2, ' ');
    // Rows of numbers (animation keys) are packed several to a line.
    bool rows = value.is_array();
    // A single element of another kind, such as an object, sends the whole array to the
    // one-per-line form below.
    for (const Json& e : value) {
        rows = rows && IsNumberRow(e);
    }
    if (rows) {
        out += "[\n" + pad;
        size_t column = pad.size();
        for (size_t i = 0; i < value.size(); ++i) {
            const std::string item = Flat(value[i]) + (i + 1 < value.size() ? "," : "");
            // The 1 is the separating space: at column 80 an item of 15 characters ends at 96 and
            // still fits.
            if (i > 0 && column + 1 + item.size() > kLineWidth) {
                out += "\n" + pad;
                column = pad.size();
            } else if (i > 0) {
                out += " ";
                ++column;
            }
            out += item;
            column += item.size();
        }
        out += "\n" + std::string(size_t(indent), ' ') + "]";
        return;
    }
    const bool object = value.is_object();
    out += object ? "{\n" : "[\n";
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) {
            out += ",\n";
        }
        first = false;
        out += pad;
        if (object) {
            out += Json(it.key()).dump() + ": ";
        }
        Write(*it, indent + 2, out);
    }
    out += "\n" + std::string(size_t(indent), ' ') + (object ? "}" : "]");
}

}  // namespace

double Tidy(double v) {
    const double r = std::round(v * 1000.0) / 1000.0;
    // -0.0004 rounds to negative zero, which equals 0.0, so the file gets 0.0 and not -0.0.
    return r == 0.0 ? 0.0 : r;
}

Json Vec(V3 v) {
    return Json::array({Tidy(v.x), Tidy(v.y), Tidy(v.z)});
}

Json Rgba(double r, double g, double b, double a) {
    return Json::array({Tidy(r), Tidy(g), Tidy(b), Tidy(a)});
}

Json Object(const std::string& name, V3 position, V3 rotation, V3 scale, Json components,
            Json children) {
    // Insertion order is the key order in the file. Default poses and empty lists are left out.
    Json o;
    o["name"] = name;
    Json t = Json::object();
    if (position.x != 0 || position.y != 0 || position.z != 0) {
        t["position"] = Vec(position);
    }
    if (rotation.x != 0 || rotation.y != 0 || rotation.z != 0) {
        t["rotation"] = Vec(rotation);
    }
    if (scale.x != 1 || scale.y != 1 || scale.z != 1) {
        t["scale"] = Vec(scale);
    }
    if (!t.empty()) {
        o["transform"] = t;
    }
    if (!components.empty()) {
        o["components"] = std::move(components);
    }
    if (!children.empty()) {
        o["children"] = std::move(children);
    }
    return o;
}

std::string Format(const Json& value) {
    std::string out;
    Write(value, 0, out);
    out += "\n";
    return out;
}

}  // namespace HeroTool
