// Creatures ("Stage/Creatures/"): stage objects with hit points on layer Creature, facing the
// hero (-z). Each shows its hit points above its head and changes its look twice as it loses
// them (Body/Base, Body/Hurt, Body/Weak); at 0 it pops and releases the follower it holds.
// Piggy banks crack and then burst into coins; bombs explode and set each other off.
#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/stage/StageTool.h"

namespace StageTool {

namespace {

using BodyBuilder = std::function<Node(const std::string& name, const std::string& skin,
                                       bool damaged, double shrink)>;

// Creature() calls body three times, with skin, hurtSkin and weakSkin in turn, so one builder
// serves all three looks.
struct CreatureSpec {
    std::string name;
    std::string skin;
    std::string hurtSkin;
    std::string weakSkin;
    int hp;
    double height;  // of the collider, from the floor
    double radius;
    // Must give the node the name it is handed, because the appearance paths look for Base, Hurt
    // and Weak under Body.
    BodyBuilder body;
};

// Each key is a time followed by x, y and z. The last key falls on the clip's length with scale 1,
// so a finished hit leaves no distortion. The path Body is the child that Creature() adds, so the
// HP text beside it keeps its size.
Json HitClip() {
    // A quick squash of the body when a bullet lands.
    return {{"name", "hit"},
            {"length", 0.22},
            {"curves", Json::array({{{"path", "Body"},
                                     {"property", "localScale"},
                                     {"keys", Json::array({Json::array({0, 1, 1, 1}),
                                                           Json::array({0.07, 1.16, 0.84, 1.16}),
                                                           Json::array({0.22, 1, 1, 1})})}}})}};
}

// The front is -z, so callers pass a negative z. Builders that shrink scale y and z but not spread
// or size, which leaves the weak look with full-size eyes on a smaller body.
Node Eyes(Node n, double y, double z, double spread, double size) {
    for (int side : {-1, 1}) {
        const std::string s = side < 0 ? "L" : "R";
        n.Child(
            Part("Eye" + s, "Sphere", {side * spread, y, z}, {size, size, size * 0.6}, kMatEye));
        // Half as deep as the eye, a pupil at the same centre would be buried in the white. For an
        // eye of 0.22 it moves forward by about 0.06.
        n.Child(Part("Pupil" + s, "Sphere", {side * spread, y, z - size * 0.28},
                     {size * 0.45, size * 0.45, size * 0.3}, kMatPupil));
    }
    return n;
}

Node Imp(const std::string& name, const std::string& skin, bool damaged, double shrink) {
    Node n(name);
    n.Child(Part("Belly", "Sphere", {0, 0.55 * shrink, 0}, V3{1.0, 0.95, 1.0} * shrink, skin));
    for (int side : {-1, 1}) {
        // A hurt imp has lost a horn.
        if (damaged && side > 0) {
            continue;
        }
        n.Child(Part(side < 0 ? "HornL" : "HornR", "Box", {side * 0.28, 1.02 * shrink, 0},
                     {0.14, 0.36, 0.14}, kMatBone, {0, 0, -side * 22.0}));
        n.Child(Part(side < 0 ? "FootL" : "FootR", "Box", {side * 0.26, 0.06, -0.1},
                     {0.26, 0.12, 0.36}, skin));
    }
    return Eyes(std::move(n), 0.68 * shrink, -0.42 * shrink, 0.18, 0.22);
}

Node Spiker(const std::string& name, const std::string& skin, bool damaged, double shrink) {
    Node n(name);
    n.Child(
        Part("Core", "Box", {0, 0.6 * shrink, 0}, V3{1.0, 1.0, 1.0} * shrink, skin, {0, 45, 0}));
    // The loop keeps the first spikes, so a damaged body has those at 45 and 135 degrees, both on
    // the +x side, and the other side is bare.
    const int spikes = damaged ? 2 : 4;
    for (int i = 0; i < spikes; ++i) {
        const double a = i * 90.0 + 45.0;
        const double r = a * 3.14159265358979 / 180.0;
        // Position and tilt share the angle, so each spike leans away from the centre. For i = 0
        // at full size, x and z are 0.226 and the tilts are 17.7 and -17.7 degrees.
        n.Child(Part("Spike" + std::to_string(i), "Box",
                     {std::sin(r) * 0.32 * shrink, 1.18 * shrink, std::cos(r) * 0.32 * shrink},
                     {0.16, 0.42, 0.16}, kMatBone, {std::cos(r) * 25.0, 0, -std::sin(r) * 25.0}));
    }
    return Eyes(std::move(n), 0.72 * shrink, -0.52 * shrink, 0.2, 0.24);
}

Node Brute(const std::string& name, const std::string& skin, bool damaged, double shrink) {
    Node n(name);
    n.Child(Part("Torso", "Box", {0, 1.0 * shrink, 0}, V3{1.3, 1.2, 0.9} * shrink, skin));
    n.Child(Part("Head", "Box", {0, 1.82 * shrink, -0.05}, V3{0.72, 0.5, 0.62} * shrink, skin));
    for (int side : {-1, 1}) {
        n.Child(Part(side < 0 ? "ArmL" : "ArmR", "Box", {side * 0.82 * shrink, 0.85 * shrink, 0},
                     V3{0.34, damaged ? 0.9 : 1.1, 0.38} * shrink, skin,
                     {0, 0, side * (damaged ? 14.0 : 6.0)}));
        // Legs ignore shrink to stay on the floor. They reach 0.4, the underside of the full-size
        // torso; at 0.86 the torso comes down to about 0.34 and overlaps them, so no gap opens.
        n.Child(Part(side < 0 ? "LegL" : "LegR", "Box", {side * 0.32, 0.2, 0}, {0.36, 0.4, 0.42},
                     skin));
    }
    n.Child(Part("Brow", "Box", {0, 1.96 * shrink, -0.37 * shrink}, {0.62, 0.08, 0.06}, kMatBone));
    return Eyes(std::move(n), 1.84 * shrink, -0.37 * shrink, 0.16, 0.18);
}

// Takes shrink only to fit BodyBuilder: the weak bank stays full size and differs from the hurt
// one by its darker skin alone.
Node Piggy(const std::string& name, const std::string& skin, bool damaged, double shrink) {
    (void)shrink;
    Node n(name);
    n.Child(Part("Belly", "Sphere", {0, 0.62, 0}, {1.2, 1.0, 1.3}, skin));
    n.Child(
        Part("Snout", "Cylinder", {0, 0.62, -0.66}, {0.42, 0.18, 0.36}, kMatPiggyDark, {90, 0, 0}));
    n.Child(Part("Slot", "Box", {0, 1.12, 0.05}, {0.5, 0.04, 0.1}, kMatPupil));
    for (int side : {-1, 1}) {
        n.Child(Part(side < 0 ? "EarL" : "EarR", "Box", {side * 0.32, 1.08, -0.3},
                     {0.2, 0.22, 0.06}, kMatPiggyDark, {0, 0, -side * 20.0}));
        for (double z : {-0.35, 0.35}) {
            n.Child(Part(std::string(side < 0 ? "LegL" : "LegR") + (z < 0 ? "F" : "B"), "Cylinder",
                         {side * 0.35, 0.1, z}, {0.22, 0.2, 0.22}, kMatPiggyDark));
        }
    }
    if (damaged) {
        n.Child(Part("Crack", "Box", {0.2, 0.8, -0.5}, {0.05, 0.5, 0.05}, kMatPupil, {0, 0, 30}));
        n.Child(Part("CoinPeek", "Cylinder", {0, 1.16, 0.05}, {0.34, 0.06, 0.34}, kMatGold,
                     {90, 0, 0}));
    }
    return Eyes(std::move(n), 0.86, -0.55, 0.24, 0.16);
}

// A warden: a broad barrel of a creature with tusks, who keeps a group of followers behind
// it; a hurt one has lost a tusk and sags.
Node Warden(const std::string& name, const std::string& skin, bool damaged, double shrink) {
    Node n(name);
    n.Child(Part("Barrel", "Cylinder", {0, 0.95 * shrink, 0}, V3{1.7, 1.5, 1.3} * shrink, skin));
    n.Child(Part("Lid", "Cylinder", {0, 1.74 * shrink, 0}, V3{1.3, 0.16, 1.0} * shrink, kMatBone));
    n.Child(Part("Plate", "Box", {0, 0.9 * shrink, -0.62 * shrink}, V3{1.0, 0.7, 0.1} * shrink,
                 kMatBone));
    for (int side : {-1, 1}) {
        if (!(damaged && side > 0)) {
            n.Child(Part(side < 0 ? "TuskL" : "TuskR", "Box",
                         {side * 0.42 * shrink, 1.2 * shrink, -0.62 * shrink}, {0.14, 0.4, 0.14},
                         kMatBone, {-30, 0, side * 18.0}));
        }
        n.Child(Part(side < 0 ? "ArmL" : "ArmR", "Box", {side * 1.0 * shrink, 0.9 * shrink, 0},
                     V3{0.3, damaged ? 0.8 : 1.0, 0.34} * shrink, skin,
                     {0, 0, side * (damaged ? 20.0 : 10.0)}));
        n.Child(Part(side < 0 ? "LegL" : "LegR", "Box", {side * 0.45, 0.15, 0}, {0.4, 0.3, 0.46},
                     skin));
    }
    return Eyes(std::move(n), 1.45 * shrink, -0.6 * shrink, 0.26, 0.22);
}

// Thresholds below `hp` at which the look changes (hurt, then weak), highest first.
std::vector<int> Thresholds(int hp) {
    std::vector<int> t;
    // Rounds two thirds and one third to whole hit points: 3 gives 2 and 1, 4 gives 3 and 1, 5
    // gives 3 and 2, 6 gives 4 and 2.
    for (int v : {int(std::lround(hp * 2.0 / 3.0)), int(std::lround(hp / 3.0))}) {
        // With 1 hit point, both 1 and 0 are refused and the list stays empty; with 2, both round
        // to 1, which is kept once.
        if (v > 0 && v < hp && std::find(t.begin(), t.end(), v) == t.end()) {
            t.push_back(v);
        }
    }
    return t;
}

Json HpText() {
    return {
        {"type", "TextMesh"}, {"m_Text", ""}, {"m_CharacterSize", 0.7}, {"m_Color", Rgba(1, 1, 1)}};
}

// `followers` above 1 stand in a row behind the creature ("Follower0", "Follower1", …): the
// first goes free when it dies, each of the others at one of its thresholds, the lowest first,
// so shooting it frees them one by one.
OutputFile Creature(const CreatureSpec& c, int creatureType, Json lastEvent, int followers = 1) {
    Node body("Body");
    body.Child(c.body("Base", c.skin, false, 1.0));
    body.Child(c.body("Hurt", c.hurtSkin, true, 1.0).Inactive());
    body.Child(c.body("Weak", c.weakSkin, true, 0.86).Inactive());

    // Listed from the lowest threshold: a hit past several ends on the lowest one's look.
    Json events = Json::array({std::move(lastEvent)});
    const std::vector<int> t = Thresholds(c.hp);
    const char* looks[] = {"Body/Hurt", "Body/Weak"};
    for (size_t i = t.size(); i-- > 0;) {
        Json e = {{"hp", t[i]}, {"appearance", looks[i]}};
        const size_t follower = t.size() - i;
        if (followers > 1 && follower < size_t(followers)) {
            e["unfreeze"] = "Follower" + std::to_string(follower);
        }
        events.push_back(std::move(e));
    }

    Node root(c.name);
    root.Layer("Creature");
    root.Add({{"type", "CreatureObject"},
              {"m_CreatureType", creatureType},
              {"m_HP", c.hp},
              {"m_VibrateType", 5},
              {"m_BaseAppearance", "Body/Base"},
              {"m_LifeEvents", events}});
    root.Add({{"type", "CapsuleCollider"},
              {"center", Vec({0, c.height / 2, 0})},
              {"radius", c.radius},
              {"height", c.height}});
    root.Add(
        {{"type", "HittableObject"}, {"m_Animation", "."}, {"m_Effect", kEffects + "hit_spark"}});
    root.Add({{"type", "Animation"}, {"m_Animation", HitClip()}, {"m_PlayAutomatically", false}});
    root.Add({{"type", "BlobShadow"}, {"m_Size", c.radius * 2.6}});
    root.Child(body);
    Node hp("HP");
    hp.At({0, c.height + 0.45, 0});
    hp.Add(HpText());
    root.Child(hp);
    // The follower the creature holds stands behind it, released by the last event.
    if (!kFollowerModel.empty() && creatureType == 0 && followers == 1) {
        root.Instance("Follower", kFollowerModel, {0, 0, c.radius + 0.8});
    } else if (!kFollowerModel.empty() && creatureType == 0) {
        for (int i = 0; i < followers; ++i) {
            root.Instance("Follower" + std::to_string(i), kFollowerModel,
                          {(i - (followers - 1) / 2.0) * 0.9, 0, c.radius + 0.7});
        }
    }
    return {kCreatures + c.name + ".json", TrackTool::FormatTemplate(root.ToJson())};
}

// Meant for creature type 0. It tests kFollowerModel as Creature() does, so the event names a
// follower only when the template holds one.
Json DeathEvent(const std::string& summon) {
    Json e = {{"hp", 0}, {"summon", summon}};
    if (!kFollowerModel.empty()) {
        e["unfreeze"] = "Follower";
    }
    return e;
}

// Built apart from Creature(): a single hit point leaves no room for look changes, so Body has no
// Base, Hurt or Weak, and there is no HP text.
OutputFile Bomb() {
    Node root("bomb");
    root.Layer("Creature");
    root.Add({{"type", "CreatureBombObject"},
              {"m_CreatureType", 1},
              {"m_HP", 1},
              {"m_VibrateType", 6},
              {"m_Atk", 100},
              {"m_ExplosionRadius", 3.5},
              // Throws a 1,000 kg block 1.5 m away at about 7 m/s.
              {"m_ExplosionPower", 20000},
              {"m_ExplosionEffect", kEffects + "bomb_explosion"}});
    root.Add({{"type", "SphereCollider"}, {"center", Vec({0, 0.45, 0})}, {"radius", 0.45}});
    root.Add({{"type", "BlobShadow"}, {"m_Size", 1.1}});
    Node body("Body");
    body.Child(Part("Shell", "Sphere", {0, 0.45, 0}, {0.9, 0.9, 0.9}, kMatBomb));
    body.Child(Part("Band", "Cylinder", {0, 0.45, 0}, {0.93, 0.16, 0.93}, kMatBlock));
    body.Child(Part("Fuse", "Cylinder", {0, 0.98, 0}, {0.1, 0.26, 0.1}, kMatBone));
    Node tip = Part("Spark", "Sphere", {0, 1.13, 0}, {0.14, 0.14, 0.14}, kMatFuse);
    // At 24 a second and at most 0.3 s of life, about 7 sparks are alive at once, well under the
    // limit of 16. World space leaves them behind when the bomb is pushed.
    tip.Add({{"type", "ParticleSystem"},
             {"m_Duration", 1.0},
             {"m_Looping", true},
             {"m_StartLifetime", Json::array({0.15, 0.3})},
             {"m_StartSpeed", Json::array({0.6, 1.4})},
             {"m_StartSize", Json::array({0.05, 0.1})},
             {"m_StartColor", Rgba(1.0, 0.75, 0.3)},
             {"m_SimulationSpace", "World"},
             {"m_MaxParticles", 16},
             {"m_RateOverTime", 24},
             {"m_ShapeType", "Sphere"},
             {"m_ShapeRadius", 0.04},
             {"m_RandomSeed", 61}});
    tip.Add({{"type", "ParticleSystemRenderer"}, {"m_BlendMode", "Additive"}});
    body.Child(tip);
    root.Child(body);
    return {kCreatures + "bomb.json", TrackTool::FormatTemplate(root.ToJson())};
}

}  // namespace

std::vector<OutputFile> BuildCreatures() {
    const CreatureSpec normal[] = {
        {"imp", "Materials/stage_imp", kMatHurt, kMatWeak, 3, 1.3, 0.5, Imp},
        {"spiker", "Materials/stage_spiker", kMatHurt, kMatWeak, 4, 1.45, 0.55, Spiker},
        {"brute", "Materials/stage_brute", kMatHurt, kMatWeak, 6, 2.1, 0.75, Brute},
    };
    std::vector<OutputFile> out;
    for (const CreatureSpec& c : normal) {
        out.push_back(Creature(c, 0, DeathEvent(kEffects + "creature_pop")));
    }
    // The warden holds three followers and lets one go at each change of its look.
    const CreatureSpec warden = {
        "warden", "Materials/stage_warden", kMatHurt, kMatWeak, 9, 2.0, 0.9, Warden};
    Json wardenDeath = {{"hp", 0}, {"summon", kEffects + "creature_pop"}};
    if (!kFollowerModel.empty()) {
        wardenDeath["unfreeze"] = "Follower0";
    }
    out.push_back(Creature(warden, 0, wardenDeath, 3));
    // A piggy bank cracks and spills a few coins, then bursts into a ring of them.
    const CreatureSpec piggy = {"piggy", kMatPiggy, kMatPiggy, kMatPiggyDark, 5, 1.2, 0.62, Piggy};
    Json burst = {{"hp", 0}, {"summon", kSummons + "coin_burst"}};
    OutputFile p = Creature(piggy, 2, burst);
    // Its looks change at 3 (cracked, coins spill) and 2 (cracked): the spill rides on the
    // first change.
    Json tree = Json::parse(p.text);
    for (Json& c : tree["components"]) {
        if (c["type"] == "CreatureObject") {
            for (Json& e : c["m_LifeEvents"]) {
                if (e["hp"] == 3) {
                    e["summon"] = kSummons + "coin_spill";
                }
            }
        }
    }
    p.text = TrackTool::FormatTemplate(tree);
    out.push_back(p);
    out.push_back(Bomb());
    return out;
}

}  // namespace StageTool
