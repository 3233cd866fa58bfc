/*
 * Writes analytics events as JSON lines. Both tracking calls go through `Append`, which stamps the
 * time, serialises the event and appends it to the file; a failed write is only logged, so the
 * caller never learns of it.
 */
#include "engine/platform/JsonLinesAnalytics.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {
std::string IsoUtc(const DateTime& t) {
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", t.Year(), t.Month(), t.Day(),
                       t.Hour(), t.Minute(), t.Second(), t.Millisecond());
}
}  // namespace

JsonLinesAnalytics::JsonLinesAnalytics(std::string fileName) : m_fileName(std::move(fileName)) {}

void JsonLinesAnalytics::TrackLaunch() {
    // A null pointer is written as JSON null, which keeps a launch distinct from an event with an
    // empty payload.
    Append("launch", nullptr);
}

void JsonLinesAnalytics::TrackEvent(const std::string& name, const std::string& payload) {
    Append(name, &payload);
}

void JsonLinesAnalytics::Append(const std::string& name, const std::string* payload) {
    if (!m_initialized) {
        return;
    }
    // The ordered type keeps the keys in insertion order. Line breaks inside a payload are escaped
    // by `dump`, so each event stays on one line.
    nlohmann::ordered_json line;
    line["time"] = IsoUtc(Clocks::UtcNow());
    line["event"] = name;
    line["payload"] = payload ? nlohmann::ordered_json(*payload) : nlohmann::ordered_json(nullptr);
    // Replace, never throw, on text that is not UTF-8.
    const std::string text =
        line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    if (m_debug) {
        Log::Debug("analytics: {}", text);
    }
    if (!FileSystem::AppendData(m_fileName, text + "\n")) {
        Log::Warning("analytics: cannot append to '{}'", m_fileName);
    }
}

}  // namespace Engine
