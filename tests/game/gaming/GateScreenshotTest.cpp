// `tobrivanto --gate 5 --seconds 12.5 --fps 30 --screenshot FILE --screenshot-at 12` on the
// offscreen driver: mid-run on the gate that teaches freeing followers, the hero running
// straight ahead as the flag starts it (30 frames a second: every frame is drawn by llvmpipe
// until the shot). The picture is kept under artifacts/ as gate5-midrun.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "engine/render/Image.h"
#include "tests/support/RunCommand.h"
#include "tests/support/TempAssets.h"

namespace {

using Engine::Color32;

// Sizes of the 4-connected regions of pixels that `is` picks, largest first.
std::vector<int> Regions(const Engine::Image& image, const std::function<bool(Color32)>& is) {
    const int w = image.width, h = image.height;
    std::vector<uint8_t> seen(size_t(w * h), 0);
    std::vector<int> sizes, stack;
    for (int start = 0; start < w * h; ++start) {
        if (seen[size_t(start)] || !is(image.PixelFromBottom(start % w, start / w))) {
            continue;
        }
        int size = 0;
        stack.assign(1, start);
        seen[size_t(start)] = 1;
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            ++size;
            const int x = p % w, y = p / w;
            const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) {
                    continue;
                }
                const int q = n[1] * w + n[0];
                if (!seen[size_t(q)] && is(image.PixelFromBottom(n[0], n[1]))) {
                    seen[size_t(q)] = 1;
                    stack.push_back(q);
                }
            }
        }
        sizes.push_back(size);
    }
    std::sort(sizes.rbegin(), sizes.rend());
    return sizes;
}

int CountAtLeast(const std::vector<int>& sizes, int least) {
    return int(std::count_if(sizes.begin(), sizes.end(), [least](int s) { return s >= least; }));
}

TEST(GateScreenshotTest, MidRunTheBulletsBlocksCreaturesAndFollowersAllShow) {
    const std::filesystem::path dir = std::filesystem::path(TOBRIVANTO_BINARY_DIR) / "artifacts";
    std::filesystem::create_directories(dir);
    const std::string picture = (dir / "gate5-midrun.png").string();
    std::filesystem::remove(picture);
    TestSupport::TempDataDir data;
    const std::string cmd = "SDL_VIDEODRIVER=offscreen " + std::string(TOBRIVANTO_EXE) +
                            " --headless --gate 5 --seconds 12.5 --fps 30 --screenshot " + picture +
                            " --screenshot-at 12 --data-dir " + data.dir();
    const TestSupport::CommandResult run = TestSupport::RunCommand(cmd);
    const std::string& output = run.output;
    ASSERT_EQ(run.exitCode, 0) << output;

    std::ifstream in(picture, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::optional<Engine::Image> image = Engine::DecodeImage(bytes.str());
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, 720);
    ASSERT_EQ(image->height, 1280);

    // The hero's team blue (its jacket, the followers' shirts) against the pale theme floor:
    // the hero and at least two followers (freed or still held) stand apart from each other.
    const auto team = [](Color32 c) { return c.b > 150 && c.r < 90 && c.g < 150; };
    const std::vector<int> figures = Regions(*image, team);
    EXPECT_GE(CountAtLeast(figures, 300), 3) << "largest blue regions: " << figures.size();
    // The freed ones run in line behind the hero, nearer the camera: the strip below it.
    int line = 0;
    for (int y = 0; y < 420; ++y) {
        for (int x = 290; x < 430; ++x) {
            line += team(image->PixelFromBottom(x, y));
        }
    }
    EXPECT_GT(line, 3000) << "team-blue pixels behind the hero";
    // The volleys: bright yellow-white streaks up the middle of the track.
    int bullets = 0;
    for (int y = 640; y < 1240; ++y) {
        for (int x = 330; x < 390; ++x) {
            const Color32 c = image->PixelFromBottom(x, y);
            bullets += c.r > 235 && c.g > 210 && c.b > 90 && c.b < 215;
        }
    }
    EXPECT_GT(bullets, 200);
    // Danger is red-orange: blocks knocked about, towers still standing and the creatures.
    const auto danger = [](Color32 c) {
        return c.r > 190 && c.g > 50 && c.g < 150 && c.b < 90 && c.r > c.g + 80;
    };
    const std::vector<int> hazards = Regions(*image, danger);
    EXPECT_GE(CountAtLeast(hazards, 40), 4);
}

}  // namespace
