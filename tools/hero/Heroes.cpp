// The heroes: stylised figures of primitives on one joint layout, so that one set of clip
// recipes animates them all; each hero differs in build, colours and accessories.
#include <cmath>
#include <functional>
#include <map>

#include "tools/hero/Clips.h"

namespace HeroTool {

namespace {

struct Rgb {
    double r = 1, g = 1, b = 1;
};

struct MaterialSpec {
    std::string key;  // "Materials/<model>_<key>"
    Rgb color;
    Rgb emission{0, 0, 0};
};

/// A joint of the figure: an empty object at the joint's place, its meshes and joints below.
struct Joint {
    V3 position;
    Json meshes = Json::array();
    std::vector<std::string> children;
};

struct Figure;

struct HeroSpec {
    std::string model;
    std::vector<MaterialSpec> materials;
    // Build, in metres.
    double thigh = 0.42, shin = 0.4, foot = 0.08;
    double upperArm = 0.3, forearm = 0.28;
    double torsoH = 0.46, torsoW = 0.38, torsoD = 0.24;
    double shoulderX = 0.25, hipX = 0.11, limb = 0.12;
    std::string limbMesh = "Capsule";
    // Colours of the parts by material key.
    std::string top = "main", legs = "dark", skin = "skin", shoes = "light";
    // Motion: stride and arm swing in degrees, forward lean of the run.
    double stride = 36, armSwing = 42, lean = 9;
    Rgb trail;
    Rgb burst, sparks;
    std::function<void(Figure&)> dress;
};

std::string MaterialPath(const HeroSpec& h, const std::string& key) {
    return "Materials/" + h.model + "_" + key;
}

/// A primitive of `size` metres (the sphere's diameters; the capsule and cylinder the full
/// height), centred at `centre`.
Json Mesh(const std::string& name, const std::string& primitive, V3 centre, V3 size,
          const std::string& material, V3 rotation = {}) {
    V3 scale = size;
    if (primitive == "Capsule" || primitive == "Cylinder") {
        scale.y = size.y / 2.0;
    }
    return Object(
        name, centre, rotation, scale,
        Json::array({{{"type", "MeshFilter"}, {"m_Mesh", "Primitives/" + primitive}},
                     {{"type", "MeshRenderer"}, {"m_Materials", Json::array({material})}}}));
}

struct Figure {
    const HeroSpec& hero;
    std::map<std::string, Joint> joints;
    double hipHeight = 0;

    explicit Figure(const HeroSpec& h) : hero(h) {}

    std::string Mat(const std::string& key) const { return MaterialPath(hero, key); }
    void AddJoint(const std::string& name, const std::string& parent, V3 position) {
        joints[name].position = position;
        joints[parent].children.push_back(name);
    }
    void Add(const std::string& joint, Json mesh) {
        joints[joint].meshes.push_back(std::move(mesh));
    }

