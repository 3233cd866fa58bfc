// The sample window drawn for real on Mesa through SDL's offscreen video driver.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/render/Image.h"
#include "engine/ui/CanvasRenderPass.h"
#include "tests/Quorvel.UIManager/UIManagerFixture.h"
#include "tests/engine/render/RenderScenes.h"

using namespace Engine;

namespace {

// One pixel to sample: y counts up from the bottom edge, as PixelFromBottom takes it, and
// tolerance is the largest difference allowed in any single channel.
struct Check {
    int x, y;
    Color color;
    int tolerance;
    const char* what;
};

::testing::AssertionResult Near(const Image& image, const Check& c) {
    const Color32 got = image.PixelFromBottom(c.x, c.y);
    const Color32 want = Color32::From(c.color);
    // The worst channel decides, so differences do not add up, and alpha is not compared. With a
    // tolerance of 6, differences of 5, 6 and 0 pass, while 7, 0 and 0 fail.
    const int d =
        std::max({std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b)});
    if (d <= c.tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << c.what << " at (" << c.x << ", " << c.y << "): got " << int(got.r) << ","
           << int(got.g) << "," << int(got.b) << " want " << int(want.r) << "," << int(want.g)
           << "," << int(want.b);
}

// Reads in binary so the bytes arrive unchanged; a file that cannot be opened gives an empty
// string, not an error.
std::string ReadSource(const std::string& path) {
    std::ifstream in(std::string(TOBRIVANTO_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(UIScreenshotTest, TheSampleWindowDrawsItsGraphicsWhereTheLayoutPutsThemInAFewDraws) {
    UIManagerTests::UIManagerWorld world;
    RenderTests::OffscreenGl gl(world.host.runtime());
    ASSERT_EQ(gl.error(), "");
    world.assets.Write("UI/Window/SampleUIWindow.json",
                       ReadSource("tests/Quorvel.UIManager/SampleUIWindow.json"));
    world.assets.Write("Materials/UIGraySample.json", R"({"shader": "UIGray"})");
    world.assets.Write("Materials/UIBoxSample.json",
                       R"({"shader": "Lit", "colors": {"_Color": [0.3, 0.6, 1, 1]}})");
    world.manager->ShowWindow("SampleUIWindow");
    // UIManagerTest shows a window loading 0.1 s after the request and the mask fading out after
    // that, so an earlier picture could still have the mask over the window.
    world.Seconds(0.6);
    ASSERT_NE(world.manager->windowInstance(), nullptr);
    Image image;
    ASSERT_TRUE(gl.render()->ReadPixels(image));
    // The points below are absolute pixels of the fixture's 720 x 1280 screen, so at another size
    // they would land on other graphics.
    ASSERT_EQ(image.width, 720);
    ASSERT_EQ(image.height, 1280);
    if (auto png = EncodePng(image)) {
        // Saved before the pixel checks, so the picture is there to look at when one of them
        // fails.
        std::ofstream(RenderTests::ArtifactPath("ui-sample-window.png"), std::ios::binary) << *png;
    }

    const Color background{0.12f, 0.16f, 0.28f, 1.f};
    // Sums such as 160 + 50 are offsets from a point of the graphic: the radial fill must show 50
    // px right of and above (160, 600), and the background must show left of it or below it. Flat
    // colours get a tolerance of 6 or less, the two atlas sprites 12 and 16.
    const Check checks[] = {
        {20, 1270, background, 2, "window background"},
        {120 + 22, 1040, {1.f, 0.8f, 0.15f, 1.f}, 12, "gold coin from the atlas"},
        {280, 1040 + 16, {0.8f, 0.97f, 1.f, 1.f}, 16, "diamond's light facet"},
        {100, 840, {1.f, 0.5f, 0.15f, 1.f}, 6, "sliced panel tinted orange"},
        {160 + 50, 600 + 50, {0.9f, 0.15f, 0.15f, 1.f}, 6, "radial fill: the first quarter"},
        {160 - 50, 600 + 50, background, 2, "radial fill: beyond a quarter"},
        {160 + 50, 600 - 50, background, 2, "radial fill: beyond a quarter"},
        {340, 600, {0.2f, 0.85f, 0.3f, 1.f}, 6, "horizontal fill: filled half"},
        {580, 600, background, 2, "horizontal fill: empty half"},
        {150, 450, {1.f, 0.85f, 0.1f, 1.f}, 6, "slider fill up to 30 %"},
        {400, 450, {0.5f, 0.5f, 0.55f, 1.f}, 6, "slider track"},
        {160, 220, {0.9f, 0.2f, 0.2f, 1.f}, 6, "scroll page 1"},
        {360, 220, {0.2f, 0.8f, 0.3f, 1.f}, 6, "scroll page 2"},
        {560, 220, {0.2f, 0.4f, 0.95f, 1.f}, 6, "scroll page 3"},
        {700, 220, background, 2, "scroll content clipped by the viewport"},
    };
    // EXPECT keeps the loop going, so one run reports each wrong point.
    for (const Check& c : checks) {
        EXPECT_TRUE(Near(image, c));
    }
    // The grey material turns the red heart into a grey one.
    const Color32 heart = image.PixelFromBottom(440, 1040);
    // Equal channels mean grey. The background, about 31, 41, 71, would fail here, and the lower
    // bound of 60 rules out plain black.
    EXPECT_NEAR(heart.r, heart.g, 2);
    EXPECT_NEAR(heart.g, heart.b, 2);
    EXPECT_GT(heart.r, 60);
    // The blue box on layer UI is drawn by the UI pass where its rectangle is.
    const Color32 box = image.PixelFromBottom(600, 1040);
    EXPECT_GT(box.b, box.r + 20);
    // Dark strokes of the label inside the panel, none on the panel's empty left end.
    int strokes = 0;
    // Walks one pixel row through the label. The orange panel, about 255, 128, 38, is too bright
    // to count, but the background is dark enough, so the range has to stay inside the panel.
    for (int x = 200; x < 520; ++x) {
        const Color32 p = image.PixelFromBottom(x, 840);
        strokes += p.r < 80 && p.g < 60;
    }
    EXPECT_GT(strokes, 10);
    // White title text on the background.
    int white = 0;
    // The background's red is about 31, far below 220, so it adds nothing to the count.
    for (int x = 100; x < 620; ++x) {
        white += image.PixelFromBottom(x, 1200).r > 220;
    }
    EXPECT_GT(white, 20);

    const auto& counts = world.events->renderPass().lastFrame();
    // The renderer's own total for the last frame, taken apart from the UI pass's batch count; the
    // limit below applies to this one.
    const int64_t drawCalls = gl.render()->lastFrame().drawCalls;
    std::cout << "sample window: " << counts.graphics << " graphics in " << counts.batches
              << " batches and " << counts.models << " model, " << drawCalls << " draw calls\n";
    ::testing::Test::RecordProperty("drawCalls", int(drawCalls));
    // Atlas sprites, text, the grey material and the box.
    EXPECT_LE(drawCalls, 5);
}
