#pragma once

#include "engine/core/Math.h"

namespace Quorvel::Tobrivanto {

/// The colours that carry meaning in play, and what they become for players who cannot tell
/// red from green (or blue from yellow): the shared materials of the pick-ups (shots blue,
/// body buffs vermilion, coins yellow) and of the followers (blue, against the orange
/// creatures), and the colour cycle of hit tiles; the red dots turn into stars
/// (`ColorBlindSwap`). Colours picked to differ in hue and lightness for the common
/// colour blindnesses.
class ColorBlindPalette {
public:
    /// Recolours the shared materials for the palette (`on`) or back to their own colours.
    static void Apply(bool on);
    /// A tile's cycle colour in the palette: a colour of the default cycle maps to its safe
    /// counterpart, any other is kept.
    static Engine::Color TileColor(const Engine::Color& color, bool on);
    static bool applied();
};

}  // namespace Quorvel::Tobrivanto
