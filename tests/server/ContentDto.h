#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace ServerTests {

/// A request's content as the game writes it.
inline nlohmann::ordered_json ContentDto(int64_t id, int type, const std::string& uni,
                                         int64_t score, const std::string& name,
                                         const std::string& head) {
    nlohmann::ordered_json dto;
    dto["leaderboardId"] = id;
    dto["type"] = type;
    dto["totalNum"] = 0;
    dto["uni"] = uni;
    dto["score"] = score;
    dto["name"] = name;
    dto["head"] = head;
    dto["myRank"] = 0;
    dto["leaderboard"] = nlohmann::ordered_json::array();
    return dto;
}

/// The content of a score submission (key 3001) for device `uni`.
inline std::string SubmissionContent(const std::string& uni, int64_t score,
                                     const std::string& name = "n", const std::string& head = "1") {
    return ContentDto(0, 1, uni, score, name, head).dump();
}

}  // namespace ServerTests
