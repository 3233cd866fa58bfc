// tobrivanto-heroes: writes the heroes' content into an assets folder: the hero models
// ("character/"), their materials ("Materials/hero_*"), their death effects and the effects of
// their skills ("Effect/"), and the dances of the hand-made follower model
// ("character/retinue"). Its output is committed; the game never runs it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/hero/Clips.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tobrivanto-heroes <assets folder>\n");
        return 2;
    }
    const std::filesystem::path assets = argv[1];
    int written = 0;
    for (auto build : {HeroTool::BuildHeroes, HeroTool::BuildSkillEffects}) {
        for (const HeroTool::OutputFile& file : build()) {
            const std::filesystem::path path = assets / file.path;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << file.text;
            if (!out) {
                std::fprintf(stderr, "tobrivanto-heroes: cannot write %s\n", file.path.c_str());
                return 1;
            }
            ++written;
        }
    }
    // The follower dances every dance too; its model is hand-made, so its dances are written
    // into it.
    const std::filesystem::path follower = assets / "character" / "retinue.json";
    std::ifstream in(follower, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in) {
        std::fprintf(stderr, "tobrivanto-heroes: cannot read %s\n", follower.c_str());
        return 1;
    }
    in.close();
    std::ofstream out(follower, std::ios::binary | std::ios::trunc);
    out << HeroTool::FollowerWithDances(text);
    if (!out) {
        std::fprintf(stderr, "tobrivanto-heroes: cannot write %s\n", follower.c_str());
        return 1;
    }
    ++written;
    std::printf("tobrivanto-heroes: wrote %d files under %s\n", written, assets.c_str());
    return 0;
}
