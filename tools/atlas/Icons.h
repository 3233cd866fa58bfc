#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace AtlasTool {

/// A picture drawn in code: RGBA bytes, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Picture(int w, int h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0) {}
    /// Blends a colour over the pixel at (x, y) (y down) with coverage `a` in 0..1.
    void Blend(int x, int y, const float color[4], float a);
};

/// One sprite to pack: its name, its picture and the borders a sliced image keeps
/// (left, bottom, right, top in pixels).
struct Icon {
    std::string name;
    Picture picture;
    int border[4] = {0, 0, 0, 0};
};

/// Every sprite of the game's icon atlas, drawn from simple shapes.
std::vector<Icon> DrawIcons();

}  // namespace AtlasTool
