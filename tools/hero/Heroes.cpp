// The heroes: stylised figures of primitives on one joint layout, so that one set of clip
// recipes animates them all; each hero differs in build, colours and accessories.
#include <cmath>
#include <functional>
#include <map>

#include "tools/hero/Clips.h"

namespace HeroTool {

namespace {

// Channels run from 0 to 1 and default to white. Hex() fills them from packed colours, and Rgba()
// takes them back out as separate numbers when the JSON is written.
struct Rgb {
    double r = 1, g = 1, b = 1;
};

// One material of one hero. The key does double duty: it names the file that BuildHeroes() writes
// and it is what Figure::Mat() turns into the reference on a mesh, so renaming a key means
// changing both the list and the parts that use it.
struct MaterialSpec {
    std::string key;  // "Materials/<model>_<key>"
    Rgb color;
    // Black means no glow. A list entry such as {"main", Hex(0x1D4ED8)} leaves this default in
    // place, and a third value makes the material emissive.
    Rgb emission{0, 0, 0};
};

/// A joint of the figure: an empty object at the joint's place, its meshes and joints below.
struct Joint {
    // Relative to the parent joint, not to the ground, so a longer thigh moves the knee and
    // whatever hangs below it.
    V3 position;
    Json meshes = Json::array();
    // Names, not nested joints: Figure::Build() looks them up in the figure's joint map and keeps
    // this order in the output.
    std::vector<std::string> children;
};

// Declared ahead because the two types refer to each other: HeroSpec::dress takes a Figure, and
// Figure holds its HeroSpec.
struct Figure;

// The recipe of one hero. The defaults describe a complete body of average build, so an entry in
// Heroes() sets just what differs. The model name, the materials and dress have no usable default
// and must be given.
struct HeroSpec {
    std::string model;
    std::vector<MaterialSpec> materials;
    // Build, in metres.
    double thigh = 0.42, shin = 0.4, foot = 0.08;
    // Distances from joint to joint. The meshes are made somewhat longer than these so that they
    // overlap at the bends.
    double upperArm = 0.3, forearm = 0.28;
    double torsoH = 0.46, torsoW = 0.38, torsoD = 0.24;
    // shoulderX and hipX are measured from the middle of the body to one side, so the joints of a
    // pair lie twice that far apart. limb is the base thickness that BuildBody() scales per part,
    // for example by 1.3 for the thigh and 0.92 for the forearm.
    double shoulderX = 0.25, hipX = 0.11, limb = 0.12;
    // Ends up as the primitive name in Mesh(). "Capsule" and "Cylinder" are the two names whose
    // height is halved there.
    std::string limbMesh = "Capsule";
    // Colours of the parts by material key.
    std::string top = "main", legs = "dark", skin = "skin", shoes = "light";
    // Motion: stride and arm swing in degrees, forward lean of the run.
    double stride = 36, armSwing = 42, lean = 9;
    // The colour of both trails; TrailComponent() adds the alpha that fades along their length.
    Rgb trail;
    // Tints for the pieces and the sparks of the death effect. The flash in it is white for
    // whichever hero.
    Rgb burst, sparks;
    // Adds torso, head and accessories to a figure that already has its joints and limbs.
    // HeroTemplate() calls it without a check, and an empty std::function throws when called, so a
    // hero without extras still needs a function here.
    std::function<void(Figure&)> dress;
};

// The single place where a material path is formed, shared by the mesh references and by the
// output files. For the model "hero_dash" and the key "main" it gives "Materials/hero_dash_main";
// BuildHeroes() appends ".json" for the file.
std::string MaterialPath(const HeroSpec& h, const std::string& key) {
    return "Materials/" + h.model + "_" + key;
}

/// A primitive of `size` metres (the sphere's diameters; the capsule and cylinder the full
/// height), centred at `centre`.
Json Mesh(const std::string& name, const std::string& primitive, V3 centre, V3 size,
          const std::string& material, V3 rotation = {}) {
    V3 scale = size;
    // These two primitives are two units tall at scale 1, so half the wanted height is the right
    // scale. A default upper arm asks for 0.3 + 0.12 * 0.5 = 0.36 metres and gets a y scale of
    // 0.18. Boxes and spheres take the size unchanged.
    if (primitive == "Capsule" || primitive == "Cylinder") {
        scale.y = size.y / 2.0;
    }
    // Json::array around the single material forces a list, which the renderer's plural field
    // expects. The same goes for the component list around the two objects.
    return Object(
        name, centre, rotation, scale,
        Json::array({{{"type", "MeshFilter"}, {"m_Mesh", "Primitives/" + primitive}},
                     {{"type", "MeshRenderer"}, {"m_Materials", Json::array({material})}}}));
}

// The figure under construction: a flat map of joints by name that BuildBody() and dress fill in
// and Build() folds into a nested object. Joint names must therefore be unique within a figure,
// while mesh names may repeat on different joints, as "Thigh" does left and right.
struct Figure {
    // A reference, not a copy: the HeroSpec must outlive the figure. In HeroTemplate() both last
    // for the whole call.
    const HeroSpec& hero;
    std::map<std::string, Joint> joints;
    // Height of the "Hips" joint above the ground. It stays 0 until BuildBody() has run, and the
    // clips write absolute hip positions from it, so they must be built afterwards.
    double hipHeight = 0;

    explicit Figure(const HeroSpec& h) : hero(h) {}

    std::string Mat(const std::string& key) const { return MaterialPath(hero, key); }
    // Records the position under the joint's own name and the link under the parent's. The parent
    // should already exist: operator[] would create a missing one without complaint, and unless
    // something links that one in turn, Build() starting at "Model" does not reach it. Adding the
    // same joint twice would list it twice under its parent.
    void AddJoint(const std::string& name, const std::string& parent, V3 position) {
        joints[name].position = position;
        joints[parent].children.push_back(name);
    }
    // The joint name is not checked either. A misspelt one creates a new entry that has no parent,
    // and the mesh is then missing from the finished model without any error.
    void Add(const std::string& joint, Json mesh) {
        joints[joint].meshes.push_back(std::move(mesh));
    }

