#pragma once

// What the picture tests share: the booted game drawn on a hidden GL window (Mesa through
// SDL's offscreen driver), its last frame kept under artifacts/ to look at and read back, and
// the pixel under a point of the screen.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "engine/render/Image.h"
#include "tests/support/GameHarness.h"

namespace TestSupport {

/// Options for a harness whose frames are drawn, so that they can be pictured.
inline GameHarness::Options Drawn() {
    GameHarness::Options options;
    options.drawn = true;
    return options;
}

/// Where a picture named `name` is kept: artifacts/ in the build folder.
inline std::string Artifact(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(TOBRIVANTO_BINARY_DIR) / "artifacts";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

/// Writes the last frame as the artifact `name` and reads it back (empty, with a failure, when
/// either does not work).
inline Engine::Image Picture(GameHarness& game, const std::string& name) {
    std::string error;
    const std::string path = Artifact(name);
    EXPECT_TRUE(game.Screenshot(path, error)) << error;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::optional<Engine::Image> image = Engine::DecodeImage(bytes);
    EXPECT_TRUE(image.has_value()) << path;
    return image.value_or(Engine::Image());
}

/// The picture's pixel at `point` of the screen pointer positions refer to (pixels from the
/// bottom left), whatever size the picture was drawn at.
inline Engine::Color32 PixelAtScreen(GameHarness& game, const Engine::Image& image,
                                     Engine::Vector2 point) {
    const Engine::Vector2 screen = game.screenSize();
    return image.PixelFromBottom(int(point.x / screen.x * float(image.width)),
                                 int(point.y / screen.y * float(image.height)));
}

}  // namespace TestSupport
