// tobrivanto-atlas: draws the game's icons and screen pieces and packs them into one sprite
// atlas, "<out>/UI/Atlas/item_icons.png" and ".json". Its output is committed; the game never
// runs it.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/Image.h"
#include "tools/atlas/Icons.h"

namespace {

constexpr int kAtlasWidth = 512;
constexpr int kGap = 2;  // pixels between sprites, filled by each side's repeated edge

bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tobrivanto-atlas <assets folder>\n");
        return 2;
    }
    std::vector<AtlasTool::Icon> icons = AtlasTool::DrawIcons();
    // Shelves, tallest sprites first; names keep their drawing order in the file.
    std::vector<size_t> order(icons.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return icons[a].picture.height > icons[b].picture.height;
    });
    std::vector<std::pair<int, int>> at(icons.size());
    int x = kGap, y = kGap, shelf = 0;
    for (size_t i : order) {
        const auto& p = icons[i].picture;
        if (x + p.width + kGap > kAtlasWidth) {
            x = kGap;
            y += shelf + kGap;
            shelf = 0;
        }
        at[i] = {x, y};
        x += p.width + kGap;
        shelf = std::max(shelf, p.height);
    }
    int height = 64;
    while (height < y + shelf + kGap) {
        height *= 2;
    }
    Engine::Image atlas(kAtlasWidth, height);
    nlohmann::ordered_json sprites = nlohmann::ordered_json::array();
    for (size_t i = 0; i < icons.size(); ++i) {
        const auto& icon = icons[i];
        const auto& p = icon.picture;
        // The sprite plus its edge pixels repeated one pixel outwards, so filtering at the
        // sprite's border reads the sprite and not the gap (a stretched 8 px white sprite
        // stays white to its edges).
        for (int row = -1; row <= p.height; ++row) {
            for (int col = -1; col <= p.width; ++col) {
                const int sr = std::clamp(row, 0, p.height - 1);
                const int sc = std::clamp(col, 0, p.width - 1);
                const size_t from = (size_t(sr) * size_t(p.width) + size_t(sc)) * 4;
                const size_t to =
                    (size_t(at[i].second + row) * kAtlasWidth + size_t(at[i].first + col)) * 4;
                std::copy_n(&p.rgba[from], 4, &atlas.rgba[to]);
            }
        }
        nlohmann::ordered_json s;
        s["name"] = icon.name;
        s["rect"] = {at[i].first, at[i].second, p.width, p.height};
        if (icon.border[0] || icon.border[1] || icon.border[2] || icon.border[3]) {
            s["border"] = {icon.border[0], icon.border[1], icon.border[2], icon.border[3]};
        }
        sprites.push_back(s);
    }
    nlohmann::ordered_json doc;
    doc["sprites"] = sprites;
    const std::filesystem::path base = std::filesystem::path(argv[1]) / "UI" / "Atlas";
    auto png = Engine::EncodePng(atlas);
    if (!png || !WriteFile(base / "item_icons.png", *png) ||
        !WriteFile(base / "item_icons.json", doc.dump(2) + "\n")) {
        std::fprintf(stderr, "tobrivanto-atlas: cannot write into %s\n", base.c_str());
        return 1;
    }
    std::printf("wrote %zu sprites into %s (%d x %d)\n", icons.size(),
                (base / "item_icons.png").c_str(), kAtlasWidth, height);
    return 0;
}
