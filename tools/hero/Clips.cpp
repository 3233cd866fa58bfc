// The curve builders and joint paths shared by the heroes' clips.
#include "tools/hero/Clips.h"

namespace HeroTool {

// Keys are written in the order given, neither sorted nor checked, with every number passed
// through Tidy. The "interpolation" entry appears only for linear curves.
Json Curve(const std::string& path, const std::string& property, const std::vector<Row>& keys,
           bool linear) {
    Json c;
    c["path"] = path;
    c["property"] = property;
    if (linear) {
        c["interpolation"] = "linear";
    }
    Json rows = Json::array();
    for (const Row& k : keys) {
        Json row = Json::array();
        for (double v : k) {
            row.push_back(Tidy(v));
        }
        rows.push_back(row);
    }
    c["keys"] = rows;
    return c;
}

Json Cycle(const std::string& path, const std::string& property, double period, int n,
           const std::function<Row(double phase)>& at) {
    std::vector<Row> keys;
    for (int i = 0; i <= n; ++i) {
        // The modulo brings the last key back to phase 0, so its values match the first while its
        // time still reaches the period: n = 4 gives phases 0, 0.25, 0.5, 0.75, 0. n must be at
        // least 1.
        const double phase = double(i % n) / n;
        Row row{period * i / n};
        for (double v : at(phase)) {
            row.push_back(v);
        }
        keys.push_back(row);
    }
    return Curve(path, property, keys);
}

Json Clip(const std::string& name, double length, bool loop, Json curves) {
    Json c;
    c["name"] = name;
    c["length"] = Tidy(length);
    c["loop"] = loop;
    c["curves"] = std::move(curves);
    return c;
}

// The extern declaration in Clips.h gives these constants external linkage; const alone would keep
// them local here.
const std::string kHips = "Hips", kTorso = "Hips/Torso", kHead = "Hips/Torso/Head";
std::string Shoulder(const char* s) {
    return "Hips/Torso/Shoulder" + std::string(s);
}
// Each path extends its parent's, so "L" gives "Hips/Torso/ShoulderL/ElbowL".
std::string Elbow(const char* s) {
    return Shoulder(s) + "/Elbow" + s;
}
std::string Hip(const char* s) {
    return "Hips/Hip" + std::string(s);
}
std::string Knee(const char* s) {
    return Hip(s) + "/Knee" + s;
}

}  // namespace HeroTool
