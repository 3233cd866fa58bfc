/*
 * Recolours shared materials in place and maps tile colours by value. Apply walks the swap table
 * and writes to each material it can load either the safe colour or the own colour remembered from
 * the first visit; a flag turns a repeated request into a no-op. TileColor uses none of that state
 * and takes the switch as an argument.
 */
#include "game/settings/ColorBlindPalette.h"

#include <array>
#include <memory>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"

namespace Quorvel::Tobrivanto {

namespace {

struct Swap {
    const char* material;
    Engine::Color safe;
    std::optional<Engine::Color> own = std::nullopt;  // read on first use
};

// Sky blue, vermilion, yellow, blue, bluish green and reddish purple: apart in hue and in
// lightness for the red-green and the blue-yellow blindnesses alike.
constexpr Engine::Color kSkyBlue{0.34f, 0.71f, 0.91f, 1.f};
constexpr Engine::Color kVermilion{0.84f, 0.37f, 0.f, 1.f};
constexpr Engine::Color kYellow{0.94f, 0.89f, 0.26f, 1.f};
constexpr Engine::Color kBlue{0.f, 0.45f, 0.7f, 1.f};
constexpr Engine::Color kBluishGreen{0.f, 0.62f, 0.45f, 1.f};
constexpr Engine::Color kReddishPurple{0.8f, 0.47f, 0.65f, 1.f};

std::array<Swap, 6>& Swaps() {
    static std::array<Swap, 6> swaps = {
        Swap{"Materials/stage_cyan", kBlue},  // shot buffs
        Swap{"Materials/stage_cyan_glow", kSkyBlue},
        Swap{"Materials/stage_violet", kVermilion},  // body buffs
        Swap{"Materials/stage_violet_glow", kVermilion},
        Swap{"Materials/stage_gold", kYellow},   // coins
        Swap{"Materials/retinue_shirt", kBlue},  // friends, against the orange creatures
    };
    return swaps;
}

// The tiles' own cycle, and the safe one in the same order.
constexpr std::array<Engine::Color, 4> kTileOwn = {
    Engine::Color{1.f, 0.85f, 0.2f, 1.f}, Engine::Color{0.3f, 0.85f, 0.45f, 1.f},
    Engine::Color{0.3f, 0.6f, 1.f, 1.f}, Engine::Color{1.f, 0.45f, 0.75f, 1.f}};
constexpr std::array<Engine::Color, 4> kTileSafe = {kYellow, kBluishGreen, kBlue, kReddishPurple};

bool s_applied = false;

// Compares within a thousandth per channel, so 0.8504 still matches 0.85. Alpha is left out: a
// half-faded tile keeps its place in the cycle.
bool Near(const Engine::Color& a, const Engine::Color& b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f &&
           std::abs(a.b - b.b) < 1e-3f;
}

}  // namespace

void ColorBlindPalette::Apply(bool on) {
    if (on == s_applied) {
        return;
    }
    for (Swap& swap : Swaps()) {
        const auto material = Engine::Resources::Load<Engine::Material>(swap.material);
        if (!material) {
            Engine::Log::Warning("colour-blind palette: no material '{}'", swap.material);
            continue;
        }
        // Must be read before the first SetColor below. Read later, it would be the safe colour,
        // and switching off could not bring the original back.
        if (!swap.own) {
            swap.own = material->GetColor("_Color");
        }
        Engine::Color c = on ? swap.safe : *swap.own;
        // Both directions keep the material's own alpha; only the colour channels change.
        c.a = swap.own->a;
        material->SetColor("_Color", c);
    }
    s_applied = on;
}

Engine::Color ColorBlindPalette::TileColor(const Engine::Color& color, bool on) {
    if (!on) {
        return color;
    }
    // The two arrays are paired by index. For example {0.3, 0.6, 1, 0.5} matches entry 2 and
    // becomes kBlue with the caller's alpha, {0, 0.45, 0.7, 0.5}.
    for (size_t i = 0; i < kTileOwn.size(); ++i) {
        if (Near(color, kTileOwn[i])) {
            Engine::Color safe = kTileSafe[i];
            safe.a = color.a;
            return safe;
        }
    }
    return color;
}

bool ColorBlindPalette::applied() {
    return s_applied;
}

}  // namespace Quorvel::Tobrivanto
