// tobrivanto-web-icons: draws the icons a phone shows for the installed web game: the hero's
// card picture on the game's sky, in a round-cornered tile ("any") and full-bleed with the
// hero inside the middle 80% that every launcher mask keeps ("maskable").
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/render/Image.h"

namespace fs = std::filesystem;

namespace {

struct Rgb {
    float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The home screen's colours: sky at the top, the track's blue below, the run button's orange.
constexpr Rgb kSky{0.58f, 0.76f, 0.96f};
constexpr Rgb kTrack{0.33f, 0.52f, 0.93f};
constexpr Rgb kOrange{0.97f, 0.63f, 0.11f};

// Bilinear sample of the card picture at (u, v) in 0..1; transparent outside.
void Sample(const Engine::Image& image, float u, float v, float out[4]) {
    const float x = u * float(image.width) - 0.5f;
    const float y = v * float(image.height) - 0.5f;
    const int x0 = int(std::floor(x));
    const int y0 = int(std::floor(y));
    const float fx = x - float(x0);
    const float fy = y - float(y0);
    for (int c = 0; c < 4; ++c) {
        out[c] = 0.0f;
    }
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
            const int px = x0 + dx;
            const int py = y0 + dy;
            if (px < 0 || py < 0 || px >= image.width || py >= image.height) {
                continue;
            }
            const float w = (dx ? fx : 1.0f - fx) * (dy ? fy : 1.0f - fy);
            const uint8_t* p = &image.rgba[(size_t(py) * size_t(image.width) + size_t(px)) * 4];
            // Premultiplied, so transparent neighbours do not darken the edges.
            const float a = float(p[3]) / 255.0f;
            for (int c = 0; c < 3; ++c) {
                out[c] += w * a * float(p[c]) / 255.0f;
            }
            out[3] += w * a;
        }
    }
}

// Coverage of a rounded square of half-size 0.5 and corner radius r at (x, y) in -0.5..0.5,
// with one pixel `px` of anti-aliasing.
float RoundedSquare(float x, float y, float r, float px) {
    const float qx = std::max(std::fabs(x) - (0.5f - r), 0.0f);
    const float qy = std::max(std::fabs(y) - (0.5f - r), 0.0f);
    const float d = std::sqrt(qx * qx + qy * qy) - r;
    return std::clamp(0.5f - d / px, 0.0f, 1.0f);
}

Engine::Image Draw(const Engine::Image& hero, int size, bool maskable) {
    Engine::Image out(size, size);
    const float px = 1.0f / float(size);
    // The hero fills the tile in "any"; in "maskable" it keeps to the safe middle.
    const float heroScale = maskable ? 0.62f : 0.78f;
    const float discRadius = maskable ? 0.30f : 0.36f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = (float(x) + 0.5f) * px;
            const float v = (float(y) + 0.5f) * px;
            Rgb colour = Mix(kSky, kTrack, v);
            const float dx = u - 0.5f;
            const float dy = v - 0.56f;
            const float disc =
                std::clamp((discRadius - std::sqrt(dx * dx + dy * dy)) / px + 0.5f, 0.0f, 1.0f);
            colour = Mix(colour, kOrange, disc);
            float h[4];
            Sample(hero, (u - 0.5f) / heroScale + 0.5f, (v - 0.53f) / heroScale + 0.5f, h);
            colour = {colour.r * (1.0f - h[3]) + h[0], colour.g * (1.0f - h[3]) + h[1],
                      colour.b * (1.0f - h[3]) + h[2]};
            const float alpha = maskable ? 1.0f : RoundedSquare(u - 0.5f, v - 0.5f, 0.18f, px);
            uint8_t* p = &out.rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
            p[0] = uint8_t(std::lround(std::clamp(colour.r, 0.0f, 1.0f) * 255.0f));
            p[1] = uint8_t(std::lround(std::clamp(colour.g, 0.0f, 1.0f) * 255.0f));
            p[2] = uint8_t(std::lround(std::clamp(colour.b, 0.0f, 1.0f) * 255.0f));
            p[3] = uint8_t(std::lround(alpha * 255.0f));
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tobrivanto-web-icons HERO_CARD.png OUT_DIR\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::optional<Engine::Image> hero = Engine::DecodeImage(bytes);
    if (!hero) {
        std::fprintf(stderr, "tobrivanto-web-icons: %s is not an image\n", argv[1]);
        return 1;
    }
    const fs::path dir = argv[2];
    fs::create_directories(dir);
    struct Icon {
        const char* name;
        int size;
        bool maskable;
    };
    for (const Icon& icon : {Icon{"icon-192.png", 192, false}, Icon{"icon-512.png", 512, false},
                             Icon{"icon-maskable-512.png", 512, true}}) {
        const std::optional<std::string> png =
            Engine::EncodePng(Draw(*hero, icon.size, icon.maskable));
        std::ofstream out(dir / icon.name, std::ios::binary);
        if (!png || !(out << *png)) {
            std::fprintf(stderr, "tobrivanto-web-icons: cannot write %s\n", icon.name);
            return 1;
        }
    }
    return 0;
}
