// The track's materials and the scenery materials of the gate scenes. The two theme
// materials are shared by every themed part and recoloured per gate at run time; the colours
// written here are gate 1's, shown until a gate sets its own.
#include "tools/track/Track.h"

namespace TrackTool {

namespace {

struct MaterialSpec {
    std::string name;
    std::string shader;
    Json color;
    Json emission;  // null for shaders without emission, or none
};

OutputFile Write(const MaterialSpec& m) {
    Json j;
    j["shader"] = m.shader;
    Json colors = {{"_Color", m.color}};
    if (!m.emission.is_null()) {
        colors["_EmissionColor"] = m.emission;
    }
    j["colors"] = colors;
    return {"Materials/" + m.name + ".json", FormatFlat(j) + "\n"};
}

// Translucent overlays: unlit, blended over what lies beneath.
OutputFile WriteOverlay(const std::string& name, Json color) {
    Json j;
    j["shader"] = "Unlit";
    j["colors"] = {{"_Color", std::move(color)}};
    j["blend"] = "alpha";
    return {"Materials/" + name + ".json", FormatFlat(j) + "\n"};
}

MaterialSpec Lit(std::string name, Json color, Json emission = Rgba(0, 0, 0)) {
    return {std::move(name), "Lit", std::move(color), std::move(emission)};
}

// Lights and glows: unlit, so they stay bright on the side away from the sun.
MaterialSpec Glow(std::string name, Json color) {
    return {std::move(name), "Unlit", std::move(color), Json()};
}

}  // namespace

std::vector<OutputFile> BuildMaterials() {
    const MaterialSpec specs[] = {
        // The track.
        Lit("theme_mat_1", Rgba(0.42, 0.6, 0.9)),
        Lit("theme_mat_2", Rgba(0.98, 0.55, 0.72), Rgba(0.08, 0.02, 0.04)),
        Lit("track_deck", Rgba(0.30, 0.32, 0.40)),
        Lit("track_stripe", Rgba(0.96, 0.96, 0.94), Rgba(0.12, 0.12, 0.12)),
        Lit("track_wall", Rgba(0.95, 0.38, 0.16), Rgba(0.10, 0.02, 0.0)),
        Lit("track_wall_top", Rgba(1.0, 0.6, 0.38), Rgba(0.10, 0.04, 0.0)),
        Glow("track_glow", Rgba(1.0, 0.96, 0.84)),
        Lit("goal_dark", Rgba(0.13, 0.13, 0.15)),
        Lit("goal_light", Rgba(0.98, 0.98, 0.98), Rgba(0.12, 0.12, 0.12)),
        // Meadow: a bright day over fields and woods.
        Lit("meadow_grass", Rgba(0.47, 0.72, 0.35)),
        Lit("meadow_grass_dark", Rgba(0.36, 0.61, 0.29)),
        Lit("meadow_field", Rgba(0.86, 0.78, 0.42)),
        Lit("meadow_leaves", Rgba(0.24, 0.52, 0.27)),
        Lit("meadow_leaves_light", Rgba(0.46, 0.70, 0.30)),
        Lit("meadow_trunk", Rgba(0.46, 0.32, 0.21)),
        Lit("meadow_hill", Rgba(0.40, 0.63, 0.38)),
        Lit("meadow_water", Rgba(0.34, 0.62, 0.86), Rgba(0.04, 0.08, 0.12)),
        Lit("meadow_wall", Rgba(0.96, 0.93, 0.85)),
        Lit("meadow_stone", Rgba(0.62, 0.62, 0.66)),
        Glow("meadow_cloud", Rgba(1.0, 1.0, 1.0)),
        // Dusk: a calm sea at sunset, sea stacks and floating lanterns.
        Lit("dusk_water", Rgba(0.14, 0.26, 0.38), Rgba(0.03, 0.04, 0.08)),
        Glow("dusk_glint", Rgba(1.0, 0.74, 0.56)),
        Lit("dusk_rock", Rgba(0.36, 0.26, 0.35)),
        Lit("dusk_rock_top", Rgba(0.52, 0.38, 0.44)),
        Lit("dusk_mountain", Rgba(0.30, 0.22, 0.38)),
        Lit("dusk_hull", Rgba(0.36, 0.25, 0.21)),
        Glow("dusk_lantern", Rgba(1.0, 0.80, 0.62)),
        // Frost: snowfields, pines and frozen lakes under a cold clear sky.
        Lit("frost_snow", Rgba(0.93, 0.96, 1.0), Rgba(0.06, 0.07, 0.09)),
        Lit("frost_drift", Rgba(0.86, 0.91, 0.98), Rgba(0.04, 0.05, 0.07)),
        Lit("frost_lake", Rgba(0.56, 0.78, 0.92), Rgba(0.05, 0.10, 0.14)),
        Lit("frost_ice", Rgba(0.62, 0.86, 0.96), Rgba(0.08, 0.16, 0.20)),
        Lit("frost_pine", Rgba(0.16, 0.38, 0.34)),
        Lit("frost_log", Rgba(0.52, 0.34, 0.24)),
        Lit("frost_rock", Rgba(0.46, 0.52, 0.64)),
        Glow("frost_window", Rgba(1.0, 0.84, 0.52)),
        Glow("frost_aurora", Rgba(0.52, 0.96, 0.78)),
        Glow("frost_aurora_violet", Rgba(0.72, 0.62, 1.0)),
        // Canyon: banded rock, mesas and cacti under the desert sun, in dusty shades that
        // never read as the walls' danger colour.
        Lit("canyon_sand", Rgba(0.90, 0.72, 0.50)),
        Lit("canyon_sand_dark", Rgba(0.82, 0.62, 0.42)),
        Lit("canyon_rock", Rgba(0.64, 0.44, 0.40)),
        Lit("canyon_band", Rgba(0.80, 0.62, 0.48)),
        Lit("canyon_top", Rgba(0.92, 0.84, 0.68)),
        Lit("canyon_cactus", Rgba(0.30, 0.56, 0.32)),
        Lit("canyon_clay", Rgba(0.92, 0.70, 0.52)),
        Lit("canyon_clay_dark", Rgba(0.72, 0.46, 0.32)),
        // The endless scene: a city of light at night.
        Lit("endless_ground", Rgba(0.10, 0.08, 0.20), Rgba(0.02, 0.01, 0.05)),
        Glow("endless_line", Rgba(0.42, 0.86, 1.0)),
        Lit("endless_tower", Rgba(0.16, 0.14, 0.28)),
        Glow("endless_window", Rgba(1.0, 0.78, 0.46)),
        Glow("endless_glow", Rgba(0.96, 0.42, 0.92)),
        Lit("endless_skyline", Rgba(0.14, 0.10, 0.30), Rgba(0.03, 0.02, 0.08)),
    };
    std::vector<OutputFile> out;
    for (const MaterialSpec& m : specs) {
        out.push_back(Write(m));
    }
    out.push_back(WriteOverlay("track_sheen", Rgba(1.0, 1.0, 1.0, 0.12)));
    out.push_back(WriteOverlay("track_shade", Rgba(0.05, 0.05, 0.12, 0.18)));
    return out;
}

}  // namespace TrackTool
