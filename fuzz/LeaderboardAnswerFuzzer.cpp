// Any body as the leaderboard service's answer: it is read or refused with a reason, never
// thrown or crashed on.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/data/LeaderboardMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto answer = Quorvel::Tobrivanto::LeaderboardMgr::ParseResponse(body, error);
    if (!answer && error.empty()) {
        __builtin_trap();  // a refusal must say why
    }
    return 0;
}
