/*
 * Answers device id and network queries, and passes events to whichever analytics service is
 * installed at the time of the call.
 */
#include "engine/platform/PublisherUtility.h"

#include "engine/platform/AnalyticsService.h"
#include "engine/platform/AttributionService.h"
#include "engine/platform/DeviceId.h"
#include "engine/platform/NetworkStatus.h"
#include "engine/platform/PlatformServices.h"

namespace Engine {

void PublisherUtility::AdoptDeviceId(const AttributionService& attribution) {
    // An id that is present but empty counts as none.
    const std::optional<std::string> id = attribution.DeviceId();
    // Made (and kept) now when the attribution service knows none, so every report carries it.
    m_deviceId = id && !id->empty() ? *id : Engine::DeviceId::Get();
}

const std::string& PublisherUtility::DeviceId() const {
    // Before an id is adopted the device's own is returned, without being stored in m_deviceId.
    return m_deviceId.empty() ? Engine::DeviceId::Get() : m_deviceId;
}

int PublisherUtility::NetworkStatus() const {
    return static_cast<int>(Engine::NetworkStatus::Current());
}

void PublisherUtility::ReportEvent(const std::string& name, const std::string& payload) const {
    PlatformServices::Analytics().TrackEvent(name, payload);
}

}  // namespace Engine
