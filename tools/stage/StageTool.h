#pragma once

// The stage objects' content: blocks and stacks, safe crates, colour tiles, creatures, bombs,
// piggy banks, pick-ups, their effects and materials, and the stage pieces built from them.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/track/TrackBuilder.h"

namespace StageTool {

using TrackTool::Json;
using TrackTool::Node;
using TrackTool::Rgba;
using TrackTool::Tidy;
using TrackTool::V3;
using TrackTool::Vec;

inline V3 operator*(V3 v, double s) {
    return {v.x * s, v.y * s, v.z * s};
}

/// A file to write, by resource-relative path ("Stage/Blocks/block.json").
struct OutputFile {
    std::string path;
    std::string text;
};

/// The records of the tables the pick-ups are made for (read from the assets folder).
struct Tables {
    Json buffs;   // "Configs/BuffData"
    Json skills;  // "Configs/SkillData"
};

// Where the content goes.
inline const std::string kBlocks = "Stage/Blocks/";
inline const std::string kCreatures = "Stage/Creatures/";
inline const std::string kPickups = "Stage/Pickups/";
inline const std::string kSummons = "Stage/Summons/";
inline const std::string kEffects = "Effect/";

/// The follower model that creatures hold, instanced into each creature's "Follower" slot and
/// released by its last life event. Empty leaves the slot empty: creatures then release
/// nothing.
inline const std::string kFollowerModel = "character/retinue";

// Block masses in kilograms. Bullets carry 6,000-25,000 N·s; against these masses a square
// hit passes most of that on (40,000,000 < impulse² < 600,000,000, the range that sets a
// hit's energy and haptic), a glancing one much less.
inline constexpr double kBlockMass = 1000.0;
inline constexpr double kHeavyBlockMass = 2500.0;
inline constexpr double kCrateMass = 300.0;
inline constexpr double kTileMass = 400.0;

// Materials.
inline const std::string kMatBlock = "Materials/stage_block";
inline const std::string kMatBlockHeavy = "Materials/stage_block_heavy";
inline const std::string kMatBand = "Materials/track_stripe";
inline const std::string kMatCrate = "Materials/stage_crate";
inline const std::string kMatCrateBand = "Materials/stage_crate_band";
inline const std::string kMatTile = "Materials/stage_tile";
inline const std::string kMatGold = "Materials/stage_gold";
inline const std::string kMatCyan = "Materials/stage_cyan";
inline const std::string kMatViolet = "Materials/stage_violet";
inline const std::string kMatCyanGlow = "Materials/stage_cyan_glow";
inline const std::string kMatVioletGlow = "Materials/stage_violet_glow";
inline const std::string kMatShell = "Materials/stage_shell";
inline const std::string kMatEye = "Materials/stage_eye";
inline const std::string kMatPupil = "Materials/stage_pupil";
inline const std::string kMatBone = "Materials/stage_bone";
inline const std::string kMatHurt = "Materials/stage_creature_hurt";
inline const std::string kMatWeak = "Materials/stage_creature_weak";
inline const std::string kMatPiggy = "Materials/stage_piggy";
inline const std::string kMatPiggyDark = "Materials/stage_piggy_dark";
inline const std::string kMatBomb = "Materials/stage_bomb";
inline const std::string kMatFuse = "Materials/stage_fuse";
inline const std::string kMatWarning = "Materials/stage_warning";
inline const std::string kMatDoor = "Materials/track_wall";

/// A part drawn with a mesh that moves with its object (not batched).
Node Part(const std::string& name, const std::string& mesh, V3 centre, V3 size,
          const std::string& material, V3 euler = {});

std::vector<OutputFile> BuildMaterials();
std::vector<OutputFile> BuildEffects();
std::vector<OutputFile> BuildBlocks();
std::vector<OutputFile> BuildCreatures();
std::vector<OutputFile> BuildPickups(const Tables& tables);
std::vector<OutputFile> BuildPieces(const Tables& tables);

/// "Rapid fire" → "rapid_fire".
std::string Slug(const std::string& name);

}  // namespace StageTool
