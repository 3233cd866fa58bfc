// tobrivanto-track: writes the track's content into an assets folder: the stage pieces
// ("Piles/"), the gate scenes ("Scenes/Meadow", "Scenes/Dusk"), the endless scene
// ("Scenes/test_endless") and their materials. Its output is committed; the game never runs
// it. The gate courses themselves are the records of "Configs/GateData", written by hand.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/track/Track.h"

namespace {

bool WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tobrivanto-track <assets folder>\n");
        return 2;
    }
    const std::filesystem::path assets = argv[1];
    int written = 0;
    for (auto build : {TrackTool::BuildMaterials, TrackTool::BuildPieces, TrackTool::BuildScenes,
                       TrackTool::BuildEndless}) {
        for (const TrackTool::OutputFile& file : build()) {
            if (!WriteFile(assets / file.path, file.text)) {
                std::fprintf(stderr, "tobrivanto-track: cannot write %s\n", file.path.c_str());
                return 1;
            }
            ++written;
        }
    }
    std::printf("tobrivanto-track: wrote %d files under %s\n", written, assets.c_str());
    return 0;
}
