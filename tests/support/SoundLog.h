#pragma once

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/sound/SoundManager.h"

namespace TestSupport {

/// Records every play request made through the game's sound manager while it lives.
class SoundLog {
public:
    struct Played {
        std::string folder, sfx;
        int32_t id = -1;  // -1: nothing was started
        double at = 0.0;  // unscaled time of the request
    };

    SoundLog() {
        Quorvel::Tobrivanto::SoundManager::SetPlayRecorderForTests(
            [this](const std::string& folder, const std::string& sfx, int32_t id) {
                played.push_back({folder, sfx, id, Engine::Time::unscaledTime()});
            });
    }
    ~SoundLog() { Quorvel::Tobrivanto::SoundManager::SetPlayRecorderForTests({}); }
    SoundLog(const SoundLog&) = delete;
    SoundLog& operator=(const SoundLog&) = delete;

    std::vector<Played> Of(const std::string& sfx) const {
        std::vector<Played> out;
        for (const Played& p : played) {
            if (p.sfx == sfx) {
                out.push_back(p);
            }
        }
        return out;
    }
    size_t Count(const std::string& sfx) const { return Of(sfx).size(); }

    std::vector<Played> played;
};

}  // namespace TestSupport
