// Pick-ups ("Stage/Pickups/") and what creatures summon ("Stage/Summons/"). Each pick-up is a
// trigger on layer Pickable that the hero runs through: gold coins (single, in rows and in a
// wave; a magnetic hero pulls them in), and one pick-up for every buff and every timed skill
// of the tables, drawn as an orb with a glyph of what it does (cyan for the bullet's buffs,
// violet for the hero's).
#include <cmath>

#include "tools/stage/StageTool.h"

namespace StageTool {

namespace {

constexpr int kGoldId = 10000;

// Each key is {time, x, y, z}. The end key of 360 degrees is the same pose as the start, and
// linear interpolation keeps the rate even, so the loop shows no seam: 1.2 seconds gives a steady
// 300 degrees a second.
Json Spin(const std::string& path, double seconds) {
    return {
        {"name", "spin"},
        {"length", seconds},
        {"loop", true},
        {"curves", Json::array({{{"path", path},
                                 {"property", "localEulerAngles"},
                                 {"interpolation", "linear"},
                                 {"keys", Json::array({Json::array({0, 0, 0, 0}),
                                                       Json::array({seconds, 0, 360, 0})})}}})}};
}

// Adds a bob to the turn. The position keys are absolute, so `y` must equal the height the caller
// gives the node at `path`. With y = 1.0 and 1.6 seconds the node rises to 1.18 at 0.8 seconds and
// is back at 1.0 when the loop restarts.
Json Hover(const std::string& path, double y, double seconds) {
    return {
        {"name", "hover"},
        {"length", seconds},
        {"loop", true},
        {"curves", Json::array({{{"path", path},
                                 {"property", "localEulerAngles"},
                                 {"interpolation", "linear"},
                                 {"keys", Json::array({Json::array({0, 0, 0, 0}),
                                                       Json::array({seconds, 0, 360, 0})})}},
                                {{"path", path},
                                 {"property", "localPosition"},
                                 {"keys", Json::array({Json::array({0, 0, y, 0}),
                                                       Json::array({seconds / 2, 0, y + 0.18, 0}),
                                                       Json::array({seconds, 0, y, 0})})}}})}};
}

// The callers pass type 0 for gold, 1 for a skill and 2 for a buff, with `id` naming the record.
// `effect` is a bare name, put under kEffects here.
Json Pickable(int type, int id, int amount, const std::string& effect, double maxPursueSpeed) {
    return {{"type", "PickableObject"},
            {"m_Type", type},
            {"m_ItemId", id},
            {"m_Amount", amount},
            {"m_Effect", kEffects + effect},
            {"m_BulletPick", false},
            {"m_RolePick", true},
            {"m_PursueDelay", 0.6},
            {"m_MinPursueSpeed", 10},
            {"m_MaxPursueSpeed", maxPursueSpeed},
            {"m_PursueAcceleration", 30}};
}

// Goes on the root, not on the animated model, so the area that picks up stays still while the
// model turns and bobs.
Json Trigger(double y, double radius) {
    return {{"type", "SphereCollider"},
            {"isTrigger", true},
            {"center", Vec({0, y, 0})},
            {"radius", radius}};
}

OutputFile Coin() {
    Node root("coin");
    root.Layer("Pickable");
    // Magnetic heroes pull coins in at up to 40 units/s, faster than any hero runs.
    root.Add(Pickable(0, kGoldId, 1, "coin_pick", 40));
    // Centred at the model's height, and wider than the 0.7 disc so that a near miss still
    // collects.
    root.Add(Trigger(0.8, 0.6));
    root.Add({{"type", "Animation"}, {"m_Animation", Spin("Model", 1.2)}});
    Node model("Model");
    model.At({0, 0.8, 0});
    // Tipped by 90 degrees the cylinder stands on its edge, and turning about y shows its faces in
    // turn. The bone plate is 0.14 deep against the disc's 0.12, so it stands out by 0.01 on both
    // faces.
    model.Child(Part("Disc", "Cylinder", {}, {0.7, 0.12, 0.7}, kMatGold, {90, 0, 0}));
    model.Child(Part("Face", "Box", {}, {0.12, 0.34, 0.14}, kMatBone));
    root.Child(model);
    return {kPickups + "coin.json", TrackTool::FormatTemplate(root.ToJson())};
}

// Writes a template of nested coin instances, so a change to the coin reaches all the groups.
// `path` only decides where the group itself goes: the coin is taken from kPickups even for a
// group in kSummons. `extra` is taken by value, so its nodes can be moved out without touching the
// caller's.
OutputFile Group(const std::string& path, const std::string& name, const std::vector<V3>& coins,
                 std::vector<Node> extra = {}) {
    Node root(name);
    for (size_t i = 0; i < coins.size(); ++i) {
        root.Instance("Coin" + std::to_string(i), kPickups + "coin", coins[i]);
    }
    for (Node& n : extra) {
        root.Child(std::move(n));
    }
    return {path + name + ".json", TrackTool::FormatTemplate(root.ToJson())};
}

// The glyph inside a buff's orb, by the buff's type.
Node Glyph(int type, const std::string& mat) {
    Node g("Glyph");
    // The cases must match the type numbers in the buff table. An unlisted type still gets a plain
    // ball, so its orb is never empty.
    switch (type) {
        case 1:  // a bomb-shot bullet
            g.Child(Part("Ball", "Sphere", {}, {0.34, 0.34, 0.34}, kMatBomb));
            g.Child(Part("Fuse", "Box", {0, 0.22, 0}, {0.05, 0.14, 0.05}, kMatFuse));
            break;
        case 2:  // long shot: a long bar
            g.Child(Part("Bar", "Box", {}, {0.1, 0.1, 0.62}, mat));
            g.Child(Part("Tip", "Sphere", {0, 0, 0.34}, {0.16, 0.16, 0.16}, mat));
            break;
        case 3:  // fast shot: an arrow
            g.Child(Part("Shaft", "Box", {0, -0.05, 0}, {0.08, 0.42, 0.08}, mat));
            // The two halves mirror each other. The left one sits at x = -0.09 and leans 40
            // degrees inwards, which brings its top to about -0.006, so the halves meet over the
            // shaft.
            for (int side : {-1, 1}) {
                g.Child(Part(side < 0 ? "HeadL" : "HeadR", "Box", {side * 0.09, 0.14, 0},
                             {0.08, 0.26, 0.08}, mat, {0, 0, side * 40.0}));
            }
            break;
        case 4:  // rapid fire: three bars
            for (int i = -1; i <= 1; ++i) {
                g.Child(Part("Bar" + std::to_string(i + 1), "Box", {i * 0.15, 0, 0},
                             {0.08, 0.36, 0.08}, mat));
            }
            break;
        case 5:  // speed: two chevrons
            for (int row = 0; row < 2; ++row) {
                for (int side : {-1, 1}) {
                    g.Child(Part("Chevron" + std::to_string(row) + (side < 0 ? "L" : "R"), "Box",
                                 {side * 0.08, row * 0.18 - 0.09, 0}, {0.07, 0.22, 0.07}, mat,
                                 {0, 0, side * 45.0}));
                }
            }
            break;
        case 6:  // giant: a big cube
            g.Child(Part("Cube", "Box", {}, {0.36, 0.36, 0.36}, mat, {0, 45, 0}));
            break;
        case 7:  // invincible: a star
            // A bar through the centre makes two points, so three bars 60 degrees apart give six
            // even ones.
            g.Child(Part("Ray0", "Box", {}, {0.1, 0.5, 0.1}, kMatGold));
            g.Child(Part("Ray1", "Box", {}, {0.1, 0.5, 0.1}, kMatGold, {0, 0, 60}));
            g.Child(Part("Ray2", "Box", {}, {0.1, 0.5, 0.1}, kMatGold, {0, 0, -60}));
            break;
        case 8:  // shield: a disc with a rim
            g.Child(Part("Disc", "Cylinder", {}, {0.44, 0.06, 0.44}, mat, {90, 0, 0}));
            // The boss reaches z = -0.09, past the disc's face at -0.03, but only 0.01 the other
            // way, so it shows on one side.
            g.Child(Part("Boss", "Sphere", {0, 0, -0.04}, {0.14, 0.14, 0.1}, kMatBone));
            break;
        case 9:  // magnet: a U
            g.Child(Part("Bend", "Box", {0, -0.16, 0}, {0.4, 0.1, 0.1}, mat));
            for (int side : {-1, 1}) {
                g.Child(Part(side < 0 ? "ArmL" : "ArmR", "Box", {side * 0.15, 0.02, 0},
                             {0.1, 0.3, 0.1}, mat));
                // The pole tips are slightly thicker than the arms and overlap their ends, so they
                // cover them without faces that coincide.
                g.Child(Part(side < 0 ? "PoleL" : "PoleR", "Box", {side * 0.15, 0.2, 0},
                             {0.11, 0.08, 0.11}, kMatBone));
            }
            break;
        default:
            g.Child(Part("Ball", "Sphere", {}, {0.3, 0.3, 0.3}, mat));
            break;
    }
    return g;
}

// `size` scales the trigger, the shell and the floor discs, but not the glyph or the hover height:
// at 1.2 the trigger's radius is 0.78 and the shell 1.08 across.
OutputFile Orb(const std::string& name, int pickType, int id, Node glyph, bool violet,
               double size) {
    const std::string& solid = violet ? kMatViolet : kMatCyan;
    const std::string& glow = violet ? kMatVioletGlow : kMatCyanGlow;
    Node root(name);
    root.Layer("Pickable");
    // Buffs and skills wait to be steered to; the magnet leaves them alone.
    root.Add(Pickable(pickType, id, 0, "buff_pick", 0));
    root.Add(Trigger(1.0, 0.65 * size));
    // The 1.0 here and in model.At below must change together, or the model jumps when the clip
    // starts.
    root.Add({{"type", "Animation"}, {"m_Animation", Hover("Model", 1.0, 1.6)}});
    Node model("Model");
    model.At({0, 1.0, 0});
    model.Child(glyph);
    model.Child(Part("Shell", "Sphere", {}, V3{0.9, 0.9, 0.9} * size, kMatShell));
    root.Child(model);
    // Ring and core hang on the root, so they stay on the floor while the model bobs. The core
    // lies 0.01 higher, or the wider ring would hide it.
    root.Child(Part("Ring", "Cylinder", {0, 0.03, 0}, V3{1.1, 0.04, 1.1} * size, glow));
    root.Child(Part("Core", "Cylinder", {0, 0.04, 0}, V3{0.5, 0.04, 0.5} * size, solid));
    return {kPickups + name + ".json", TrackTool::FormatTemplate(root.ToJson())};
}

// Five bars at 0, ±36 and ±72 degrees make ten even points, which sets it apart from the
// six-pointed buff star.
Node SkillGlyph() {
    Node g("Glyph");
    g.Child(Part("Ray0", "Box", {}, {0.12, 0.56, 0.12}, kMatGold));
    g.Child(Part("Ray1", "Box", {}, {0.12, 0.56, 0.12}, kMatGold, {0, 0, 72}));
    g.Child(Part("Ray2", "Box", {}, {0.12, 0.56, 0.12}, kMatGold, {0, 0, -72}));
    g.Child(Part("Ray3", "Box", {}, {0.12, 0.56, 0.12}, kMatGold, {0, 0, 36}));
    g.Child(Part("Ray4", "Box", {}, {0.12, 0.56, 0.12}, kMatGold, {0, 0, -36}));
    g.Child(Part("Heart", "Sphere", {}, {0.24, 0.24, 0.24}, kMatCyan));
    return g;
}

}  // namespace

// Runs of other characters become one underscore, and none is left at either end: " Rapid--Fire!"
// gives "rapid_fire". The pieces rebuild the buffs' file names with this function, so both sides
// must keep using it. Names that differ only in case or punctuation share a slug, and so a path.
std::string Slug(const std::string& name) {
    std::string out;
    for (char ch : name) {
        // The cast matters because a negative char is undefined input for isalnum and tolower.
        if (std::isalnum(static_cast<unsigned char>(ch))) {
            out += char(std::tolower(static_cast<unsigned char>(ch)));
        } else if (!out.empty() && out.back() != '_') {
            out += '_';
        }
    }
    while (!out.empty() && out.back() == '_') {
        out.pop_back();
    }
    return out;
}

// Each buff record needs a type, a name and an id, each skill record a name, an id and a duration.
// Output follows table order after the fixed coin groups.
std::vector<OutputFile> BuildPickups(const Tables& tables) {
    std::vector<OutputFile> out;
    out.push_back(Coin());
    std::vector<V3> row, line, wave, ring, spill;
    for (int i = 0; i < 5; ++i) {
        row.push_back({0, 0, i * 1.5});
    }
    for (int i = 0; i < 10; ++i) {
        line.push_back({0, 0, i * 1.5});
    }
    // At 0.7 radians a coin, nine coins make nearly one full swing, staying within 2 units of the
    // middle.
    for (int i = 0; i < 9; ++i) {
        wave.push_back({2.0 * std::sin(i * 0.7), 0, i * 1.5});
    }
    // Steps of 45 degrees on a radius of 1.6; stopping before 8 avoids a second coin on the first.
    for (int i = 0; i < 8; ++i) {
        const double a = i * 3.14159265358979 / 4;
        ring.push_back({std::sin(a) * 1.6, 0, std::cos(a) * 1.6});
    }
    for (double x : {-1.0, 0.0, 1.0}) {
        spill.push_back({x, 0, -0.9});
    }
    out.push_back(Group(kPickups, "coin_row", row));
    out.push_back(Group(kPickups, "coin_line", line));
    out.push_back(Group(kPickups, "coin_wave", wave));
    // Summoned by piggy banks: coins that join the stage, and a puff that stays behind.
    out.push_back(Group(kSummons, "coin_spill", spill));
    Node puff("Puff");
    puff.At({0, 0, 0});
    puff.Instance("Pop", kEffects + "piggy_pop", {0, 0, 0});
    std::vector<Node> extra;
    extra.push_back(puff);
    out.push_back(Group(kSummons, "coin_burst", ring, extra));

    for (const Json& buff : tables.buffs) {
        const int type = buff["type"];
        // The bullet's buffs are cyan, the hero's violet.
        const bool violet = type >= 5;
        const std::string& glyphMat = violet ? kMatViolet : kMatCyan;
        out.push_back(
            Orb("buff_" + Slug(buff["name"]), 2, buff["id"], Glyph(type, glyphMat), violet, 1.0));
    }
    for (const Json& skill : tables.skills) {
        // Base skills come with the hero; only timed skills are picked up.
        if (skill["duration"].get<double>() <= 0.0) {
            continue;
        }
        out.push_back(Orb("skill_" + Slug(skill["name"]), 1, skill["id"], SkillGlyph(), true, 1.2));
    }
    return out;
}

}  // namespace StageTool