    Json Build(const std::string& name) const {
        const Joint& j = joints.at(name);
        Json children = j.meshes;
        for (const std::string& c : j.children) {
            children.push_back(Build(c));
        }
        return Object(name, j.position, {}, {1, 1, 1}, Json::array(), children);
    }
};

// --- the joint layout and the plain body ---

void BuildBody(Figure& f) {
    const HeroSpec& h = f.hero;
    // The hip joints hang 0.02 below the hips: standing straight, the soles touch y = 0.
    f.hipHeight = h.thigh + h.shin + h.foot + 0.02;
    f.joints["Model"];
    f.AddJoint("Hips", "Model", {0, f.hipHeight, 0});
    f.AddJoint("Torso", "Hips", {0, 0.05, 0});
    f.AddJoint("Head", "Torso", {0, h.torsoH, 0});
    for (int side = 0; side < 2; ++side) {
        const double x = side == 0 ? -1.0 : 1.0;
        const std::string s = side == 0 ? "L" : "R";
        f.AddJoint("Shoulder" + s, "Torso", {x * h.shoulderX, h.torsoH - 0.07, 0});
        f.AddJoint("Elbow" + s, "Shoulder" + s, {0, -h.upperArm, 0});
        f.AddJoint("Hip" + s, "Hips", {x * h.hipX, -0.02, 0});
        f.AddJoint("Knee" + s, "Hip" + s, {0, -h.thigh, 0});
        f.AddJoint("Trail" + s, "Hips", {x * (h.torsoW / 2 + 0.06), 0.12, -0.08});

        f.Add("Shoulder" + s, Mesh("UpperArm", h.limbMesh, {0, -h.upperArm / 2, 0},
                                   {h.limb, h.upperArm + h.limb * 0.5, h.limb}, f.Mat(h.top)));
        f.Add("Elbow" + s,
              Mesh("Forearm", h.limbMesh, {0, -h.forearm / 2, 0},
                   {h.limb * 0.92, h.forearm + h.limb * 0.4, h.limb * 0.92}, f.Mat(h.skin)));
        f.Add("Elbow" + s, Mesh("Hand", "Sphere", {0, -h.forearm - 0.02, 0.01},
                                {h.limb * 1.15, h.limb * 1.15, h.limb * 1.15}, f.Mat(h.skin)));
        f.Add("Hip" + s, Mesh("Thigh", h.limbMesh, {0, -h.thigh / 2, 0},
                              {h.limb * 1.3, h.thigh + h.limb * 0.6, h.limb * 1.3}, f.Mat(h.legs)));
        f.Add("Knee" + s,
              Mesh("Shin", h.limbMesh, {0, -h.shin / 2, 0},
                   {h.limb * 1.15, h.shin + h.limb * 0.4, h.limb * 1.15}, f.Mat(h.legs)));
        f.Add("Knee" + s, Mesh("Foot", "Box", {0, -h.shin - h.foot / 2 + 0.01, 0.05},
                               {h.limb * 1.35, h.foot + 0.02, 0.27}, f.Mat(h.shoes)));
    }
    f.Add("Hips",
          Mesh("Pelvis", "Box", {0, 0, 0}, {h.torsoW * 0.92, 0.2, h.torsoD * 0.95}, f.Mat(h.legs)));
}

// --- clips ---

/// A run: legs and arms swing in opposition, knees fold as a leg swings through, the body
/// bobs twice a stride and leans into the run.
Json RunClip(const std::string& name, const Figure& f, double period, double stride,
             double armSwing, double lean) {
    const double hh = f.hipHeight;
    auto c = [](double p) { return std::cos(2 * kPi * p); };
    auto s = [](double p) { return std::sin(2 * kPi * p); };
    auto fold = [](double v) { return 8 + 62 * std::pow(std::max(0.0, v), 1.3); };
    const int n = 12;
    Json curves = Json::array();
    curves.push_back(Cycle(kHips, "localPosition", period, n, [&](double p) {
        return Row{0, hh + 0.06 * std::abs(c(p)), 0};
    }));
    curves.push_back(Cycle(kHips, "localEulerAngles", period, n, [&](double p) {
        return Row{0, 8 * c(p), 0};
    }));
    curves.push_back(Cycle(kTorso, "localEulerAngles", period, n, [&](double p) {
        return Row{lean + 2 * std::abs(s(p)), -12 * c(p), 0};
    }));
    curves.push_back(Cycle(kHead, "localEulerAngles", period, n, [&](double p) {
        return Row{-lean * 0.7, 4 * c(p), 0};
    }));
    curves.push_back(Cycle(Hip("L"), "localEulerAngles", period, n, [&](double p) {
        return Row{-stride * c(p), 0, 0};
    }));
    curves.push_back(Cycle(Hip("R"), "localEulerAngles", period, n, [&](double p) {
        return Row{stride * c(p), 0, 0};
    }));
    curves.push_back(Cycle(Knee("L"), "localEulerAngles.x", period, n,
                           [&](double p) { return Row{fold(-s(p))}; }));
    curves.push_back(Cycle(Knee("R"), "localEulerAngles.x", period, n,
                           [&](double p) { return Row{fold(s(p))}; }));
    curves.push_back(Cycle(Shoulder("L"), "localEulerAngles", period, n, [&](double p) {
        return Row{armSwing * c(p), 0, -7};
    }));
    curves.push_back(Cycle(Shoulder("R"), "localEulerAngles", period, n, [&](double p) {
        return Row{-armSwing * c(p), 0, 7};
    }));
    curves.push_back(Cycle(Elbow("L"), "localEulerAngles.x", period, n,
                           [&](double p) { return Row{-78 - 18 * c(p)}; }));
    curves.push_back(Cycle(Elbow("R"), "localEulerAngles.x", period, n,
                           [&](double p) { return Row{-78 + 18 * c(p)}; }));
    return Clip(name, period, true, curves);
}

/// Beaten: the hero sinks to its knees and slumps forward, and stays there.
Json LoseClip(const Figure& f) {
    const double hh = f.hipHeight;
    Json curves = Json::array();
    curves.push_back(Curve(kHips, "localPosition",
                           {{0, 0, hh, 0}, {0.35, 0, hh - 0.3, -0.05}, {0.9, 0, hh - 0.4, -0.1}}));
    curves.push_back(
        Curve(kTorso, "localEulerAngles", {{0, 0, 0, 0}, {0.35, 30, 0, 0}, {0.9, 42, 0, 4}}));
    curves.push_back(
        Curve(kHead, "localEulerAngles", {{0, 0, 0, 0}, {0.35, 20, 0, 0}, {0.9, 32, 0, -8}}));
    curves.push_back(Curve(Shoulder("L"), "localEulerAngles",
                           {{0, 0, 0, -5}, {0.35, -20, 0, -12}, {0.9, -14, 0, -6}}));
    curves.push_back(Curve(Shoulder("R"), "localEulerAngles",
                           {{0, 0, 0, 5}, {0.35, -20, 0, 12}, {0.9, -14, 0, 6}}));
    curves.push_back(Curve(Elbow("L"), "localEulerAngles.x", {{0, -15}, {0.35, -40}, {0.9, -30}}));
    curves.push_back(Curve(Elbow("R"), "localEulerAngles.x", {{0, -15}, {0.35, -40}, {0.9, -30}}));
    curves.push_back(Curve(Hip("L"), "localEulerAngles.x", {{0, 0}, {0.35, -55}, {0.9, -72}}));
    curves.push_back(Curve(Hip("R"), "localEulerAngles.x", {{0, 0}, {0.35, -20}, {0.9, -35}}));
    curves.push_back(Curve(Knee("L"), "localEulerAngles.x", {{0, 5}, {0.35, 90}, {0.9, 112}}));
    curves.push_back(Curve(Knee("R"), "localEulerAngles.x", {{0, 5}, {0.35, 70}, {0.9, 118}}));
    return Clip("lose", 0.9, false, curves);
}

Json Animator(const Figure& f) {
    const HeroSpec& h = f.hero;
    Json states = Json::array();
    auto state = [&](Json clip) {
        Json s;
        s["name"] = clip["name"];
        s["clip"] = std::move(clip);
        states.push_back(s);
    };
    state(RunClip("run_fast", f, 0.52, h.stride, h.armSwing, h.lean));
    state(RunClip("run", f, 0.38, h.stride * 1.25, h.armSwing * 1.3, h.lean * 1.8));
    for (Json& dance : DanceClips(f.hipHeight)) {
        state(std::move(dance));
    }
    state(LoseClip(f));
    return {{"type", "Animator"}, {"m_States", states}, {"m_DefaultState", "dance"}};
}

// --- effects ---

Json TrailComponent(Rgb c) {
    return {{"type", "TrailRenderer"},
            {"m_Time", 0.1},
            {"m_MinVertexDistance", 0.12},
            {"m_StartWidth", 0.09},
            {"m_EndWidth", 0.0},
            {"m_StartColor", Rgba(c.r, c.g, c.b, 0.75)},
            {"m_EndColor", Rgba(c.r, c.g, c.b, 0.0)},
            {"m_BlendMode", "Additive"}};
}

/// A burst of pieces flying apart where the hero fell, in its colours.
Json DeadEffect(const HeroSpec& h) {
    auto burst = [](const std::string& name, Rgb c, int count, Json speed, Json size,
                    double gravity, uint32_t seed) {
        Json ps = {
            {"type", "ParticleSystem"},
            {"m_Duration", 1.0},
            {"m_Looping", false},
            {"m_StartLifetime", Json::array({0.55, 1.0})},
            {"m_StartSpeed", speed},
            {"m_StartSize", size},
            {"m_StartRotation", Json::array({0, 360})},
            {"m_StartColor", Rgba(c.r, c.g, c.b, 1.0)},
            {"m_GravityModifier", gravity},
            {"m_SimulationSpace", "World"},
            {"m_MaxParticles", 64},
            {"m_RateOverTime", 0},
            {"m_Bursts", Json::array({{{"time", 0}, {"count", count}}})},
            {"m_ShapeType", "Sphere"},
            {"m_ShapeRadius", 0.35},
            {"m_ColorOverLifetime",
             {{"keys", Json::array({{{"time", 0}, {"color", Rgba(1, 1, 1, 1)}},
                                    {{"time", 0.7}, {"color", Rgba(1, 1, 1, 0.85)}},
                                    {{"time", 1}, {"color", Rgba(1, 1, 1, 0)}}})}}},
            {"m_SizeOverLifetime",
             {{"keys", Json::array({{{"time", 0}, {"value", 1}}, {{"time", 1}, {"value", 0.3}}})}}},
            {"m_RandomSeed", seed}};
        return Object(name, {0, 0.9, 0}, {}, {1, 1, 1}, Json::array({ps}));
    };
    const Rgb white{1, 1, 1};
    Json children = Json::array(
        {burst("Pieces", h.burst, 26, Json::array({3.0, 6.5}), Json::array({0.22, 0.4}), 1.2, 11),
         burst("Sparks", h.sparks, 18, Json::array({5.0, 9.0}), Json::array({0.08, 0.16}), 0.3, 12),
         burst("Flash", white, 6, Json::array({0.5, 1.5}), Json::array({0.7, 1.1}), 0.0, 13)});
    Json root = Object(h.model + "_dead", {}, {}, {1, 1, 1}, Json::array(), children);
    return root;
}

// --- the four heroes ---

Rgb Hex(uint32_t rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

std::vector<HeroSpec> Heroes() {
    std::vector<HeroSpec> out;

    // Dash: a slim sprinter in a royal-blue track jacket, spiky hair and a white headband whose
    // tails stream behind.
    HeroSpec dash;
    dash.model = "hero_dash";
    dash.materials = {{"main", Hex(0x1D4ED8)}, {"dark", Hex(0x1B2238)},
                      {"skin", Hex(0xF2C6A0)}, {"light", Hex(0xF4F6FA)},
                      {"hair", Hex(0x3A2418)}, {"accent", Hex(0xFFFFFF), Hex(0x203040)}};
    dash.trail = Hex(0x7FD8FF);
    dash.burst = Hex(0x1D4ED8);
    dash.sparks = Hex(0xBFEAFF);
    dash.stride = 40;
    dash.dress = [](Figure& f) {
        const HeroSpec& h = f.hero;
        f.Add("Torso", Mesh("Jacket", "Box", {0, h.torsoH / 2, 0}, {h.torsoW, h.torsoH, h.torsoD},
                            f.Mat("main")));
        f.Add("Torso", Mesh("Stripe", "Box", {0, h.torsoH * 0.55, h.torsoD / 2 + 0.005},
                            {h.torsoW * 1.02, 0.06, 0.02}, f.Mat("light")));
        f.Add("Torso", Mesh("Collar", "Cylinder", {0, h.torsoH + 0.02, 0}, {0.16, 0.06, 0.16},
                            f.Mat("light")));
        f.Add("Head", Mesh("Face", "Sphere", {0, 0.15, 0}, {0.27, 0.3, 0.27}, f.Mat("skin")));
        f.Add("Head", Mesh("Hair", "Sphere", {0, 0.19, -0.025}, {0.29, 0.26, 0.29}, f.Mat("hair")));
        f.Add("Head", Mesh("Band", "Cylinder", {0, 0.2, 0}, {0.285, 0.06, 0.285}, f.Mat("accent")));
        f.Add("Head", Mesh("TailL", "Box", {-0.05, 0.18, -0.19}, {0.05, 0.035, 0.16},
                           f.Mat("accent"), {-25, -18, 0}));
        f.Add("Head", Mesh("TailR", "Box", {0.05, 0.16, -0.2}, {0.05, 0.035, 0.18}, f.Mat("accent"),
                           {-35, 14, 0}));
        const V3 spikes[] = {{0, 0.3, 0.02},  {-0.08, 0.28, -0.04}, {0.08, 0.28, -0.04},
                             {0, 0.27, -0.1}, {-0.06, 0.24, -0.13}, {0.06, 0.24, -0.13}};
        const V3 tilts[] = {{-20, 0, 0}, {-30, 0, 25}, {-30, 0, -25},
                            {-55, 0, 0}, {-60, 0, 20}, {-60, 0, -20}};
        for (int i = 0; i < 6; ++i) {
            f.Add("Head", Mesh("Spike" + std::to_string(i), "Box", spikes[i], {0.09, 0.14, 0.09},
                               f.Mat("hair"), tilts[i]));
        }
        f.Add("Head",
              Mesh("EyeL", "Box", {-0.055, 0.16, 0.13}, {0.035, 0.05, 0.02}, f.Mat("dark")));
        f.Add("Head", Mesh("EyeR", "Box", {0.055, 0.16, 0.13}, {0.035, 0.05, 0.02}, f.Mat("dark")));
    };
    out.push_back(dash);

    // Bolt: a boxy robot in signal yellow and graphite with a glowing visor and an antenna;
    // stiff and wide.
    HeroSpec bolt;
    bolt.model = "hero_bolt";
    bolt.materials = {{"main", Hex(0xF5C21B)},
                      {"dark", Hex(0x30343C)},
                      {"skin", Hex(0xE8ECF0)},
                      {"light", Hex(0x30343C)},
                      {"visor", Hex(0x1A3A48), Hex(0x30D8FF)},
                      {"lamp", Hex(0xFFE28A), Hex(0xFFB020)}};
    bolt.thigh = 0.38;
    bolt.shin = 0.36;
    bolt.foot = 0.1;
    bolt.torsoH = 0.5;
    bolt.torsoW = 0.5;
    bolt.torsoD = 0.32;
    bolt.shoulderX = 0.32;
    bolt.hipX = 0.13;
    bolt.limb = 0.13;
    bolt.limbMesh = "Cylinder";
    bolt.top = "dark";
    bolt.skin = "main";
    bolt.stride = 30;
    bolt.armSwing = 30;
    bolt.lean = 5;
    bolt.trail = Hex(0xFFE27A);
    bolt.burst = Hex(0xF5C21B);
    bolt.sparks = Hex(0x7FE8FF);
    bolt.dress = [](Figure& f) {
        const HeroSpec& h = f.hero;
        f.Add("Torso", Mesh("Chest", "Box", {0, h.torsoH / 2, 0}, {h.torsoW, h.torsoH, h.torsoD},
                            f.Mat("main")));
        f.Add("Torso", Mesh("Panel", "Box", {0, h.torsoH * 0.55, h.torsoD / 2 + 0.01},
                            {h.torsoW * 0.6, h.torsoH * 0.4, 0.02}, f.Mat("skin")));
        f.Add("Torso", Mesh("Pack", "Box", {0, h.torsoH * 0.5, -h.torsoD / 2 - 0.06},
                            {h.torsoW * 0.7, h.torsoH * 0.6, 0.12}, f.Mat("skin")));
        for (const char* s : {"L", "R"}) {
            const double x = std::string(s) == "L" ? -1 : 1;
            f.Add(std::string("Shoulder") + s,
                  Mesh("Joint", "Sphere", {0, 0, 0}, {0.2, 0.2, 0.2}, f.Mat("skin")));
            f.Add(std::string("Torso"),
                  Mesh(std::string("Vent") + s, "Box",
                       {x * h.torsoW * 0.3, h.torsoH * 0.15, h.torsoD / 2 + 0.01},
                       {0.08, 0.05, 0.02}, f.Mat("dark")));
        }
        f.Add("Head", Mesh("Neck", "Cylinder", {0, 0.03, 0}, {0.12, 0.08, 0.12}, f.Mat("dark")));
        f.Add("Head", Mesh("Skull", "Box", {0, 0.18, 0}, {0.36, 0.28, 0.3}, f.Mat("main")));
        f.Add("Head", Mesh("Visor", "Box", {0, 0.2, 0.15}, {0.3, 0.08, 0.03}, f.Mat("visor")));
        f.Add("Head", Mesh("EarL", "Cylinder", {-0.19, 0.18, 0}, {0.1, 0.05, 0.1}, f.Mat("skin"),
                           {0, 0, 90}));
        f.Add("Head", Mesh("EarR", "Cylinder", {0.19, 0.18, 0}, {0.1, 0.05, 0.1}, f.Mat("skin"),
                           {0, 0, 90}));
        f.Add("Head", Mesh("Antenna", "Cylinder", {0.08, 0.38, -0.04}, {0.025, 0.14, 0.025},
                           f.Mat("dark")));
        f.Add("Head",
              Mesh("Bulb", "Sphere", {0.08, 0.46, -0.04}, {0.08, 0.08, 0.08}, f.Mat("lamp")));
    };
    out.push_back(bolt);

    // Nova: a young star-mage in magenta and deep violet: a hood, a short robe, a cape down
    // the back and two glowing orbs that ride at her shoulders.
    HeroSpec nova;
    nova.model = "hero_nova";
    nova.materials = {{"main", Hex(0xD63D9A)}, {"dark", Hex(0x3B2470)},
                      {"skin", Hex(0xD9A27E)}, {"light", Hex(0x3B2470)},
                      {"gold", Hex(0xF0C850)}, {"glow", Hex(0xFFD0EE), Hex(0xFF70C8)}};
    nova.thigh = 0.4;
    nova.shin = 0.38;
    nova.torsoH = 0.44;
    nova.torsoW = 0.34;
    nova.torsoD = 0.24;
    nova.shoulderX = 0.23;
    nova.limb = 0.11;
    nova.legs = "dark";
    nova.stride = 34;
    nova.armSwing = 36;
    nova.trail = Hex(0xFF8AD8);
    nova.burst = Hex(0xD63D9A);
    nova.sparks = Hex(0xFFE070);
    nova.dress = [](Figure& f) {
        const HeroSpec& h = f.hero;
        f.Add("Torso", Mesh("Body", "Capsule", {0, h.torsoH / 2, 0},
                            {h.torsoW, h.torsoH + 0.1, h.torsoD}, f.Mat("main")));
        f.Add("Torso", Mesh("Star", "Box", {0, h.torsoH * 0.6, h.torsoD / 2 + 0.01},
                            {0.09, 0.09, 0.02}, f.Mat("glow"), {0, 0, 45}));
        f.Add("Torso", Mesh("Cape", "Box", {0, h.torsoH * 0.35, -h.torsoD / 2 - 0.06},
                            {h.torsoW * 1.25, h.torsoH * 1.6, 0.03}, f.Mat("dark"), {12, 0, 0}));
        f.Add("Hips", Mesh("Robe", "Cylinder", {0, -0.12, 0}, {0.44, 0.32, 0.34}, f.Mat("main")));
        f.Add("Hips", Mesh("Sash", "Cylinder", {0, 0.05, 0}, {0.4, 0.06, 0.3}, f.Mat("gold")));
        f.Add("Head", Mesh("Face", "Sphere", {0, 0.15, 0.01}, {0.26, 0.28, 0.26}, f.Mat("skin")));
        f.Add("Head", Mesh("Hood", "Sphere", {0, 0.18, -0.03}, {0.34, 0.36, 0.34}, f.Mat("dark")));
        f.Add("Head",
              Mesh("HoodTip", "Sphere", {0, 0.27, -0.19}, {0.14, 0.14, 0.2}, f.Mat("dark")));
        f.Add("Head", Mesh("Gem", "Sphere", {0, 0.33, 0.1}, {0.07, 0.07, 0.07}, f.Mat("glow")));
        f.Add("Head", Mesh("EyeL", "Box", {-0.05, 0.16, 0.13}, {0.035, 0.05, 0.02}, f.Mat("dark")));
        f.Add("Head", Mesh("EyeR", "Box", {0.05, 0.16, 0.13}, {0.035, 0.05, 0.02}, f.Mat("dark")));
        f.Add("Torso", Mesh("OrbL", "Sphere", {-0.42, h.torsoH + 0.08, -0.05}, {0.12, 0.12, 0.12},
                            f.Mat("glow")));
        f.Add("Torso", Mesh("OrbR", "Sphere", {0.42, h.torsoH + 0.08, -0.05}, {0.12, 0.12, 0.12},
                            f.Mat("glow")));
    };
    out.push_back(nova);

    // Aster: a stocky knight in teal armour with gold trim, round pauldrons, a bucket helm with
    // a white crest and a shield on the left arm.
    HeroSpec aster;
    aster.model = "hero_aster";
    aster.materials = {{"main", Hex(0x1F7F86)},
                       {"dark", Hex(0x22313A)},
                       {"skin", Hex(0x9BA8B0)},
                       {"light", Hex(0x22313A)},
                       {"gold", Hex(0xE0B040)},
                       {"plume", Hex(0xF6F3EA)},
                       {"slit", Hex(0x0E1418), Hex(0x40E0FF)}};
    aster.thigh = 0.4;
    aster.shin = 0.36;
    aster.foot = 0.1;
    aster.torsoH = 0.5;
    aster.torsoW = 0.52;
    aster.torsoD = 0.34;
    aster.shoulderX = 0.33;
    aster.hipX = 0.14;
    aster.limb = 0.15;
    aster.top = "main";
    aster.legs = "main";
    aster.skin = "skin";
    aster.shoes = "dark";
    aster.stride = 28;
    aster.armSwing = 26;
    aster.lean = 6;
    aster.trail = Hex(0xFFD060);
    aster.burst = Hex(0x1F7F86);
    aster.sparks = Hex(0xE0B040);
    aster.dress = [](Figure& f) {
        const HeroSpec& h = f.hero;
        f.Add("Torso", Mesh("Breastplate", "Box", {0, h.torsoH / 2, 0},
                            {h.torsoW, h.torsoH, h.torsoD}, f.Mat("main")));
        f.Add("Torso", Mesh("Trim", "Box", {0, h.torsoH * 0.08, 0},
                            {h.torsoW * 1.04, 0.08, h.torsoD * 1.04}, f.Mat("gold")));
        f.Add("Torso", Mesh("Emblem", "Sphere", {0, h.torsoH * 0.6, h.torsoD / 2},
                            {0.12, 0.12, 0.05}, f.Mat("gold")));
        for (const char* s : {"L", "R"}) {
            f.Add(std::string("Shoulder") + s,
                  Mesh("Pauldron", "Sphere", {0, 0.02, 0}, {0.3, 0.22, 0.3}, f.Mat("gold")));
        }
        f.Add("ElbowL",
              Mesh("Shield", "Box", {-0.09, -0.14, 0.04}, {0.05, 0.42, 0.34}, f.Mat("gold")));
        f.Add("ElbowL",
              Mesh("ShieldFace", "Box", {-0.12, -0.14, 0.04}, {0.02, 0.34, 0.26}, f.Mat("main")));
        f.Add("Head", Mesh("Helm", "Cylinder", {0, 0.17, 0}, {0.32, 0.32, 0.32}, f.Mat("main")));
        f.Add("Head", Mesh("Brim", "Cylinder", {0, 0.04, 0}, {0.35, 0.05, 0.35}, f.Mat("gold")));
        f.Add("Head", Mesh("Slit", "Box", {0, 0.19, 0.155}, {0.22, 0.04, 0.02}, f.Mat("slit")));
        f.Add("Head", Mesh("Crest", "Box", {0, 0.37, -0.02}, {0.06, 0.12, 0.36}, f.Mat("plume")));
        f.Add("Head", Mesh("CrestTail", "Box", {0, 0.3, -0.22}, {0.05, 0.18, 0.08}, f.Mat("plume"),
                           {-20, 0, 0}));
    };
    out.push_back(aster);
    return out;
}

Json HeroTemplate(const HeroSpec& h) {
    Figure f(h);
    BuildBody(f);
    h.dress(f);
    for (const char* s : {"L", "R"}) {
        f.joints[std::string("Trail") + s].meshes.clear();
    }
    Json model = f.Build("Model");
    // The trails hang on joints without meshes: give them their renderer.
    for (Json& hipsChild : model["children"][0]["children"]) {
        const std::string name = hipsChild["name"];
        if (name == "TrailL" || name == "TrailR") {
            hipsChild["components"] = Json::array({TrailComponent(h.trail)});
        }
    }
    model["components"] = Json::array({Animator(f)});
    // Keep the key order name, transform, components, children.
    Json ordered;
    ordered["name"] = model["name"];
    ordered["components"] = model["components"];
    ordered["children"] = model["children"];

    Json root;
    root["name"] = h.model;
    root["layer"] = "Role";
    root["components"] =
        Json::array({{{"type", "Role"},
                      {"m_Animator", "Model"},
                      {"m_DeadEffect", "Effect/" + h.model + "_dead"},
                      {"m_Trails", Json::array({"Model/Hips/TrailL", "Model/Hips/TrailR"})}},
                     {{"type", "CapsuleCollider"},
                      {"isTrigger", true},
                      {"center", Vec({0, 0.85, 0})},
                      {"radius", 0.35},
                      {"height", 1.7},
                      {"direction", 1}},
                     {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                     {{"type", "BlobShadow"}, {"m_Size", 1.1}}});
    root["children"] = Json::array({ordered});
    return root;
}

Json MaterialJson(const MaterialSpec& m) {
    Json colors;
    colors["_Color"] = Rgba(m.color.r, m.color.g, m.color.b, 1.0);
    colors["_EmissionColor"] = Rgba(m.emission.r, m.emission.g, m.emission.b, 1.0);
    return {{"shader", "Lit"}, {"colors", colors}};
}

}  // namespace

std::vector<OutputFile> BuildHeroes() {
    std::vector<OutputFile> out;
    for (const HeroSpec& h : Heroes()) {
        out.push_back({"character/" + h.model + ".json", Format(HeroTemplate(h))});
        out.push_back({"Effect/" + h.model + "_dead.json", Format(DeadEffect(h))});
        for (const MaterialSpec& m : h.materials) {
            out.push_back({MaterialPath(h, m.key) + ".json", Format(MaterialJson(m))});
        }
    }
    return out;
}

}  // namespace HeroTool
