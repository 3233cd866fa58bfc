#pragma once

#include <string>

#include "engine/platform/AnalyticsService.h"

namespace Engine {

/// Analytics kept on the device: each event is appended as one JSON line
/// {"time": "<UTC, ISO 8601 with milliseconds>", "event": name, "payload": text or null}
/// to a file in the data folder. Events before `Initialize` are dropped, as a service that
/// is not up yet would.
class JsonLinesAnalytics final : public AnalyticsService {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    /// `fileName` is relative to the data folder.
    explicit JsonLinesAnalytics(std::string fileName = kFileName);

    void SetDebugOutput(bool on) override { m_debug = on; }
    void Initialize() override { m_initialized = true; }
    void TrackLaunch() override;
    void TrackEvent(const std::string& name, const std::string& payload) override;

    bool initialized() const { return m_initialized; }

private:
    void Append(const std::string& name, const std::string* payload);

    std::string m_fileName;
    bool m_debug = true;
    bool m_initialized = false;
};

}  // namespace Engine
