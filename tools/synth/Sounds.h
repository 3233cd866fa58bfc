#pragma once

#include <string>
#include <vector>

#include "tools/synth/Dsp.h"

namespace Tobrivanto::Synth {

/// One sound the tool writes: its resource path (no extension) and how it is made.
struct SoundRecipe {
    std::string path;  // "Sound/Sfx/shoot"
    Buffer (*make)();
};

/// Every effect and voice line, in the order they are written.
std::vector<SoundRecipe> AllEffects();
/// The music loop "Sound/BGM/despacito_piano_listen": an original piano piece that loops
/// without a seam (note tails and the room wrap around from its end into its start).
Buffer MakeMusic();

}  // namespace Tobrivanto::Synth
