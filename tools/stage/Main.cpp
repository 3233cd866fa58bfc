// tobrivanto-stage: writes the stage objects' content into an assets folder: the blocks,
// creatures, pick-ups and what creatures summon ("Stage/"), their effects ("Effect/") and
// materials, and the stage pieces built from them ("Piles/"). It reads the buff and skill
// tables to make one pick-up per buff and per timed skill. Its output is committed; the game
// never runs it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/stage/StageTool.h"

namespace {

bool WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
}

StageTool::Json ReadTable(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return StageTool::Json::parse(text.str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tobrivanto-stage <assets folder>\n");
        return 2;
    }
    const std::filesystem::path assets = argv[1];
    StageTool::Tables tables;
    try {
        tables.buffs = ReadTable(assets / "Configs/BuffData.json");
        tables.skills = ReadTable(assets / "Configs/SkillData.json");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tobrivanto-stage: cannot read the tables: %s\n", e.what());
        return 1;
    }
    std::vector<StageTool::OutputFile> files;
    for (auto part : {StageTool::BuildMaterials(), StageTool::BuildEffects(),
                      StageTool::BuildBlocks(), StageTool::BuildCreatures(),
                      StageTool::BuildPickups(tables), StageTool::BuildPieces(tables)}) {
        files.insert(files.end(), part.begin(), part.end());
    }
    for (const StageTool::OutputFile& file : files) {
        if (!WriteFile(assets / file.path, file.text)) {
            std::fprintf(stderr, "tobrivanto-stage: cannot write %s\n", file.path.c_str());
            return 1;
        }
    }
    std::printf("tobrivanto-stage: wrote %zu files under %s\n", files.size(), assets.c_str());
    return 0;
}
