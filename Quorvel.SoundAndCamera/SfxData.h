#pragma once

#include <string>

namespace Quorvel::Common::Sound {

/// One play request, copied by value: where the clip is (`folder` + `sfx`, the folder ending
/// in its own separator), its volume (0..1), a delay and a fade-in (seconds), and whether it
/// loops.
struct SfxData {
    std::string folder;
    std::string sfx;
    float volume = 1.f;
    float delay = 0.f;
    float fadein = 0.f;
    bool loop = false;

    /// {folder, sfx, volume 1, delay 0, fadein 0, loop false}.
    static SfxData GetSfxData(const std::string& folder, const std::string& sfx) {
        SfxData d;
        d.folder = folder;
        d.sfx = sfx;
        return d;
    }
};

}  // namespace Quorvel::Common::Sound
