#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace Engine {

enum class TextureFormat {
    RGBA32,  // four bytes per pixel
    R8,      // one byte per pixel (glyph coverage)
};
enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Repeat, Clamp };

/// A picture for materials: pixels in memory (the top row first), uploaded by the back end
/// when it first draws with it and again after `Apply`. Texture coordinates run from (0, 0)
/// at the bottom-left corner of the picture to (1, 1) at its top right. Shared through
/// `std::shared_ptr`.
class Texture2D {
public:
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32,
              std::string name = "Texture");
    explicit Texture2D(Image image, std::string name = "Texture");
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    const std::string& name() const { return m_name; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    TextureFormat format() const { return m_format; }
    size_t bytesPerPixel() const { return m_format == TextureFormat::RGBA32 ? 4 : 1; }

    /// The pixel bytes, rows from the top; after writing them call `Apply`.
    std::vector<uint8_t>& pixels() { return m_pixels; }
    const std::vector<uint8_t>& pixels() const { return m_pixels; }
    /// Changes the size, clearing the pixels to zero.
    void Resize(int width, int height);
    /// Marks the pixels changed, so the back end uploads them again.
    void Apply() { ++m_version; }

    FilterMode filterMode() const { return m_filter; }
    void SetFilterMode(FilterMode mode) {
        m_filter = mode;
        ++m_version;
    }
    TextureWrapMode wrapMode() const { return m_wrap; }
    void SetWrapMode(TextureWrapMode mode) {
        m_wrap = mode;
        ++m_version;
    }
    bool mipmaps() const { return m_mipmaps; }
    void SetMipmaps(bool on) {
        m_mipmaps = on;
        ++m_version;
    }

    uint64_t serial() const { return m_serial; }
    uint64_t version() const { return m_version; }

    /// Reads "<path>.png"; null when absent or not a picture (the latter is logged).
    static std::shared_ptr<Texture2D> LoadResource(const std::string& path);
    /// A 1 x 1 white texture, shared.
    static std::shared_ptr<Texture2D> White();

private:
    std::string m_name;
    int m_width;
    int m_height;
    TextureFormat m_format;
    std::vector<uint8_t> m_pixels;
    FilterMode m_filter = FilterMode::Bilinear;
    TextureWrapMode m_wrap = TextureWrapMode::Repeat;
    bool m_mipmaps = true;
    uint64_t m_serial;
    uint64_t m_version = 1;
};

}  // namespace Engine
