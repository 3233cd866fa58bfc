/*
 * Builds the pieces of text that records use to print themselves, and unpacks colours stored as
 * one integer. Both list overloads share Join.
 */
#include "game/configs/ConfigText.h"

#include <fmt/format.h>

namespace Quorvel::Tobrivanto::Configs {

namespace {
template <class T>
std::string Join(const std::vector<T>& items) {
    std::string s = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        // The separator goes before each item but the first, so none trails.
        if (i > 0) {
            s += ", ";
        }
        s += fmt::format("{}", items[i]);
    }
    return s + "]";
}
}  // namespace

std::string Text(float v) {
    return fmt::format("{}", v);
}

std::string Text(const std::vector<std::string>& items) {
    return Join(items);
}

std::string Text(const std::vector<int32_t>& items) {
    return Join(items);
}

std::string Text(const Engine::Color& c) {
    return fmt::format("RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", c.r, c.g, c.b, c.a);
}

Engine::Color UnpackColor(int32_t packed) {
    // An unsigned shift, so the top byte is not sign-extended.
    const auto bits = static_cast<uint32_t>(packed);
    // For example 0xFF000080 gives red 255 / 255 = 1, green and blue 0, and alpha 128 / 255, about
    // 0.502.
    return {static_cast<float>((bits >> 24) & 0xFFu) / 255.f,
            static_cast<float>((bits >> 16) & 0xFFu) / 255.f,
            static_cast<float>((bits >> 8) & 0xFFu) / 255.f,
            static_cast<float>(bits & 0xFFu) / 255.f};
}

}  // namespace Quorvel::Tobrivanto::Configs