    // Walks the joints depth first, starting from the named one. A joint's own meshes come first
    // in its children, then its child joints in the order they were added. It works on copies and
    // leaves the figure as it was; a name that is not in the map makes at() throw.
    Json Build(const std::string& name) const {
        const Joint& j = joints.at(name);
        Json children = j.meshes;
        for (const std::string& c : j.children) {
            children.push_back(Build(c));
        }
        // Joints carry no rotation or scale of their own, so offsets add up in metres down the
        // tree and the sizes of child meshes are not distorted.
        return Object(name, j.position, {}, {1, 1, 1}, Json::array(), children);
    }
};

// --- the joint layout and the plain body ---

void BuildBody(Figure& f) {
    const HeroSpec& h = f.hero;
    // The hip joints hang 0.02 below the hips: standing straight, the soles touch y = 0.
    f.hipHeight = h.thigh + h.shin + h.foot + 0.02;
    // The root has no parent, so it is entered by name alone and keeps the zero position of a new
    // Joint.
    f.joints["Model"];
    f.AddJoint("Hips", "Model", {0, f.hipHeight, 0});
    // Torso, shoulders and head hang from the hips, so moving or turning the hips carries the
    // upper body along with the legs.
    f.AddJoint("Torso", "Hips", {0, 0.05, 0});
    // The head joint sits at the top of the torso, at the neck. Heights in the head meshes count
    // from there, which is why a face is centred around 0.15 and not at 0.
    f.AddJoint("Head", "Torso", {0, h.torsoH, 0});
    for (int side = 0; side < 2; ++side) {
        // Left is negative x. The fronts of the figures, with eyes and toes, point to positive z.
        const double x = side == 0 ? -1.0 : 1.0;
        const std::string s = side == 0 ? "L" : "R";
        // Slightly below the top edge of the torso. With the default build the shoulder stands at
        // 0.92 + 0.05 + 0.46 - 0.07 = 1.36 metres.
        f.AddJoint("Shoulder" + s, "Torso", {x * h.shoulderX, h.torsoH - 0.07, 0});
        f.AddJoint("Elbow" + s, "Shoulder" + s, {0, -h.upperArm, 0});
        f.AddJoint("Hip" + s, "Hips", {x * h.hipX, -0.02, 0});
        f.AddJoint("Knee" + s, "Hip" + s, {0, -h.thigh, 0});
        // An empty joint just outside the torso and a little behind it, 0.38 / 2 + 0.06 = 0.25
        // from the middle by default. HeroTemplate() finds these two by name and gives them the
        // trail renderers, and the Role component refers to them by path.
        f.AddJoint("Trail" + s, "Hips", {x * (h.torsoW / 2 + 0.06), 0.12, -0.08});

        // Centred halfway between shoulder and elbow and longer than the gap between them by half
        // a limb. With the default build it is 0.36 long for a distance of 0.3, so 0.03 reaches
        // past each joint and no gap opens when the elbow bends. Forearm, thigh and shin use the
        // same trick with their own factors.
        f.Add("Shoulder" + s, Mesh("UpperArm", h.limbMesh, {0, -h.upperArm / 2, 0},
                                   {h.limb, h.upperArm + h.limb * 0.5, h.limb}, f.Mat(h.top)));
        f.Add("Elbow" + s,
              Mesh("Forearm", h.limbMesh, {0, -h.forearm / 2, 0},
                   {h.limb * 0.92, h.forearm + h.limb * 0.4, h.limb * 0.92}, f.Mat(h.skin)));
        // There is no wrist joint: the hand belongs to the elbow joint and moves rigidly with the
        // forearm.
        f.Add("Elbow" + s, Mesh("Hand", "Sphere", {0, -h.forearm - 0.02, 0.01},
                                {h.limb * 1.15, h.limb * 1.15, h.limb * 1.15}, f.Mat(h.skin)));
        f.Add("Hip" + s, Mesh("Thigh", h.limbMesh, {0, -h.thigh / 2, 0},
                              {h.limb * 1.3, h.thigh + h.limb * 0.6, h.limb * 1.3}, f.Mat(h.legs)));
        f.Add("Knee" + s,
              Mesh("Shin", h.limbMesh, {0, -h.shin / 2, 0},
                   {h.limb * 1.15, h.shin + h.limb * 0.4, h.limb * 1.15}, f.Mat(h.legs)));
        // The box is 0.02 taller than the foot and raised by 0.01, so its top sinks into the shin
        // while the sole stays put. By default the knee is at 0.48, the centre at 0.48 - 0.43 =
        // 0.05 and half the height is 0.05, which puts the sole at exactly 0. It reaches from
        // -0.085 behind to 0.185 in front.
        f.Add("Knee" + s, Mesh("Foot", "Box", {0, -h.shin - h.foot / 2 + 0.01, 0.05},
                               {h.limb * 1.35, h.foot + 0.02, 0.27}, f.Mat(h.shoes)));
    }
    // Fills the space between the legs and the torso. The torso itself has no mesh yet: each
    // hero's dress adds one.
    f.Add("Hips",
          Mesh("Pelvis", "Box", {0, 0, 0}, {h.torsoW * 0.92, 0.2, h.torsoD * 0.95}, f.Mat(h.legs)));
}

// --- clips ---

/// A run: legs and arms swing in opposition, knees fold as a leg swings through, the body
/// bobs twice a stride and leans into the run.
Json RunClip(const std::string& name, const Figure& f, double period, double stride,
             double armSwing, double lean) {
    // Position curves replace the joint's position instead of adding to it, so the hips must be
    // written at their full height or the figure would sink into the ground.
    const double hh = f.hipHeight;
    // The phase p covers one full stride, left step and right step, as it goes from 0 to 1. At p =
    // 0 the left leg is furthest forward, at 0.5 the right one.
    auto c = [](double p) { return std::cos(2 * kPi * p); };
    auto s = [](double p) { return std::sin(2 * kPi * p); };
    // Knee angle in degrees: 8 at rest, up to 70 at v = 1, and about 33 at v = 0.5. The clamp to 0
    // keeps the leg nearly straight in the other half of the stride and is also needed by pow,
    // which gives NaN for a negative base with the exponent 1.3.
    auto fold = [](double v) { return 8 + 62 * std::pow(std::max(0.0, v), 1.3); };
    const int n = 12;
    Json curves = Json::array();
    // The absolute value makes two bobs out of one cosine: the body is 0.06 higher at p = 0 and
    // 0.5, with the legs spread, and lowest at 0.25 and 0.75, when they pass each other.
    curves.push_back(Cycle(kHips, "localPosition", period, n, [&](double p) {
        return Row{0, hh + 0.06 * std::abs(c(p)), 0};
    }));
    // Hips, torso and head turn about the vertical axis by 8, -12 and 4 times the same cosine.
    // Since each hangs on the one before, the turns add up to 0 at the head: the shoulders twist
    // against the hips while the face keeps looking ahead. Change one of the three and the others
    // have to follow.
    curves.push_back(Cycle(kHips, "localEulerAngles", period, n, [&](double p) {
        return Row{0, 8 * c(p), 0};
    }));
    // A positive x angle tips the body forward. The lean deepens by up to 2 degrees twice per
    // stride, at the moments when the bob is lowest.
    curves.push_back(Cycle(kTorso, "localEulerAngles", period, n, [&](double p) {
        return Row{lean + 2 * std::abs(s(p)), -12 * c(p), 0};
    }));
    // Takes back 70 percent of the lean so that the hero looks ahead and not at the ground: a lean
    // of 9 leaves the head tipped by 2.7 degrees, apart from the torso's small extra nod.
    curves.push_back(Cycle(kHead, "localEulerAngles", period, n, [&](double p) {
        return Row{-lean * 0.7, 4 * c(p), 0};
    }));
    // For a limb that hangs down, a negative x angle swings it forward. The right hip has the
    // opposite sign and so runs half a stride behind.
    curves.push_back(Cycle(Hip("L"), "localEulerAngles", period, n, [&](double p) {
        return Row{-stride * c(p), 0, 0};
    }));
    curves.push_back(Cycle(Hip("R"), "localEulerAngles", period, n, [&](double p) {
        return Row{stride * c(p), 0, 0};
    }));
    // The left hip angle falls, moving the leg forward, while the sine is negative. Feeding -s(p)
    // to fold() bends the knee in just that half, most at p = 0.75, and lifts the foot clear of
    // the ground. The right knee takes s(p) and peaks at 0.25.
    curves.push_back(Cycle(Knee("L"), "localEulerAngles.x", period, n,
                           [&](double p) { return Row{fold(-s(p))}; }));
    curves.push_back(Cycle(Knee("R"), "localEulerAngles.x", period, n,
                           [&](double p) { return Row{fold(s(p))}; }));
    // The sign is opposite to the hip on the same side, so the left arm goes back as the left leg
    // comes forward. The fixed 7 degrees about z, mirrored on the right, hold the arms away from
    // the body.
    curves.push_back(Cycle(Shoulder("L"), "localEulerAngles", period, n, [&](double p) {
        return Row{armSwing * c(p), 0, -7};
    }));
    curves.push_back(Cycle(Shoulder("R"), "localEulerAngles", period, n, [&](double p) {
        return Row{-armSwing * c(p), 0, 7};
    }));
    // Swings between -96 and -60 degrees. The elbow is bent most when its own arm is at the back
    // and opens as the arm comes forward; the right one has the opposite sign to match its
    // shoulder.
    curves.push_back(Cycle(Elbow("L"), "localEulerAngles.x", period, n,
                           [&](double p) { return Row{-78 - 18 * c(p)}; }));
    curves.push_back(Cycle(Elbow("R"), "localEulerAngles.x", period, n,
                           [&](double p) { return Row{-78 + 18 * c(p)}; }));
    // The curves consist of sines and cosines of whole turns, so the pose at the end equals the
    // pose at the start and the loop closes without a jump.
    return Clip(name, period, true, curves);
}

/// Beaten: the hero sinks to its knees and slumps forward, and stays there.
Json LoseClip(const Figure& f) {
    const double hh = f.hipHeight;
    Json curves = Json::array();
    // Each row is a time in seconds followed by the values for the property. The hips drop 0.4 in
    // total whatever the build, most of it in the first 0.35 seconds, and drift back by 0.1 so the
    // body does not tip over its knees.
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
    // The legs fold unevenly so that the pose does not look mirrored. Hip and knee angles add up:
    // the right shin ends at -35 + 118 = 83 degrees, almost flat behind the hero, the left one at
    // -72 + 112 = 40.
    curves.push_back(Curve(Hip("L"), "localEulerAngles.x", {{0, 0}, {0.35, -55}, {0.9, -72}}));
    curves.push_back(Curve(Hip("R"), "localEulerAngles.x", {{0, 0}, {0.35, -20}, {0.9, -35}}));
    curves.push_back(Curve(Knee("L"), "localEulerAngles.x", {{0, 5}, {0.35, 90}, {0.9, 112}}));
    curves.push_back(Curve(Knee("R"), "localEulerAngles.x", {{0, 5}, {0.35, 70}, {0.9, 118}}));
    // The length equals the time of the last keys, and the clip does not loop, which is what
    // leaves the hero down at the end of it.
    return Clip("lose", 0.9, false, curves);
}

// Packs the clips into one component, each as a state named after its clip. The figure must have
// been through BuildBody(), because the clips depend on its hip height.
Json Animator(const Figure& f) {
    const HeroSpec& h = f.hero;
    Json states = Json::array();
    // The name has to be read before the clip is moved into the state; the other way round it
    // would come from an emptied object.
    auto state = [&](Json clip) {
        Json s;
        s["name"] = clip["name"];
        s["clip"] = std::move(clip);
        states.push_back(s);
    };
    // "run_fast" uses the hero's own stride, swing and lean with the longer period. "run" has the
    // shorter period, 0.38 against 0.52 seconds, and enlarges the motion: a stride of 40 becomes
    // 50, an arm swing of 42 becomes 54.6 and a lean of 9 becomes 16.2.
    state(RunClip("run_fast", f, 0.52, h.stride, h.armSwing, h.lean));
    state(RunClip("run", f, 0.38, h.stride * 1.25, h.armSwing * 1.3, h.lean * 1.8));
    for (Json& dance : DanceClips(f.hipHeight)) {
        state(std::move(dance));
    }
    state(LoseClip(f));
    // The default state refers to a clip by name. None of the clips built here is called "dance",
    // so it has to be among those from DanceClips().
    return {{"type", "Animator"}, {"m_States", states}, {"m_DefaultState", "dance"}};
}

// --- effects ---

Json TrailComponent(Rgb c) {
    // Width and alpha both run to 0 at the end, so the streak tapers and fades out instead of
    // ending in an edge. The colour itself stays the same, so nothing but the alpha differs
    // between the two ends.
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
    // Builds one particle system in an object of its own, raised to 0.9, about the height of the
    // hips. The three systems share everything except colour, count, speed, size, gravity and
    // seed.
    auto burst = [](const std::string& name, Rgb c, int count, Json speed, Json size,
                    double gravity, uint32_t seed) {
        // Nothing is emitted over time: the rate is 0 and a single burst at time 0 releases the
        // given count. That count must stay within the limit of 64 particles; the largest here is
        // 26. Speed and size arrive as pairs, and the seed is fixed so that repeated runs of the
        // tool write the same file.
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
    // Three layers with different weight: large pieces that fall quickly, small sparks that fly
    // fastest and hardly drop, and a few big, slow white puffs without gravity for the flash. The
    // seeds differ so that the layers do not share one random pattern.
    Json children = Json::array(
        {burst("Pieces", h.burst, 26, Json::array({3.0, 6.5}), Json::array({0.22, 0.4}), 1.2, 11),
         burst("Sparks", h.sparks, 18, Json::array({5.0, 9.0}), Json::array({0.08, 0.16}), 0.3, 12),
         burst("Flash", white, 6, Json::array({0.5, 1.5}), Json::array({0.7, 1.1}), 0.0, 13)});
    // The name matches both the file name in BuildHeroes() and the path the Role component holds
    // in HeroTemplate(); the three must change together.
    Json root = Object(h.model + "_dead", {}, {}, {1, 1, 1}, Json::array(), children);
    return root;
}

// --- the heroes ---

Rgb Hex(uint32_t rgb) {
    // Splits 0xRRGGBB into channels. 0x1D4ED8 gives 29, 78 and 216, which become about 0.114,
    // 0.306 and 0.847. Dividing by 255.0 rather than 255 avoids integer division, which would
    // leave only 0 or 1.
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

// The list of heroes, in the order their files are produced. Every material list must contain the
// keys that the hero's top, legs, skin and shoes name, as well as those its dress uses; a key
// without an entry would give a mesh a path for which no file is written. The dress functions
// capture nothing and read the build from f.hero, so copying a spec into the list does not leave
// them pointing at the local one.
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
        // Placed so that it is partly sunk into the jacket: with a depth of 0.02 and a centre
        // 0.005 outside the front, 0.005 is inside and 0.015 stands out. Two faces in exactly the
        // same plane would flicker. Thin parts on other heroes are offset in the same way.
        f.Add("Torso", Mesh("Stripe", "Box", {0, h.torsoH * 0.55, h.torsoD / 2 + 0.005},
                            {h.torsoW * 1.02, 0.06, 0.02}, f.Mat("light")));
        f.Add("Torso", Mesh("Collar", "Cylinder", {0, h.torsoH + 0.02, 0}, {0.16, 0.06, 0.16},
                            f.Mat("light")));
        f.Add("Head", Mesh("Face", "Sphere", {0, 0.15, 0}, {0.27, 0.3, 0.27}, f.Mat("skin")));
        // Larger than the face but shifted up and back. Its front ends at -0.025 + 0.145 = 0.12,
        // behind the face's 0.135, so the face shows in front while the top and back of the head
        // are covered.
        f.Add("Head", Mesh("Hair", "Sphere", {0, 0.19, -0.025}, {0.29, 0.26, 0.29}, f.Mat("hair")));
        f.Add("Head", Mesh("Band", "Cylinder", {0, 0.2, 0}, {0.285, 0.06, 0.285}, f.Mat("accent")));
        f.Add("Head", Mesh("TailL", "Box", {-0.05, 0.18, -0.19}, {0.05, 0.035, 0.16},
                           f.Mat("accent"), {-25, -18, 0}));
        f.Add("Head", Mesh("TailR", "Box", {0.05, 0.16, -0.2}, {0.05, 0.035, 0.18}, f.Mat("accent"),
                           {-35, 14, 0}));
        // Positions here and angles in tilts belong together by index, and the loop below counts
        // to 6, so a new spike needs an entry in both arrays and a new limit.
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
    // top, skin and the like are roles that point to a material key. Here the role skin points to
    // "main", so forearms and hands are yellow, while f.Mat("skin") in the dress below still means
    // the pale material of that key.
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
        // The offset is half the pack's own depth, so its front face lies flat against the back of
        // the chest: the centre is at -0.22 and it reaches from -0.28 to -0.16.
        f.Add("Torso", Mesh("Pack", "Box", {0, h.torsoH * 0.5, -h.torsoD / 2 - 0.06},
                            {h.torsoW * 0.7, h.torsoH * 0.6, 0.12}, f.Mat("skin")));
        for (const char* s : {"L", "R"}) {
            const double x = std::string(s) == "L" ? -1 : 1;
            // A ball around the pivot looks the same at any arm angle and covers the flat end of
            // the cylinder arm as it swings.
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
        // Turned by 90 degrees about z, the cylinder's axis points sideways, so the y size of 0.05
        // is now its thickness. It spans 0.165 to 0.215 from the middle and is thus rooted in the
        // skull, whose side is at 0.18.
        f.Add("Head", Mesh("EarL", "Cylinder", {-0.19, 0.18, 0}, {0.1, 0.05, 0.1}, f.Mat("skin"),
                           {0, 0, 90}));
        f.Add("Head", Mesh("EarR", "Cylinder", {0.19, 0.18, 0}, {0.1, 0.05, 0.1}, f.Mat("skin"),
                           {0, 0, 90}));
        // Stands from 0.31 to 0.45, starting just inside the top of the skull at 0.32 and ending
        // inside the bulb, so neither end shows a gap.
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
        // A square turned by 45 degrees reads as a diamond.
        f.Add("Torso", Mesh("Star", "Box", {0, h.torsoH * 0.6, h.torsoD / 2 + 0.01},
                            {0.09, 0.09, 0.02}, f.Mat("glow"), {0, 0, 45}));
        // About 0.70 long around a centre at 0.154, so it hangs past the hips. The tilt of 12
        // degrees moves the lower edge backwards, away from the legs that swing in front of it.
        f.Add("Torso", Mesh("Cape", "Box", {0, h.torsoH * 0.35, -h.torsoD / 2 - 0.06},
                            {h.torsoW * 1.25, h.torsoH * 1.6, 0.03}, f.Mat("dark"), {12, 0, 0}));
        // Fixed to the hips, not to the legs, so it keeps its shape while the thighs swing inside
        // it.
        f.Add("Hips", Mesh("Robe", "Cylinder", {0, -0.12, 0}, {0.44, 0.32, 0.34}, f.Mat("main")));
        f.Add("Hips", Mesh("Sash", "Cylinder", {0, 0.05, 0}, {0.4, 0.06, 0.3}, f.Mat("gold")));
        f.Add("Head", Mesh("Face", "Sphere", {0, 0.15, 0.01}, {0.26, 0.28, 0.26}, f.Mat("skin")));
        f.Add("Head", Mesh("Hood", "Sphere", {0, 0.18, -0.03}, {0.34, 0.36, 0.34}, f.Mat("dark")));
        f.Add("Head",
              Mesh("HoodTip", "Sphere", {0, 0.27, -0.19}, {0.14, 0.14, 0.2}, f.Mat("dark")));
        f.Add("Head", Mesh("Gem", "Sphere", {0, 0.33, 0.1}, {0.07, 0.07, 0.07}, f.Mat("glow")));
        f.Add("Head", Mesh("EyeL", "Box", {-0.05, 0.16, 0.13}, {0.035, 0.05, 0.02}, f.Mat("dark")));
        f.Add("Head", Mesh("EyeR", "Box", {0.05, 0.16, 0.13}, {0.035, 0.05, 0.02}, f.Mat("dark")));
        // Hung on the torso and not on the shoulder joints, so they sway with the body but do not
        // swing with the arms.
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
        // Four percent wider and deeper than the breastplate, so it stands out by about a
        // centimetre at the sides and a little less at front and back.
        f.Add("Torso", Mesh("Trim", "Box", {0, h.torsoH * 0.08, 0},
                            {h.torsoW * 1.04, 0.08, h.torsoD * 1.04}, f.Mat("gold")));
        f.Add("Torso", Mesh("Emblem", "Sphere", {0, h.torsoH * 0.6, h.torsoD / 2},
                            {0.12, 0.12, 0.05}, f.Mat("gold")));
        for (const char* s : {"L", "R"}) {
            // Attached to the shoulder joint, so it turns with the upper arm. It is as deep as it
            // is wide, and its offset from the pivot is small, which keeps it sitting on the
            // shoulder through the swing.
            f.Add(std::string("Shoulder") + s,
                  Mesh("Pauldron", "Sphere", {0, 0.02, 0}, {0.3, 0.22, 0.3}, f.Mat("gold")));
        }
        // On the left elbow joint, so the shield follows the forearm. Its x offset puts it on the
        // outer side of the arm.
        f.Add("ElbowL",
              Mesh("Shield", "Box", {-0.09, -0.14, 0.04}, {0.05, 0.42, 0.34}, f.Mat("gold")));
        // Smaller than the shield by 0.08 in height and depth and set further out, which leaves a
        // gold rim 0.04 wide around the coloured face.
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

    // Brick: a stocky demolition hand in a hi-vis vest over denim, a wide-brimmed hard hat with
    // goggles, heavy boots and a satchel of round charges on the back, its fuse lit.
    HeroSpec brick;
    brick.model = "hero_brick";
    brick.materials = {{"main", Hex(0xF26B1D)},   {"dark", Hex(0x2F4A7A)},
                       {"skin", Hex(0xC98B62)},   {"light", Hex(0x4A3424)},
                       {"hat", Hex(0xF7D038)},    {"strap", Hex(0xE8ECEF)},
                       {"charge", Hex(0x2B2B30)}, {"fuse", Hex(0xFFD27A), Hex(0xFF7A10)}};
    brick.thigh = 0.34;
    brick.shin = 0.32;
    brick.foot = 0.12;
    brick.torsoH = 0.5;
    brick.torsoW = 0.56;
    brick.torsoD = 0.36;
    brick.shoulderX = 0.36;
    brick.hipX = 0.15;
    brick.limb = 0.16;
    // The upper arms take the skin material, so the arms are bare below the sleeveless vest. The
    // legs keep the default "dark", the same denim as the shirt.
    brick.top = "skin";
    brick.stride = 28;
    brick.armSwing = 30;
    brick.lean = 7;
    brick.trail = Hex(0xFFB060);
    brick.burst = Hex(0xF26B1D);
    brick.sparks = Hex(0xFFE070);
    brick.dress = [](Figure& f) {
        const HeroSpec& h = f.hero;
        // Shirt, vest and band are nested boxes at 0.96, 1 and 1.02 of the torso, so each outer
        // layer covers the one beneath without sharing a surface. The vest reaches from 15 to 95
        // percent of the height and lets the shirt show below and above it.
        f.Add("Torso", Mesh("Shirt", "Box", {0, h.torsoH / 2, 0},
                            {h.torsoW * 0.96, h.torsoH, h.torsoD * 0.96}, f.Mat("dark")));
        f.Add("Torso", Mesh("Vest", "Box", {0, h.torsoH * 0.55, 0},
                            {h.torsoW, h.torsoH * 0.8, h.torsoD}, f.Mat("main")));
        f.Add("Torso", Mesh("Band", "Box", {0, h.torsoH * 0.45, 0},
                            {h.torsoW * 1.02, 0.06, h.torsoD * 1.02}, f.Mat("strap")));
        f.Add("Torso", Mesh("Satchel", "Box", {0, h.torsoH * 0.5, -h.torsoD / 2 - 0.1},
                            {h.torsoW * 0.8, h.torsoH * 0.7, 0.2}, f.Mat("light")));
        for (int i = 0; i < 3; ++i) {
            // Centres at -0.16, 0 and 0.16 with a diameter of 0.17, so neighbours just overlap.
            // They sit at 0.45, close to the satchel's top edge at 0.425, and look out of it by
            // more than half.
            f.Add("Torso", Mesh("Charge" + std::to_string(i), "Sphere",
                                {-0.16 + 0.16 * i, h.torsoH * 0.9, -h.torsoD / 2 - 0.12},
                                {0.17, 0.17, 0.17}, f.Mat("charge")));
        }
        f.Add("Torso", Mesh("Fuse", "Cylinder", {0, h.torsoH * 0.9 + 0.12, -h.torsoD / 2 - 0.12},
                            {0.025, 0.12, 0.025}, f.Mat("strap"), {15, 0, 0}));
        // Lies 0.02 further forward than the fuse because the fuse leans forward by 15 degrees;
        // this puts the glow on its tip instead of behind it.
        f.Add("Torso", Mesh("Spark", "Sphere", {0, h.torsoH * 0.9 + 0.19, -h.torsoD / 2 - 0.1},
                            {0.07, 0.07, 0.07}, f.Mat("fuse")));
        f.Add("Hips", Mesh("Belt", "Box", {0, 0.08, 0}, {h.torsoW * 0.98, 0.07, h.torsoD * 0.98},
                           f.Mat("light")));
        f.Add("Head", Mesh("Face", "Sphere", {0, 0.14, 0}, {0.3, 0.3, 0.29}, f.Mat("skin")));
        f.Add("Head", Mesh("Stubble", "Box", {0, 0.05, 0.1}, {0.2, 0.06, 0.08}, f.Mat("light")));
        f.Add("Head", Mesh("Hat", "Sphere", {0, 0.25, 0}, {0.4, 0.3, 0.4}, f.Mat("hat")));
        f.Add("Head", Mesh("Brim", "Cylinder", {0, 0.25, 0.02}, {0.52, 0.03, 0.5}, f.Mat("hat")));
        f.Add("Head", Mesh("Ridge", "Box", {0, 0.38, 0}, {0.06, 0.05, 0.34}, f.Mat("hat")));
        f.Add("Head", Mesh("Goggles", "Box", {0, 0.17, 0.14}, {0.24, 0.07, 0.03}, f.Mat("charge")));
        // The quarter turn about x points the round face of the cylinder forward. The sign of x
        // also selects the part's name, so the two lenses stay distinguishable.
        for (const double x : {-0.06, 0.06}) {
            f.Add("Head", Mesh(x < 0 ? "LensL" : "LensR", "Cylinder", {x, 0.17, 0.155},
                               {0.07, 0.02, 0.07}, f.Mat("fuse"), {90, 0, 0}));
        }
    };
    out.push_back(brick);

    // Mako: a lean swimmer in a shark suit: a hood with a tall dorsal fin and a snout of teeth,
    // a pale belly, a tail fin behind the hips and flippers for feet.
    HeroSpec mako;
    mako.model = "hero_mako";
    mako.materials = {{"main", Hex(0x3F7FA8)},
                      {"dark", Hex(0x1E3550)},
                      {"skin", Hex(0xE6B48E)},
                      {"light", Hex(0x1E3550)},
                      {"belly", Hex(0xE8F0F2)},
                      {"teeth", Hex(0xFFFFFF)},
                      {"eye", Hex(0x101820), Hex(0x104050)}};
    mako.thigh = 0.42;
    mako.shin = 0.4;
    mako.torsoH = 0.46;
    mako.torsoW = 0.34;
    mako.torsoD = 0.26;
    mako.shoulderX = 0.23;
    mako.limb = 0.11;
    mako.top = "main";
    mako.legs = "main";
    mako.shoes = "dark";
    mako.stride = 40;
    mako.armSwing = 44;
    mako.lean = 12;
    mako.trail = Hex(0x80E0FF);
    mako.burst = Hex(0x3F7FA8);
    mako.sparks = Hex(0xE8F0F2);
    mako.dress = [](Figure& f) {
        const HeroSpec& h = f.hero;
        f.Add("Torso", Mesh("Suit", "Capsule", {0, h.torsoH / 2, 0},
                            {h.torsoW, h.torsoH + 0.12, h.torsoD}, f.Mat("main")));
        // Narrower than the suit but moved forward: its front is at 0.05 + 0.104 = 0.154 against
        // 0.13, so it shows as a pale patch on the front and stays hidden from behind.
        f.Add("Torso", Mesh("Belly", "Capsule", {0, h.torsoH * 0.45, 0.05},
                            {h.torsoW * 0.7, h.torsoH * 0.9, h.torsoD * 0.8}, f.Mat("belly")));
        f.Add("Torso", Mesh("Dorsal", "Box", {0, h.torsoH * 0.75, -h.torsoD / 2 - 0.05},
                            {0.04, 0.28, 0.2}, f.Mat("main"), {-35, 0, 0}));
        f.Add("Hips",
              Mesh("Tail", "Box", {0, 0.02, -0.26}, {0.04, 0.16, 0.26}, f.Mat("main"), {30, 0, 0}));
        f.Add("Hips", Mesh("TailFin", "Box", {0, 0.14, -0.4}, {0.04, 0.3, 0.12}, f.Mat("dark"),
                           {-20, 0, 0}));
        for (const char* s : {"L", "R"}) {
            // Added on top of the plain foot, not in place of it. It lies within the height of the
            // foot box and extends to 0.33 in front, where the foot ends at 0.185. As the foot has
            // no joint of its own, it hangs on the knee.
            f.Add(std::string("Knee") + s, Mesh("Flipper", "Box", {0, -h.shin - 0.05, 0.16},
                                                {0.16, 0.03, 0.34}, f.Mat("dark")));
            f.Add(std::string("Elbow") + s, Mesh("Fin", "Box", {0, -0.1, -0.07}, {0.03, 0.16, 0.1},
                                                 f.Mat("main"), {-25, 0, 0}));
        }
        f.Add("Head", Mesh("Face", "Sphere", {0, 0.13, 0.03}, {0.24, 0.26, 0.24}, f.Mat("skin")));
        f.Add("Head", Mesh("Hood", "Sphere", {0, 0.2, -0.02}, {0.32, 0.34, 0.36}, f.Mat("main")));
        f.Add("Head", Mesh("Snout", "Sphere", {0, 0.3, 0.12}, {0.24, 0.14, 0.22}, f.Mat("main")));
        f.Add("Head", Mesh("HeadFin", "Box", {0, 0.35, -0.06}, {0.04, 0.18, 0.18}, f.Mat("main"),
                           {-30, 0, 0}));
        // Five teeth at x from -0.08 to 0.08 in steps of 0.04, turned by 45 degrees so that a
        // corner of each points down.
        for (int i = 0; i < 5; ++i) {
            f.Add("Head", Mesh("Tooth" + std::to_string(i), "Box", {-0.08 + 0.04 * i, 0.235, 0.19},
                               {0.03, 0.04, 0.02}, f.Mat("teeth"), {0, 0, 45}));
        }
        f.Add("Head", Mesh("EyeL", "Sphere", {-0.12, 0.3, 0.1}, {0.05, 0.05, 0.05}, f.Mat("eye")));
        f.Add("Head", Mesh("EyeR", "Sphere", {0.12, 0.3, 0.1}, {0.05, 0.05, 0.05}, f.Mat("eye")));
        f.Add("Head", Mesh("Mouth", "Box", {0, 0.09, 0.13}, {0.08, 0.02, 0.02}, f.Mat("dark")));
    };
    out.push_back(mako);

    // Wisp: a small lamplighter in a long lavender robe and a tall crooked hat, a glowing
    // lantern on a pole in one hand and motes drifting round her.
    HeroSpec wisp;
    wisp.model = "hero_wisp";
    wisp.materials = {{"main", Hex(0x8E7CC3)},
                      {"dark", Hex(0x34285A)},
                      {"skin", Hex(0xF0D2BC)},
                      {"light", Hex(0x34285A)},
                      {"pole", Hex(0x6A4A2E)},
                      {"glow", Hex(0xFFF0B0), Hex(0xFFC840)},
                      {"mote", Hex(0xC8FFE8), Hex(0x50E0A0)}};
    wisp.thigh = 0.36;
    wisp.shin = 0.34;
    wisp.torsoH = 0.42;
    wisp.torsoW = 0.32;
    wisp.torsoD = 0.24;
    wisp.shoulderX = 0.22;
    wisp.limb = 0.1;
    wisp.top = "main";
    wisp.stride = 32;
    wisp.armSwing = 30;
    wisp.lean = 6;
    wisp.trail = Hex(0xB8FFE0);
    wisp.burst = Hex(0x8E7CC3);
    wisp.sparks = Hex(0xFFE890);
    wisp.dress = [](Figure& f) {
        const HeroSpec& h = f.hero;
        f.Add("Torso", Mesh("Bodice", "Capsule", {0, h.torsoH / 2, 0},
                            {h.torsoW, h.torsoH + 0.1, h.torsoD}, f.Mat("main")));
        // Runs from 0.05 above the hip joint to 0.45 below it, past the knees at 0.38, so the legs
        // show just from the shins down. It is rigid and hangs on the hips.
        f.Add("Hips", Mesh("Robe", "Cylinder", {0, -0.2, 0}, {0.52, 0.5, 0.52}, f.Mat("main")));
        f.Add("Hips", Mesh("Hem", "Cylinder", {0, -0.44, 0}, {0.56, 0.05, 0.56}, f.Mat("dark")));
        f.Add("Torso",
              Mesh("Collar", "Cylinder", {0, h.torsoH, 0}, {0.26, 0.06, 0.22}, f.Mat("dark")));
        f.Add("Head", Mesh("Face", "Sphere", {0, 0.13, 0.01}, {0.25, 0.26, 0.25}, f.Mat("skin")));
        f.Add("Head", Mesh("Brim", "Cylinder", {0, 0.22, 0}, {0.5, 0.03, 0.5}, f.Mat("dark")));
        // The hat rises in shrinking drums that lean further back the higher they go.
        const double widths[] = {0.3, 0.22, 0.15, 0.08};
        // The backward shift grows with the square of i (0, 0.025, 0.1, 0.225) while the height
        // grows evenly by 0.09, which bends the hat in a curve. The drums are 0.11 tall and so
        // overlap by 0.02. The limit has to match the number of widths.
        for (int i = 0; i < 4; ++i) {
            f.Add("Head",
                  Mesh("Hat" + std::to_string(i), "Cylinder", {0, 0.27 + 0.09 * i, -0.025 * i * i},
                       {widths[i], 0.11, widths[i]}, f.Mat("dark"), {-8.0 * i, 0, 0}));
        }
        // Placed by hand at the tip of the last drum, so it must be moved if the hat's steps or
        // its number of drums change.
        f.Add("Head",
              Mesh("HatStar", "Sphere", {0, 0.58, -0.27}, {0.07, 0.07, 0.07}, f.Mat("mote")));
        f.Add("Head", Mesh("EyeL", "Box", {-0.05, 0.14, 0.12}, {0.035, 0.04, 0.02}, f.Mat("dark")));
        f.Add("Head", Mesh("EyeR", "Box", {0.05, 0.14, 0.12}, {0.035, 0.04, 0.02}, f.Mat("dark")));
        // Lies across the hand, along the z axis of the forearm, with 0.55 in front and 0.35
        // behind. In the run the elbow is bent by around 78 degrees, which brings this axis close
        // to upright, so the lantern at the front end is then carried high.
        f.Add("ElbowR", Mesh("Pole", "Cylinder", {0, -h.forearm, 0.1}, {0.035, 0.9, 0.035},
                             f.Mat("pole"), {90, 0, 0}));
        f.Add("ElbowR", Mesh("Lantern", "Box", {0, -h.forearm - 0.1, 0.52}, {0.14, 0.18, 0.14},
                             f.Mat("glow")));
        // Its lower face is at 0.01 below the end of the forearm, exactly where the lantern's
        // upper face is, so the cap rests on it.
        f.Add("ElbowR", Mesh("LanternCap", "Cylinder", {0, -h.forearm + 0.01, 0.52},
                             {0.16, 0.04, 0.16}, f.Mat("dark")));
        // Heights are relative to the top of the torso, so the motes keep their place around the
        // shoulders if the build changes.
        const V3 motes[] = {{-0.36, h.torsoH + 0.2, 0.05},
                            {0.3, h.torsoH + 0.34, -0.1},
                            {-0.28, h.torsoH - 0.1, -0.16}};
        for (int i = 0; i < 3; ++i) {
            f.Add("Torso", Mesh("Mote" + std::to_string(i), "Sphere", motes[i], {0.07, 0.07, 0.07},
                                f.Mat("mote")));
        }
    };
    out.push_back(wisp);

    // Ursa: a big kid in a bear suit: round ears, a muzzle, a round pale belly, stubby thick
    // limbs and paws; the widest figure of all.
    HeroSpec ursa;
    ursa.model = "hero_ursa";
    // "main" and "skin" have the same colour on purpose of the suit: forearms and hands take
    // "skin" by default and must look like fur. Bare skin has a key of its own, "face".
    // Recolouring the fur means changing both entries.
    ursa.materials = {{"main", Hex(0x8A5A34)},  {"dark", Hex(0x3A2616)},  {"skin", Hex(0x8A5A34)},
                      {"light", Hex(0x3A2616)}, {"belly", Hex(0xE8C9A0)}, {"face", Hex(0xF0C8A0)},
                      {"scarf", Hex(0xC8322E)}};
    ursa.thigh = 0.36;
    ursa.shin = 0.3;
    ursa.foot = 0.12;
    ursa.upperArm = 0.28;
    ursa.forearm = 0.26;
    ursa.torsoH = 0.56;
    ursa.torsoW = 0.6;
    ursa.torsoD = 0.44;
    ursa.shoulderX = 0.36;
    ursa.hipX = 0.16;
    ursa.limb = 0.19;
    ursa.top = "main";
    ursa.legs = "main";
    ursa.stride = 26;
    ursa.armSwing = 28;
    ursa.lean = 5;
    ursa.trail = Hex(0xFFD090);
    ursa.burst = Hex(0x8A5A34);
    ursa.sparks = Hex(0xE8C9A0);
    ursa.dress = [](Figure& f) {
        const HeroSpec& h = f.hero;
        f.Add("Torso", Mesh("Body", "Sphere", {0, h.torsoH * 0.45, 0},
                            {h.torsoW * 1.1, h.torsoH * 1.15, h.torsoD * 1.1}, f.Mat("main")));
        f.Add("Torso", Mesh("Belly", "Sphere", {0, h.torsoH * 0.4, h.torsoD * 0.22},
                            {h.torsoW * 0.75, h.torsoH * 0.8, h.torsoD * 0.7}, f.Mat("belly")));
        f.Add("Torso", Mesh("Scarf", "Cylinder", {0, h.torsoH * 0.92, 0}, {0.36, 0.08, 0.3},
                            f.Mat("scarf")));
        f.Add("Torso", Mesh("ScarfEnd", "Box", {0.1, h.torsoH * 0.75, -h.torsoD * 0.45},
                            {0.08, 0.26, 0.03}, f.Mat("scarf"), {15, 0, -10}));
        // Wider and deeper than the pelvis box of the plain body, 0.7 against about 0.55, and so
        // rounds off the lower body.
        f.Add("Hips", Mesh("Seat", "Sphere", {0, 0, 0}, {0.7, 0.42, 0.56}, f.Mat("main")));
        f.Add("Hips", Mesh("Stub", "Sphere", {0, 0, -h.torsoD / 2 - 0.03}, {0.12, 0.12, 0.12},
                           f.Mat("main")));
        f.Add("Head", Mesh("Skull", "Sphere", {0, 0.18, 0}, {0.42, 0.38, 0.4}, f.Mat("main")));
        f.Add("Head", Mesh("Face", "Sphere", {0, 0.15, 0.08}, {0.28, 0.26, 0.26}, f.Mat("face")));
        f.Add("Head",
              Mesh("Muzzle", "Sphere", {0, 0.29, 0.18}, {0.16, 0.11, 0.14}, f.Mat("belly")));
        f.Add("Head", Mesh("Nose", "Sphere", {0, 0.31, 0.25}, {0.06, 0.045, 0.04}, f.Mat("dark")));
        for (const double x : {-1.0, 1.0}) {
            f.Add("Head", Mesh(x < 0 ? "EarL" : "EarR", "Sphere", {x * 0.17, 0.38, 0},
                               {0.14, 0.14, 0.08}, f.Mat("main")));
            // Moved forward by 0.03 within an ear of half depth 0.04, so its front reaches 0.05
            // and stands 0.01 out of the ear.
            f.Add("Head", Mesh(x < 0 ? "EarInL" : "EarInR", "Sphere", {x * 0.17, 0.38, 0.03},
                               {0.08, 0.08, 0.04}, f.Mat("belly")));
            f.Add("Head", Mesh(x < 0 ? "EyeL" : "EyeR", "Sphere", {x * 0.06, 0.17, 0.2},
                               {0.04, 0.05, 0.03}, f.Mat("dark")));
        }
        for (const char* s : {"L", "R"}) {
            f.Add(std::string("Elbow") + s, Mesh("Paw", "Sphere", {0, -h.forearm - 0.03, 0.02},
                                                 {0.2, 0.2, 0.2}, f.Mat("main")));
        }
    };
    out.push_back(ursa);

    // Sprig: a gardener in green overalls under a straw hat wide as her shoulders, a sprout on
    // top, a watering can swinging from one hand.
    HeroSpec sprig;
    sprig.model = "hero_sprig";
    sprig.materials = {{"main", Hex(0x4FA63A)},  {"dark", Hex(0x2F4A22)},
                       {"skin", Hex(0xA86E4C)},  {"light", Hex(0x7A5030)},
                       {"shirt", Hex(0xF2EEE0)}, {"straw", Hex(0xE8C468)},
                       {"can", Hex(0x6FA8C8)},   {"leaf", Hex(0x8AE050), Hex(0x1A4010)}};
    sprig.thigh = 0.4;
    sprig.shin = 0.38;
    sprig.torsoH = 0.44;
    sprig.torsoW = 0.36;
    sprig.torsoD = 0.24;
    sprig.shoulderX = 0.24;
    sprig.limb = 0.11;
    // Sleeves end at the elbow: the upper arms use "shirt", while the forearms keep the skin
    // material by default.
    sprig.top = "shirt";
    sprig.legs = "main";
    sprig.stride = 34;
    sprig.armSwing = 36;
    sprig.lean = 8;
    sprig.trail = Hex(0xC8FF90);
    sprig.burst = Hex(0x4FA63A);
    sprig.sparks = Hex(0xE8C468);
    sprig.dress = [](Figure& f) {
        const HeroSpec& h = f.hero;
        f.Add("Torso", Mesh("Shirt", "Box", {0, h.torsoH / 2, 0}, {h.torsoW, h.torsoH, h.torsoD},
                            f.Mat("shirt")));
        f.Add("Torso", Mesh("Bib", "Box", {0, h.torsoH * 0.35, h.torsoD / 2 + 0.005},
                            {h.torsoW * 0.6, h.torsoH * 0.7, 0.02}, f.Mat("main")));
        // Sits on the bib, which already stands out from the shirt. The bib's front is 0.015
        // outside the torso and the pocket covers 0.013 to 0.023, so it is rooted in the bib and
        // shows by 0.008.
        f.Add("Torso", Mesh("Pocket", "Box", {0, h.torsoH * 0.45, h.torsoD / 2 + 0.018},
                            {0.12, 0.08, 0.01}, f.Mat("dark")));
        // One box per strap passes right through the torso. Being four percent deeper than the
        // shirt, it shows at the front and at the back.
        for (const double x : {-1.0, 1.0}) {
            f.Add("Torso", Mesh(x < 0 ? "StrapL" : "StrapR", "Box",
                                {x * h.torsoW * 0.22, h.torsoH * 0.78, 0},
                                {0.05, h.torsoH * 0.45, h.torsoD * 1.04}, f.Mat("main")));
        }
        f.Add("Head", Mesh("Face", "Sphere", {0, 0.14, 0.01}, {0.26, 0.28, 0.26}, f.Mat("skin")));
        f.Add("Head", Mesh("Braid", "Capsule", {0, 0.02, -0.14}, {0.08, 0.26, 0.08}, f.Mat("light"),
                           {20, 0, 0}));
        f.Add("Head", Mesh("Crown", "Cylinder", {0, 0.26, 0}, {0.3, 0.12, 0.3}, f.Mat("straw")));
        f.Add("Head", Mesh("Brim", "Cylinder", {0, 0.21, 0}, {0.72, 0.025, 0.72}, f.Mat("straw")));
        f.Add("Head",
              Mesh("Ribbon", "Cylinder", {0, 0.235, 0}, {0.31, 0.035, 0.31}, f.Mat("main")));
        f.Add("Head", Mesh("Stem", "Cylinder", {0, 0.38, 0}, {0.025, 0.14, 0.025}, f.Mat("dark")));
        f.Add("Head", Mesh("LeafL", "Sphere", {-0.07, 0.45, 0}, {0.14, 0.04, 0.07}, f.Mat("leaf"),
                           {0, 0, 25}));
        f.Add("Head", Mesh("LeafR", "Sphere", {0.07, 0.45, 0}, {0.14, 0.04, 0.07}, f.Mat("leaf"),
                           {0, 0, -25}));
        f.Add("Head",
              Mesh("EyeL", "Box", {-0.05, 0.15, 0.125}, {0.035, 0.045, 0.02}, f.Mat("dark")));
        f.Add("Head",
              Mesh("EyeR", "Box", {0.05, 0.15, 0.125}, {0.035, 0.045, 0.02}, f.Mat("dark")));
        // Hangs from the left elbow joint just below the hand, so the can swings with the forearm;
        // the spout is on the same joint and stays attached to it.
        f.Add("ElbowL", Mesh("Can", "Cylinder", {0, -h.forearm - 0.14, 0.02}, {0.16, 0.18, 0.16},
                             f.Mat("can")));
        f.Add("ElbowL", Mesh("Spout", "Cylinder", {0, -h.forearm - 0.1, 0.14}, {0.035, 0.2, 0.035},
                             f.Mat("can"), {60, 0, 0}));
    };
    out.push_back(sprig);

    // Coda: a beat-maker in a red hoodie: a big round cloud of hair under wide headphones and a
    // boombox on the back whose speakers glow with the beat.
    HeroSpec coda;
    coda.model = "hero_coda";
    coda.materials = {{"main", Hex(0xE23A3A)},
                      {"dark", Hex(0x1C1C22)},
                      {"skin", Hex(0x7A4A30)},
                      {"light", Hex(0xF4F4F4)},
                      {"hair", Hex(0x24161A)},
                      {"phones", Hex(0xF4F4F4)},
                      {"ring", Hex(0x90F8FF), Hex(0x20D8F0)}};
    coda.thigh = 0.42;
    coda.shin = 0.4;
    coda.torsoH = 0.46;
    coda.torsoW = 0.4;
    coda.torsoD = 0.28;
    coda.shoulderX = 0.26;
    coda.limb = 0.13;
    coda.top = "main";
    coda.legs = "dark";
    coda.stride = 36;
    coda.armSwing = 40;
    coda.lean = 8;
    coda.trail = Hex(0x90F8FF);
    coda.burst = Hex(0xE23A3A);
    coda.sparks = Hex(0x90F8FF);
    coda.dress = [](Figure& f) {
        const HeroSpec& h = f.hero;
        f.Add("Torso", Mesh("Hoodie", "Box", {0, h.torsoH / 2, 0}, {h.torsoW, h.torsoH, h.torsoD},
                            f.Mat("main")));
        f.Add("Torso", Mesh("Pouch", "Box", {0, h.torsoH * 0.25, h.torsoD / 2 + 0.01},
                            {h.torsoW * 0.6, h.torsoH * 0.25, 0.03}, f.Mat("main")));
        f.Add("Torso", Mesh("Hood", "Cylinder", {0, h.torsoH - 0.02, -0.06}, {0.34, 0.1, 0.26},
                            f.Mat("main")));
        f.Add("Torso", Mesh("Boombox", "Box", {0, h.torsoH * 0.55, -h.torsoD / 2 - 0.1},
                            {h.torsoW * 1.15, h.torsoH * 0.55, 0.16}, f.Mat("dark")));
        f.Add("Torso", Mesh("Handle", "Box", {0, h.torsoH * 0.9, -h.torsoD / 2 - 0.1},
                            {h.torsoW * 0.7, 0.04, 0.04}, f.Mat("light")));
        for (const double x : {-1.0, 1.0}) {
            // The discs are turned to face backwards and are centred 0.005 outside the boombox's
            // rear face at 0.32, so 0.015 of them is visible. The cups and their glowing rings
            // below are turned about z instead, to face sideways.
            f.Add("Torso", Mesh(x < 0 ? "SpeakerL" : "SpeakerR", "Cylinder",
                                {x * h.torsoW * 0.3, h.torsoH * 0.55, -h.torsoD / 2 - 0.185},
                                {0.16, 0.02, 0.16}, f.Mat("ring"), {90, 0, 0}));
            f.Add("Head", Mesh(x < 0 ? "CupL" : "CupR", "Cylinder", {x * 0.2, 0.16, 0},
                               {0.16, 0.08, 0.16}, f.Mat("phones"), {0, 0, 90}));
            f.Add("Head", Mesh(x < 0 ? "GlowL" : "GlowR", "Cylinder", {x * 0.245, 0.16, 0},
                               {0.1, 0.02, 0.1}, f.Mat("ring"), {0, 0, 90}));
        }
        f.Add("Head", Mesh("Face", "Sphere", {0, 0.14, 0.02}, {0.26, 0.28, 0.26}, f.Mat("skin")));
        f.Add("Head", Mesh("Hair", "Sphere", {0, 0.3, -0.07}, {0.46, 0.36, 0.4}, f.Mat("hair")));
        f.Add("Head", Mesh("Band", "Box", {0, 0.38, 0}, {0.44, 0.04, 0.06}, f.Mat("phones")));
        f.Add("Head", Mesh("Shades", "Box", {0, 0.15, 0.13}, {0.22, 0.05, 0.02}, f.Mat("dark")));
    };
    out.push_back(coda);

    // Ember: a spirit of the forge: a charcoal body with glowing seams, a tall crown of flame
    // for hair, a flickering tail and eyes like coals.
    HeroSpec ember;
    ember.model = "hero_ember";
    ember.materials = {{"main", Hex(0x2A2226)},
                       {"dark", Hex(0x16121A)},
                       {"skin", Hex(0x3A2E30)},
                       {"light", Hex(0x16121A)},
                       {"flame", Hex(0xFF7A1A), Hex(0xFF5000)},
                       {"core", Hex(0xFFD040), Hex(0xFFB000)},
                       {"seam", Hex(0xFF9040), Hex(0xD04000)}};
    ember.thigh = 0.42;
    ember.shin = 0.4;
    ember.torsoH = 0.46;
    ember.torsoW = 0.36;
    ember.torsoD = 0.24;
    ember.shoulderX = 0.25;
    ember.limb = 0.11;
    ember.top = "main";
    ember.legs = "main";
    ember.shoes = "dark";
    ember.stride = 38;
    ember.armSwing = 46;
    ember.lean = 11;
    ember.trail = Hex(0xFF9030);
    ember.burst = Hex(0xFF7A1A);
    ember.sparks = Hex(0xFFD040);
    ember.dress = [](Figure& f) {
        const HeroSpec& h = f.hero;
        f.Add("Torso", Mesh("Body", "Box", {0, h.torsoH / 2, 0}, {h.torsoW, h.torsoH, h.torsoD},
                            f.Mat("main")));
        f.Add("Torso", Mesh("Heart", "Sphere", {0, h.torsoH * 0.6, h.torsoD / 2},
                            {0.12, 0.12, 0.06}, f.Mat("core")));
        f.Add("Torso", Mesh("SeamL", "Box", {-0.08, h.torsoH * 0.35, h.torsoD / 2 + 0.005},
                            {0.025, 0.2, 0.01}, f.Mat("seam"), {0, 0, 20}));
        f.Add("Torso", Mesh("SeamR", "Box", {0.09, h.torsoH * 0.3, h.torsoD / 2 + 0.005},
                            {0.025, 0.16, 0.01}, f.Mat("seam"), {0, 0, -25}));
        f.Add("Hips",
              Mesh("Tail", "Box", {0, 0.06, -0.2}, {0.1, 0.1, 0.26}, f.Mat("flame"), {-35, 0, 0}));
        f.Add("Hips", Mesh("TailTip", "Box", {0, 0.18, -0.32}, {0.06, 0.06, 0.14}, f.Mat("core"),
                           {-55, 0, 0}));
        f.Add("Head", Mesh("Face", "Box", {0, 0.14, 0}, {0.26, 0.26, 0.24}, f.Mat("skin")));
        f.Add("Head",
              Mesh("EyeL", "Box", {-0.06, 0.15, 0.125}, {0.06, 0.035, 0.02}, f.Mat("core")));
        f.Add("Head", Mesh("EyeR", "Box", {0.06, 0.15, 0.125}, {0.06, 0.035, 0.02}, f.Mat("core")));
        // Tongues of flame of several heights, the tallest at the back, leaning back.
        const V3 tongues[] = {{0, 0.3, -0.02},     {-0.08, 0.28, 0.03}, {0.08, 0.28, 0.03},
                              {-0.06, 0.32, -0.1}, {0.06, 0.32, -0.1},  {0, 0.36, -0.12}};
        // Matches tongues and tilts entry by entry; the last one is the tallest and stands
        // furthest back. The loop's limit of 6 applies to the three arrays alike.
        const double heights[] = {0.16, 0.12, 0.12, 0.18, 0.18, 0.22};
        const V3 tilts[] = {{-10, 0, 0},  {-15, 0, 20},  {-15, 0, -20},
                            {-30, 0, 15}, {-30, 0, -15}, {-35, 0, 0}};
        for (int i = 0; i < 6; ++i) {
            // Every tongue is turned by 45 degrees about y so that it shows an edge to the front,
            // which makes a box look pointed. The y values in tilts are therefore not used. The
            // first tongue takes the brighter "core" material.
            f.Add("Head",
                  Mesh("Flame" + std::to_string(i), "Box", tongues[i], {0.1, heights[i], 0.1},
                       f.Mat(i == 0 ? "core" : "flame"), {tilts[i].x, 45, tilts[i].z}));
        }
        for (const char* s : {"L", "R"}) {
            f.Add(std::string("Elbow") + s, Mesh("Cuff", "Cylinder", {0, -h.forearm * 0.6, 0},
                                                 {0.14, 0.05, 0.14}, f.Mat("seam")));
        }
    };
    out.push_back(ember);

    // Zephyr: a long-legged courier of the sky in white and sky blue, a pair of feathered wings
    // on the back, a winged cap and a satchel of letters.
    HeroSpec zephyr;
    zephyr.model = "hero_zephyr";
    zephyr.materials = {{"main", Hex(0x6EC6F0)},
                        {"dark", Hex(0x28405A)},
                        {"skin", Hex(0xF0C8A8)},
                        {"light", Hex(0xF8FAFC)},
                        {"wing", Hex(0xDDEFFF), Hex(0x203038)},
                        {"bag", Hex(0xB07840)},
                        {"gold", Hex(0xF0C850)}};
    // The longest legs of the heroes: the hips stand at 0.47 + 0.45 + 0.08 + 0.02 = 1.02 metres.
    zephyr.thigh = 0.47;
    zephyr.shin = 0.45;
    zephyr.torsoH = 0.42;
    zephyr.torsoW = 0.32;
    zephyr.torsoD = 0.22;
    zephyr.shoulderX = 0.22;
    zephyr.limb = 0.1;
    zephyr.top = "light";
    zephyr.legs = "main";
    zephyr.stride = 44;
    zephyr.armSwing = 40;
    zephyr.lean = 14;
    zephyr.trail = Hex(0xE0F8FF);
    zephyr.burst = Hex(0x6EC6F0);
    zephyr.sparks = Hex(0xF8FAFC);
    zephyr.dress = [](Figure& f) {
        const HeroSpec& h = f.hero;
        f.Add("Torso", Mesh("Tunic", "Box", {0, h.torsoH / 2, 0}, {h.torsoW, h.torsoH, h.torsoD},
                            f.Mat("main")));
        f.Add("Torso", Mesh("Sash", "Box", {0, h.torsoH * 0.5, 0},
                            {0.06, h.torsoH * 1.1, h.torsoD * 1.06}, f.Mat("bag"), {0, 0, 40}));
        f.Add("Torso", Mesh("Buckle", "Box", {0, h.torsoH * 0.5, h.torsoD / 2 + 0.02},
                            {0.06, 0.06, 0.02}, f.Mat("gold")));
        f.Add("Hips", Mesh("Satchel", "Box", {0.2, -0.04, 0.02}, {0.08, 0.2, 0.24}, f.Mat("bag")));
        // Each wing: three feathers fanning up and out from the shoulder blades.
        for (const double x : {-1.0, 1.0}) {
            for (int i = 0; i < 3; ++i) {
                // Feathers get shorter and flatter outwards: 0.5 at 25 degrees, 0.4 at 47 and 0.3
                // at 69. A mesh turns about its centre, so the centre is moved half a length along
                // the feather to keep its root at the shoulder blade. For the first one on the
                // right that is x = 0.08 + 0.106 = 0.186 and y = 0.294 + 0.227 = 0.521.
                // Multiplying the angle by x mirrors the left wing.
                const double len = 0.5 - 0.1 * i;
                const double angle = 25 + 22 * i;
                const double rad = angle * kPi / 180.0;
                f.Add("Torso",
                      Mesh(std::string(x < 0 ? "WingL" : "WingR") + std::to_string(i), "Box",
                           {x * (0.08 + std::sin(rad) * len / 2),
                            h.torsoH * 0.7 + std::cos(rad) * len / 2 - 0.08 * i,
                            -h.torsoD / 2 - 0.05},
                           {0.16, len, 0.025}, f.Mat("wing"), {0, 0, -x * angle}));
            }
        }
        f.Add("Head", Mesh("Face", "Sphere", {0, 0.13, 0.01}, {0.24, 0.27, 0.25}, f.Mat("skin")));
        f.Add("Head", Mesh("Cap", "Sphere", {0, 0.2, -0.01}, {0.27, 0.2, 0.27}, f.Mat("main")));
        f.Add("Head", Mesh("Peak", "Box", {0, 0.19, 0.14}, {0.2, 0.02, 0.1}, f.Mat("dark")));
        for (const double x : {-1.0, 1.0}) {
            f.Add("Head", Mesh(x < 0 ? "CapWingL" : "CapWingR", "Box", {x * 0.16, 0.26, -0.04},
                               {0.03, 0.16, 0.1}, f.Mat("wing"), {-20, 0, -x * 35}));
        }
        f.Add("Head",
              Mesh("EyeL", "Box", {-0.05, 0.13, 0.12}, {0.035, 0.045, 0.02}, f.Mat("dark")));
        f.Add("Head", Mesh("EyeR", "Box", {0.05, 0.13, 0.12}, {0.035, 0.045, 0.02}, f.Mat("dark")));
    };
    out.push_back(zephyr);
    return out;
}

// Assembles the complete prefab of one hero. The order matters: BuildBody() creates the joints and
// the hip height, dress hangs its parts on them, and after that the tree and the clips can be
// built.
Json HeroTemplate(const HeroSpec& h) {
    Figure f(h);
    BuildBody(f);
    h.dress(f);
    for (const char* s : {"L", "R"}) {
        // Makes sure the trail joints are bare, whatever dress may have put on them, so that they
        // carry nothing but the renderer.
        f.joints[std::string("Trail") + s].meshes.clear();
    }
    // The loop below takes the first child of "Model" to be the hips. That holds because the root
    // has no meshes and a single child joint; a mesh added to "Model" would come before the hips
    // and the trails would not be found.
    Json model = f.Build("Model");
    // The trails hang on joints without meshes: give them their renderer.
    for (Json& hipsChild : model["children"][0]["children"]) {
        const std::string name = hipsChild["name"];
        if (name == "TrailL" || name == "TrailR") {
            hipsChild["components"] = Json::array({TrailComponent(h.trail)});
        }
    }
    // Placed on "Model" and not on the root, in line with the "m_Animator" entry of the Role
    // component below.
    model["components"] = Json::array({Animator(f)});
    // Keep the key order name, transform, components, children.
    Json ordered;
    // The JSON type keeps keys in the order of insertion, so a new object is filled in the wanted
    // order. Only these three keys are copied: a position on the "Model" joint would be lost here,
    // which has no effect as long as it stays at the origin.
    ordered["name"] = model["name"];
    ordered["components"] = model["components"];
    ordered["children"] = model["children"];

    Json root;
    root["name"] = h.model;
    root["layer"] = "Role";
    // The paths must match the joint names from BuildBody(), starting below the root. The collider
    // does not follow the build: with its centre at 0.85 and a height of 1.7 it spans from the
    // ground to 1.7 metres for short and tall heroes alike.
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

// Both colours are written with full alpha, and the emission is written even when it is black, so
// each material file has the same set of keys.
Json MaterialJson(const MaterialSpec& m) {
    Json colors;
    colors["_Color"] = Rgba(m.color.r, m.color.g, m.color.b, 1.0);
    colors["_EmissionColor"] = Rgba(m.emission.r, m.emission.g, m.emission.b, 1.0);
    return {{"shader", "Lit"}, {"colors", colors}};
}

}  // namespace

// Turns the list of heroes into files held in memory; writing them is left to the caller. A hero
// yields its model, its death effect and one file per material, so Dash with six materials gives
// eight files. The specs live until the loop ends, which the references inside Figure rely on.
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
