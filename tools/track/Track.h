#pragma once

// The track's content: stage pieces ("Piles/<name>"), the gate scenes, the endless scene and
// their materials.

#include <string>
#include <vector>

#include "tools/track/TrackBuilder.h"

namespace TrackTool {

/// A file to write, by resource-relative path ("Piles/road.json").
struct OutputFile {
    std::string path;
    std::string text;
};

// Track geometry shared by every piece, in metres.
inline constexpr double kFloorHalfWidth = 4.0;  // the walkable floor spans x = -4 .. 4
inline constexpr double kCurbWidth = 0.4;
inline constexpr double kCurbHeight = 0.35;
inline constexpr double kGroundY = -8.0;  // where the scenes keep their ground under the track

// Materials of the track.
inline const std::string kTheme1 = "Materials/theme_mat_1";  // the floor
inline const std::string kTheme2 = "Materials/theme_mat_2";  // curbs, arches, scenery accents
inline const std::string kDeck = "Materials/track_deck";
inline const std::string kStripe = "Materials/track_stripe";
inline const std::string kWall = "Materials/track_wall";
inline const std::string kWallTop = "Materials/track_wall_top";
inline const std::string kGlow = "Materials/track_glow";
inline const std::string kSheen = "Materials/track_sheen";  // translucent white
inline const std::string kShade = "Materials/track_shade";  // translucent dark
inline const std::string kChequerDark = "Materials/goal_dark";
inline const std::string kChequerLight = "Materials/goal_light";

std::vector<OutputFile> BuildPieces();
std::vector<OutputFile> BuildScenes();
std::vector<OutputFile> BuildMaterials();
/// The endless scene ("Scenes/test_endless").
std::vector<OutputFile> BuildEndless();

}  // namespace TrackTool
