// The effects on the hero: auras that ride on it while a timed skill or a buff lasts
// ("Effect/<role_effect>"), the shield's bubble, the speed lines that stream past the steering
// region ("Effect/<scene_effect>") and the confetti of a won run ("Effect/<effect_win>").
#include "tools/hero/HeroTool.h"

namespace HeroTool {

namespace {

// One row of the table in BuildSkillEffects. The name serves both as the file name and as the name
// of the root object.
struct AuraSpec {
    std::string name;
    Json inner, outer;  // colours of the glow around the hero and of the sparks
    // Glow particles per second; the sparks come at 0.8 of this.
    double rate;
    // The slowest spark's speed; the fastest gets 1.8 times as much, so 2.5 gives a range of 2.5
    // to 4.5.
    double speed;
};

// Times are fractions of a particle's life: one that lives 0.5 seconds is fully visible after 0.1.
// The colour stays white, so only the opacity changes and the start colour keeps its hue.
Json Fade() {
    return {{"keys", Json::array({{{"time", 0}, {"color", Rgba(1, 1, 1, 0)}},
                                  {{"time", 0.2}, {"color", Rgba(1, 1, 1, 1)}},
                                  {{"time", 1}, {"color", Rgba(1, 1, 1, 0)}}})}};
}

// The settings shared by the endless effects on the hero. Lifetime, speed and size are passed as
// two-number arrays, the range each particle is drawn from. The speed lines and the confetti write
// out their own settings, as they need a cone angle and, for the confetti, bursts.
Json Looping(Json color, double rate, Json lifetime, Json speed, Json size, const char* shape,
             double radius, double gravity, const char* space, uint32_t seed, int maxParticles) {
    return {{"type", "ParticleSystem"},
            {"m_Duration", 1.0},
            {"m_Looping", true},
            {"m_StartLifetime", std::move(lifetime)},
            {"m_StartSpeed", std::move(speed)},
            {"m_StartSize", std::move(size)},
            {"m_StartColor", std::move(color)},
            {"m_GravityModifier", gravity},
            {"m_SimulationSpace", space},
            {"m_MaxParticles", maxParticles},
            {"m_RateOverTime", rate},
            {"m_ShapeType", shape},
            {"m_ShapeRadius", radius},
            {"m_ColorOverLifetime", Fade()},
            {"m_RandomSeed", seed}};
}

Json Aura(const AuraSpec& a) {
    // The glow is simulated in local space, so it moves along with the hero. The limit of 48
    // leaves room: the highest rate in the table, 52, with a life of at most 0.6 gives about 31
    // particles at a time.
    Json glow = Object(
        "Glow", {0, 0.9, 0}, {}, {1, 1, 1},
        Json::array({Looping(a.inner, a.rate, Json::array({0.35, 0.6}), Json::array({0.2, 0.6}),
                             Json::array({0.5, 0.8}), "Sphere", 0.45, 0.0, "Local", 21, 48),
                     {{"type", "ParticleSystemRenderer"}, {"m_BlendMode", "Additive"}}}));
    // Sparks rise off the hero and are left behind as it runs.
    Json sparks =
        Object("Sparks", {0, 0.2, 0}, {-90, 0, 0}, {1, 1, 1},
               Json::array({Looping(a.outer, a.rate * 0.8, Json::array({0.3, 0.55}),
                                    Json::array({a.speed, a.speed * 1.8}),
                                    Json::array({0.06, 0.13}), "Cone", 0.35, -0.2, "World", 22, 48),
                            {{"type", "ParticleSystemRenderer"}, {"m_BlendMode", "Additive"}}}));
    // The root carries no components; it only holds the two systems, so their heights are measured
    // from the point where the aura is attached.
    return Object(a.name, {}, {}, {1, 1, 1}, Json::array(), Json::array({glow, sparks}));
}

/// White streaks rushing back past the camera from ahead of the region.
Json SpeedLines() {
    // The emitter sits 16 ahead and is turned half round, so the lines fly back towards the
    // origin. They cover between 38 * 0.35 = 13.3 and 52 * 0.5 = 26 before they fade, so the
    // faster ones pass it. At 90 a second at most 45 are alive, under the limit of 96.
    Json lines =
        Object("Lines", {0, 2.5, 16}, {0, 180, 0}, {1, 1, 1},
               Json::array({{{"type", "ParticleSystem"},
                             {"m_Duration", 1.0},
                             {"m_Looping", true},
                             {"m_StartLifetime", Json::array({0.35, 0.5})},
                             {"m_StartSpeed", Json::array({38, 52})},
                             {"m_StartSize", Json::array({0.05, 0.1})},
                             {"m_StartColor", Rgba(1, 1, 1, 0.8)},
                             {"m_SimulationSpace", "World"},
                             {"m_MaxParticles", 96},
                             {"m_RateOverTime", 90},
                             {"m_ShapeType", "Cone"},
                             {"m_ConeAngle", 4},
                             {"m_ShapeRadius", 5.5},
                             {"m_ColorOverLifetime", Fade()},
                             {"m_RandomSeed", 31}},
                            {{"type", "ParticleSystemRenderer"}, {"m_BlendMode", "Additive"}}}));
    return Object("speed_lines", {}, {}, {1, 1, 1}, Json::array(), Json::array({lines}));
}

/// A translucent sphere round the hero with a glow on its rim.
Json ShieldBubble() {
    // The material is the one BuildSkillEffects writes under the same path, so the two names have
    // to agree.
    Json bubble =
        Object("Bubble", {0, 0.9, 0}, {}, {2.1, 2.3, 2.1},
               Json::array({{{"type", "MeshFilter"}, {"m_Mesh", "Primitives/Sphere"}},
                            {{"type", "MeshRenderer"},
                             {"m_Materials", Json::array({"Materials/hero_fx_shield"})}}}));
    // The glints' radius of 1.05 is half the bubble's width of 2.1, which puts them at its
    // surface. A change to the bubble's size needs one here too.
    Json glints =
        Object("Glints", {0, 0.9, 0}, {}, {1, 1, 1},
               Json::array({Looping(Rgba(0.6, 0.95, 1.0, 0.9), 18, Json::array({0.3, 0.5}),
                                    Json::array({0.1, 0.3}), Json::array({0.12, 0.2}), "Sphere",
                                    1.05, 0.0, "Local", 23, 24),
                            {{"type", "ParticleSystemRenderer"}, {"m_BlendMode", "Additive"}}}));
    return Object("shield_bubble", {}, {}, {1, 1, 1}, Json::array(), Json::array({bubble, glints}));
}

/// Bursts of paper in four colours thrown up over the hero, falling slowly.
Json Confetti() {
    // One colour per particle system; the loop below counts to the same four.
    const Json colors[] = {Rgba(1.0, 0.35, 0.45), Rgba(1.0, 0.85, 0.2), Rgba(0.3, 0.75, 1.0),
                           Rgba(0.5, 0.95, 0.45)};
    Json children = Json::array();
    for (int i = 0; i < 4; ++i) {
        // Nothing is emitted continuously, only in two bursts, and each colour starts 0.1 after
        // the one before: the last fires at 0.3 and 0.9, well within the duration of 2. The
        // shortest life is 1.6, so both bursts are in the air together, 50 pieces against a limit
        // of 80. The seed differs per colour, so the four don't fly in the same pattern.
        Json ps = {{"type", "ParticleSystem"},
                   {"m_Duration", 2.0},
                   {"m_Looping", false},
                   {"m_StartLifetime", Json::array({1.6, 2.4})},
                   {"m_StartSpeed", Json::array({5.0, 9.0})},
                   {"m_StartSize", Json::array({0.1, 0.18})},
                   {"m_StartRotation", Json::array({0, 360})},
                   {"m_StartColor", colors[i]},
                   {"m_GravityModifier", 0.35},
                   {"m_SimulationSpace", "World"},
                   {"m_MaxParticles", 80},
                   {"m_RateOverTime", 0},
                   {"m_Bursts", Json::array({{{"time", 0.1 * i}, {"count", 30}},
                                             {{"time", 0.6 + 0.1 * i}, {"count", 20}}})},
                   {"m_ShapeType", "Cone"},
                   {"m_ConeAngle", 35},
                   {"m_ShapeRadius", 0.6},
                   {"m_ColorOverLifetime", Fade()},
                   {"m_RandomSeed", 40 + i}};
        // The -90 about x points the cone upwards, as for the sparks of the auras.
        children.push_back(Object("Paper" + std::to_string(i), {0, 0.5, 0}, {-90, 0, 0}, {1, 1, 1},
                                  Json::array({ps})));
    }
    return Object("win_confetti", {}, {}, {1, 1, 1}, Json::array(), children);
}

}  // namespace

// Returns paths and finished text and leaves the writing to the caller.
std::vector<OutputFile> BuildSkillEffects() {
    // The columns are the name, the glow's colour, the sparks' colour, the rate and the speed. The
    // glow colours are half transparent, 0.4 to 0.55, because their large particles overlap and
    // add up; the small sparks are opaque.
    const AuraSpec auras[] = {
        {"sprint_aura", Rgba(0.45, 0.8, 1.0, 0.5), Rgba(0.8, 0.95, 1.0, 1.0), 36, 2.5},
        {"thunder_aura", Rgba(0.7, 1.0, 0.35, 0.5), Rgba(1.0, 1.0, 0.6, 1.0), 44, 3.5},
        {"nova_aura", Rgba(1.0, 0.45, 0.85, 0.5), Rgba(1.0, 0.88, 0.45, 1.0), 40, 2.2},
        {"frenzy_aura", Rgba(1.0, 0.55, 0.2, 0.45), Rgba(1.0, 0.8, 0.4, 1.0), 30, 2.0},
        {"blast_aura", Rgba(1.0, 0.5, 0.15, 0.5), Rgba(1.0, 0.9, 0.4, 1.0), 40, 3.0},
        {"tide_aura", Rgba(0.2, 0.75, 0.9, 0.5), Rgba(0.85, 1.0, 1.0, 1.0), 42, 2.8},
        {"wisp_aura", Rgba(0.6, 1.0, 0.8, 0.45), Rgba(1.0, 0.95, 0.6, 1.0), 34, 1.4},
        {"stampede_aura", Rgba(0.75, 0.5, 0.25, 0.5), Rgba(1.0, 0.85, 0.55, 1.0), 46, 2.0},
        {"bloom_aura", Rgba(0.5, 0.95, 0.35, 0.45), Rgba(1.0, 0.9, 0.45, 1.0), 32, 1.8},
        {"encore_aura", Rgba(1.0, 0.3, 0.35, 0.45), Rgba(0.55, 0.98, 1.0, 1.0), 44, 3.2},
        {"blaze_aura", Rgba(1.0, 0.4, 0.05, 0.55), Rgba(1.0, 0.85, 0.25, 1.0), 52, 3.6},
        {"gale_aura", Rgba(0.75, 0.92, 1.0, 0.45), Rgba(1.0, 1.0, 1.0, 1.0), 40, 4.0},
        // The buffs'.
        {"rapid_aura", Rgba(1.0, 0.75, 0.3, 0.4), Rgba(1.0, 0.95, 0.6, 1.0), 28, 3.0},
        {"invincible_aura", Rgba(1.0, 0.95, 0.7, 0.55), Rgba(1.0, 1.0, 1.0, 1.0), 48, 1.8},
        {"magnet_aura", Rgba(0.65, 0.45, 1.0, 0.45), Rgba(0.85, 0.75, 1.0, 1.0), 30, 1.5},
    };
    std::vector<OutputFile> out;
    for (const AuraSpec& a : auras) {
        // A new row in the table is enough to get a new aura file.
        out.push_back({"Effect/" + a.name + ".json", Format(Aura(a))});
    }
    out.push_back({"Effect/speed_lines.json", Format(SpeedLines())});
    out.push_back({"Effect/shield_bubble.json", Format(ShieldBubble())});
    out.push_back({"Effect/win_confetti.json", Format(Confetti())});
    // The material for the bubble in ShieldBubble. The opacity of 0.22 keeps the hero visible
    // through it.
    out.push_back({"Materials/hero_fx_shield.json",
                   Format({{"shader", "Unlit"},
                           {"colors", {{"_Color", Rgba(0.45, 0.85, 1.0, 0.22)}}},
                           {"blend", "alpha"},
                           {"renderQueue", 3000}})});
    return out;
}

}  // namespace HeroTool
