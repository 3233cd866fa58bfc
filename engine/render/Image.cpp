/*
 * Reads and flips pixels held as tightly packed RGBA rows, and converts them to and from file
 * bytes with the stb libraries. Failures come back as an empty optional, without a log entry.
 */
#include "engine/render/Image.h"

#include <algorithm>
#include <cstring>

#include <stb_image.h>
#include <stb_image_write.h>

namespace Engine {

// Outside the image the result is transparent black. In a 3 x 4 image, (1, 0) lies in stored row
// 3, so its bytes start at (3 * 3 + 1) * 4 = 40.
Color32 Image::PixelFromBottom(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return {0, 0, 0, 0};
    }
    const size_t row = size_t(height - 1 - y);
    const uint8_t* p = &rgba[(row * size_t(width) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::FlipRows() {
    const size_t stride = size_t(width) * 4;
    std::vector<uint8_t> tmp(stride);
    // The two rows move towards each other, so the middle row of an odd height stays put and a
    // height of 0 does nothing.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = &rgba[size_t(top) * stride];
        uint8_t* b = &rgba[size_t(bottom) * stride];
        std::memcpy(tmp.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, tmp.data(), stride);
    }
}

std::optional<std::string> EncodePng(const Image& image) {
    // The encoder trusts the given sizes and would read past a shorter buffer.
    if (image.empty() || image.rgba.size() != size_t(image.width) * size_t(image.height) * 4) {
        return std::nullopt;
    }
    std::string out;
    // May be called several times for one picture, so the pieces are appended.
    auto sink = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
    };
    if (stbi_write_png_to_func(sink, &out, image.width, image.height, 4, image.rgba.data(),
                               image.width * 4) == 0) {
        return std::nullopt;
    }
    return out;
}

std::optional<Image> DecodeImage(const std::string& bytes) {
    constexpr int kMaxSide = 16384;
    if (bytes.empty() || bytes.size() > size_t(INT32_MAX)) {
        return std::nullopt;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    int w = 0, h = 0, channels = 0;
    // Check the size before decoding, so a small file cannot claim a huge picture.
    if (stbi_info_from_memory(data, int(bytes.size()), &w, &h, &channels) == 0 || w <= 0 ||
        h <= 0 || w > kMaxSide || h > kMaxSide) {
        return std::nullopt;
    }
    // The final 4 asks for RGBA whatever the file holds, which makes the copy below match in size;
    // channels still reports the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(data, int(bytes.size()), &w, &h, &channels, 4);
    if (pixels == nullptr) {
        return std::nullopt;
    }
    Image image(w, h);
    std::memcpy(image.rgba.data(), pixels, image.rgba.size());
    stbi_image_free(pixels);
    return image;
}

}  // namespace Engine
