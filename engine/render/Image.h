#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace Engine {

/// Pixels in memory: RGBA bytes, the top row first (as image files store them).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0) {}
    bool empty() const { return width <= 0 || height <= 0; }
    /// The pixel at (x, y) in screen pixels, counted from the bottom-left corner.
    Color32 PixelFromBottom(int x, int y) const;
    /// Swaps rows so the first becomes the last (GL reads rows bottom-up).
    void FlipRows();
};

/// The image as PNG bytes; nothing for an empty image.
std::optional<std::string> EncodePng(const Image& image);
/// Decodes PNG (or any format stb_image reads) into RGBA; nothing when the bytes are not an
/// image or are larger than 16384 pixels on a side.
std::optional<Image> DecodeImage(const std::string& bytes);

}  // namespace Engine
