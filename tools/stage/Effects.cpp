// The stage objects' effects ("Effect/"): short bursts that are spawned where something
// happens and destroyed 5 s later (or, when a creature's death summons them, left with the
// stage piece once they have played).
#include "tools/stage/StageTool.h"

namespace StageTool {

namespace {

// Keys run from 0 at a particle's birth to 1 at its death, whatever its lifetime. The colour stays
// white and only alpha falls, so a burst keeps its own colour and its particles do not vanish
// abruptly. For a particle living 0.5 s, the faster fade starts at 0.3 s.
Json Fade() {
    return {{"keys", Json::array({{{"time", 0}, {"color", Rgba(1, 1, 1, 1)}},
                                  {{"time", 0.6}, {"color", Rgba(1, 1, 1, 0.8)}},
                                  {{"time", 1}, {"color", Rgba(1, 1, 1, 0)}}})}};
}

// A factor on the start size: a chunk born at 0.34 ends near 0.07. It can stop short of zero
// because Fade() has made the particle invisible by then.
Json Shrink() {
    return {{"keys", Json::array({{{"time", 0}, {"value", 1}}, {{"time", 1}, {"value", 0.2}}})}};
}

// Filled by position in BuildEffects(), so the order of the fields matters. Most are plain
// numbers, and a row with two of them swapped can still compile; a field added in the middle means
// changing every row.
struct BurstSpec {
    const char* name;
    // Offset from the effect's root; {} in hit_spark leaves the burst where the effect is spawned.
    V3 at;
    // Released all at once at time 0; also sets the particle limit.
    int count;
    // Three low and high pairs: lifetime in seconds, speed, and size before Shrink().
    double life0, life1, speed0, speed1, size0, size1;
    Json color;
    // Above 0 particles fall, below 0 they rise: smoke drifts up at -0.08, while chunks drop at
    // 1.2.
    double gravity;
    const char* shape;
    double radius;
    // Additive brightens what lies behind, which suits sparks and flashes; smoke, chunks and
    // shards use Alpha, because added light could not show them as dark or solid.
    const char* blend;
    // Different in each burst here, 41 to 51. Cyan and Violet share their count, place and shape,
    // so a common seed could lay one over the other.
    int seed;
};

Node Burst(const BurstSpec& b) {
    Node n(b.name);
    n.At(b.at);
    // Compared as a std::string, since == on two char pointers compares addresses and not the
    // text.
    if (std::string(b.shape) == "Cone") {
        n.Rotate({-90, 0, 0});  // the cone opens along +z; turned to open upwards
    }
    // Not looping and with a rate of 0, the system emits only its one burst at time 0. The limit
    // is count + 8, so the burst fits: 36 embers get room for 44. The duration of 1.0 bounds
    // emission, not life, so smoke lasting up to 1.4 s still plays out. World space keeps
    // particles on their own course if the node moves.
    n.Add({{"type", "ParticleSystem"},
           {"m_Duration", 1.0},
           {"m_Looping", false},
           {"m_StartLifetime", Json::array({b.life0, b.life1})},
           {"m_StartSpeed", Json::array({b.speed0, b.speed1})},
           {"m_StartSize", Json::array({b.size0, b.size1})},
           {"m_StartRotation", Json::array({0, 360})},
           {"m_StartColor", b.color},
           {"m_GravityModifier", b.gravity},
           {"m_SimulationSpace", "World"},
           {"m_MaxParticles", b.count + 8},
           {"m_RateOverTime", 0},
           {"m_Bursts", Json::array({{{"time", 0}, {"count", b.count}}})},
           {"m_ShapeType", b.shape},
           {"m_ShapeRadius", b.radius},
           {"m_ColorOverLifetime", Fade()},
           {"m_SizeOverLifetime", Shrink()},
           {"m_RandomSeed", b.seed}});
    n.Add({{"type", "ParticleSystemRenderer"}, {"m_BlendMode", b.blend}});
    return n;
}

// The name serves as both root node and file name, and creature templates refer to hit_spark,
// bomb_explosion and creature_pop as kEffects + name. Renaming one here means changing it there
// too.
OutputFile Effect(const std::string& name, std::vector<BurstSpec> bursts) {
    Node root(name);
    // Bursts are siblings under a bare root, so each keeps its own offset and a turned cone does
    // not turn the others.
    for (const BurstSpec& b : bursts) {
        root.Child(Burst(b));
    }
    return {kEffects + name + ".json", TrackTool::FormatTemplate(root.ToJson())};
}

}  // namespace

std::vector<OutputFile> BuildEffects() {
    return {
        // Where a bullet strikes a creature.
        Effect("hit_spark", {{"Sparks",
                              {},
                              10,
                              0.15,
                              0.3,
                              3,
                              6,
                              0.08,
                              0.16,
                              Rgba(1.0, 0.85, 0.4),
                              0.6,
                              "Sphere",
                              0.1,
                              "Additive",
                              41}}),
        // A bomb: a hot flash, flying embers and a puff of smoke.
        Effect("bomb_explosion", {{"Flash",
                                   {0, 0.6, 0},
                                   18,
                                   0.2,
                                   0.35,
                                   1,
                                   3,
                                   1.2,
                                   2.2,
                                   Rgba(1.0, 0.75, 0.3),
                                   0.0,
                                   "Sphere",
                                   0.4,
                                   "Additive",
                                   42},
                                  {"Embers",
                                   {0, 0.6, 0},
                                   36,
                                   0.4,
                                   0.8,
                                   5,
                                   11,
                                   0.15,
                                   0.35,
                                   Rgba(1.0, 0.45, 0.1),
                                   0.8,
                                   "Sphere",
                                   0.3,
                                   "Additive",
                                   43},
                                  {"Smoke",
                                   {0, 0.8, 0},
                                   14,
                                   0.8,
                                   1.4,
                                   0.8,
                                   2.5,
                                   0.9,
                                   1.7,
                                   Rgba(0.3, 0.28, 0.27, 0.7),
                                   -0.08,
                                   "Hemisphere",
                                   0.6,
                                   "Alpha",
                                   44}}),
        // A coin picked up: a small fountain of gold glints.
        Effect("coin_pick", {{"Glints",
                              {0, 0.8, 0},
                              12,
                              0.25,
                              0.45,
                              2,
                              4,
                              0.08,
                              0.18,
                              Rgba(1.0, 0.85, 0.3),
                              0.4,
                              "Cone",
                              0.2,
                              "Additive",
                              45}}),
        // A buff or skill picked up: cyan and violet rings of light.
        Effect("buff_pick", {{"Cyan",
                              {0, 1.0, 0},
                              16,
                              0.3,
                              0.5,
                              3,
                              5,
                              0.12,
                              0.24,
                              Rgba(0.35, 0.9, 1.0),
                              0.0,
                              "Sphere",
                              0.3,
                              "Additive",
                              46},
                             {"Violet",
                              {0, 1.0, 0},
                              16,
                              0.3,
                              0.55,
                              2,
                              4,
                              0.12,
                              0.24,
                              Rgba(0.75, 0.45, 1.0),
                              0.0,
                              "Sphere",
                              0.3,
                              "Additive",
                              47}}),
        // A creature's end: chunks of its colour tumbling away.
        Effect("creature_pop", {{"Chunks",
                                 {0, 0.8, 0},
                                 22,
                                 0.5,
                                 0.9,
                                 3,
                                 6.5,
                                 0.18,
                                 0.34,
                                 Rgba(0.95, 0.4, 0.14),
                                 1.2,
                                 "Sphere",
                                 0.4,
                                 "Alpha",
                                 48},
                                {"Flash",
                                 {0, 0.8, 0},
                                 6,
                                 0.15,
                                 0.25,
                                 0.5,
                                 1.5,
                                 0.9,
                                 1.4,
                                 Rgba(1.0, 0.9, 0.7),
                                 0.0,
                                 "Sphere",
                                 0.2,
                                 "Additive",
                                 49}}),
        // A piggy bank bursting: pink shards and gold.
        Effect("piggy_pop", {{"Shards",
                              {0, 0.7, 0},
                              20,
                              0.5,
                              0.9,
                              3,
                              6,
                              0.15,
                              0.3,
                              Rgba(1.0, 0.62, 0.74),
                              1.2,
                              "Sphere",
                              0.4,
                              "Alpha",
                              50},
                             {"Glints",
                              {0, 0.7, 0},
                              14,
                              0.3,
                              0.6,
                              2,
                              5,
                              0.1,
                              0.2,
                              Rgba(1.0, 0.85, 0.3),
                              0.3,
                              "Sphere",
                              0.3,
                              "Additive",
                              51}}),
    };
}

}  // namespace StageTool
