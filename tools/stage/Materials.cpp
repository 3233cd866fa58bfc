// The stage objects' materials. Obstacles and creatures are red-orange (danger), gold is gold,
// buffs and skills are cyan and violet; safe crates are plain wood so they never read as a
// threat. These keep their colours in every gate scene.
#include "tools/stage/StageTool.h"

namespace StageTool {

namespace {

OutputFile Lit(const std::string& path, Json color, Json emission) {
    Json m = {{"shader", "Lit"}, {"colors", {{"_Color", color}, {"_EmissionColor", emission}}}};
    return {path + ".json", TrackTool::FormatFlat(m) + "\n"};
}

OutputFile Unlit(const std::string& path, Json color, bool blended) {
    Json m = {{"shader", "Unlit"}, {"colors", {{"_Color", color}}}};
    if (blended) {
        m["blend"] = "alpha";
    }
    return {path + ".json", TrackTool::FormatFlat(m) + "\n"};
}

}  // namespace

Node Part(const std::string& name, const std::string& mesh, V3 centre, V3 size,
          const std::string& material, V3 euler) {
    const bool cylinder = mesh == "Cylinder";
    Node n = TrackTool::Shape(name, "Primitives/" + mesh, centre,
                              cylinder ? V3{size.x, size.y / 2, size.z} : size, material, true);
    n.Rotate(euler);
    return n;
}

std::vector<OutputFile> BuildMaterials() {
    return {
        Lit(kMatBlock, Rgba(0.93, 0.36, 0.16), Rgba(0.12, 0.03, 0.0)),
        Lit(kMatBlockHeavy, Rgba(0.6, 0.15, 0.1), Rgba(0.06, 0.01, 0.0)),
        Lit(kMatCrate, Rgba(0.86, 0.72, 0.5), Rgba(0.05, 0.04, 0.02)),
        Lit(kMatCrateBand, Rgba(0.55, 0.42, 0.27), Rgba(0.0, 0.0, 0.0)),
        Lit(kMatTile, Rgba(0.92, 0.93, 0.96), Rgba(0.1, 0.1, 0.1)),
        Lit(kMatGold, Rgba(1.0, 0.78, 0.16), Rgba(0.45, 0.3, 0.0)),
        Lit(kMatCyan, Rgba(0.18, 0.85, 1.0), Rgba(0.05, 0.35, 0.45)),
        Lit(kMatViolet, Rgba(0.62, 0.32, 1.0), Rgba(0.25, 0.08, 0.45)),
        Unlit(kMatCyanGlow, Rgba(0.3, 0.9, 1.0, 0.45), true),
        Unlit(kMatVioletGlow, Rgba(0.7, 0.45, 1.0, 0.45), true),
        Unlit(kMatShell, Rgba(1.0, 1.0, 1.0, 0.18), true),
        Unlit(kMatEye, Rgba(1.0, 1.0, 0.96), false),
        Lit(kMatPupil, Rgba(0.06, 0.05, 0.06), Rgba(0.0, 0.0, 0.0)),
        Lit(kMatBone, Rgba(0.98, 0.9, 0.74), Rgba(0.05, 0.04, 0.02)),
        Lit(kMatHurt, Rgba(0.55, 0.17, 0.1), Rgba(0.05, 0.0, 0.0)),
        Lit(kMatWeak, Rgba(0.5, 0.34, 0.3), Rgba(0.0, 0.0, 0.0)),
        Lit(kMatPiggy, Rgba(1.0, 0.6, 0.72), Rgba(0.12, 0.04, 0.06)),
        Lit(kMatPiggyDark, Rgba(0.84, 0.38, 0.52), Rgba(0.05, 0.0, 0.02)),
        Lit(kMatBomb, Rgba(0.13, 0.12, 0.15), Rgba(0.0, 0.0, 0.0)),
        Unlit(kMatFuse, Rgba(1.0, 0.55, 0.12), false),
        Unlit(kMatWarning, Rgba(1.0, 0.86, 0.3, 0.4), true),
        // Each creature look has a colour of its own, all in the danger range.
        Lit("Materials/stage_imp", Rgba(0.95, 0.42, 0.12), Rgba(0.1, 0.03, 0.0)),
        Lit("Materials/stage_spiker", Rgba(1.0, 0.58, 0.1), Rgba(0.1, 0.05, 0.0)),
        Lit("Materials/stage_brute", Rgba(0.8, 0.2, 0.13), Rgba(0.08, 0.01, 0.0)),
        Lit("Materials/stage_warden", Rgba(0.86, 0.3, 0.3), Rgba(0.08, 0.02, 0.02)),
    };
}

}  // namespace StageTool
