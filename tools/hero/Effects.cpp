// The effects of the heroes' skills: auras that ride on the hero while a timed skill lasts
// ("Effect/<role_effect>") and the speed lines that stream past the steering region
// ("Effect/<scene_effect>").
#include "tools/hero/HeroTool.h"

namespace HeroTool {

namespace {

struct AuraSpec {
    std::string name;
    Json inner, outer;  // colours of the glow around the hero and of the sparks
    double rate;
    double speed;
};

Json Fade() {
    return {{"keys", Json::array({{{"time", 0}, {"color", Rgba(1, 1, 1, 0)}},
                                  {{"time", 0.2}, {"color", Rgba(1, 1, 1, 1)}},
                                  {{"time", 1}, {"color", Rgba(1, 1, 1, 0)}}})}};
}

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
    return Object(a.name, {}, {}, {1, 1, 1}, Json::array(), Json::array({glow, sparks}));
}

/// White streaks rushing back past the camera from ahead of the region.
Json SpeedLines() {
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

}  // namespace

std::vector<OutputFile> BuildSkillEffects() {
    const AuraSpec auras[] = {
        {"sprint_aura", Rgba(0.45, 0.8, 1.0, 0.5), Rgba(0.8, 0.95, 1.0, 1.0), 36, 2.5},
        {"thunder_aura", Rgba(0.7, 1.0, 0.35, 0.5), Rgba(1.0, 1.0, 0.6, 1.0), 44, 3.5},
        {"nova_aura", Rgba(1.0, 0.45, 0.85, 0.5), Rgba(1.0, 0.88, 0.45, 1.0), 40, 2.2},
        {"frenzy_aura", Rgba(1.0, 0.55, 0.2, 0.45), Rgba(1.0, 0.8, 0.4, 1.0), 30, 2.0},
    };
    std::vector<OutputFile> out;
    for (const AuraSpec& a : auras) {
        out.push_back({"Effect/" + a.name + ".json", Format(Aura(a))});
    }
    out.push_back({"Effect/speed_lines.json", Format(SpeedLines())});
    return out;
}

}  // namespace HeroTool
