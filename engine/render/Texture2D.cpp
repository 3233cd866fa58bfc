/*
 * Creates textures from a size, a decoded image or an asset, and tells them apart by a serial
 * drawn from one counter. Changes to a texture raise its version while its serial stays.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <atomic>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {
std::atomic<uint64_t> g_nextSerial{1};
}

// The pixel buffer is sized from members initialised before it, so their declaration order
// matters. A 0 x 5 RGBA32 request becomes 1 x 5, or 20 bytes.
Texture2D::Texture2D(int width, int height, TextureFormat format, std::string name)
    : m_name(std::move(name)),
      m_width(std::max(width, 1)),
      m_height(std::max(height, 1)),
      m_format(format),
      m_pixels(size_t(m_width) * size_t(m_height) * bytesPerPixel(), 0),
      m_serial(g_nextSerial++) {}

Texture2D::Texture2D(Image image, std::string name)
    : m_name(std::move(name)),
      m_width(image.width),
      m_height(image.height),
      m_format(TextureFormat::RGBA32),
      m_pixels(std::move(image.rgba)),
      m_serial(g_nextSerial++) {}

// Raises the version itself, so the cleared pixels need no `Apply`. Pointers into the old pixel
// data may dangle afterwards.
void Texture2D::Resize(int width, int height) {
    m_width = std::max(width, 1);
    m_height = std::max(height, 1);
    m_pixels.assign(size_t(m_width) * size_t(m_height) * bytesPerPixel(), 0);
    ++m_version;
}

std::shared_ptr<Texture2D> Texture2D::LoadResource(const std::string& path) {
    auto bytes = FileSystem::ReadAsset(path + ".png");
    if (!bytes) {
        return nullptr;
    }
    auto image = DecodeImage(*bytes);
    if (!image) {
        Log::Error("texture '{}' is not a readable picture", path);
        return nullptr;
    }
    return std::make_shared<Texture2D>(std::move(*image), path);
}

std::shared_ptr<Texture2D> Texture2D::White() {
    // Built once on first use and handed to every caller, so changing it changes it for all.
    static const std::shared_ptr<Texture2D> white = [] {
        auto t = std::make_shared<Texture2D>(1, 1, TextureFormat::RGBA32, "White");
        std::fill(t->pixels().begin(), t->pixels().end(), uint8_t(255));
        t->SetMipmaps(false);
        return t;
    }();
    return white;
}

}  // namespace Engine
