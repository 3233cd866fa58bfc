#pragma once

#include <string>

namespace Engine {

class AttributionService;

/// The publisher's utility service: the device id the game reports under, the network status
/// number, and the report call that sends a named event with a text payload to analytics.
/// Main thread.
class PublisherUtility {
public:
    void Initialize() { m_initialized = true; }
    bool initialized() const { return m_initialized; }
    /// Takes over the attribution service's device id; when it has none, the device's own id
    /// (`DeviceId`) is used.
    void AdoptDeviceId(const AttributionService& attribution);
    /// The id reports carry: the adopted one, else the device's own.
    const std::string& DeviceId() const;
    /// `NetworkStatus::Current()` as a number.
    int NetworkStatus() const;
    /// Sends `payload` as the event `name` to the analytics service.
    void ReportEvent(const std::string& name, const std::string& payload) const;

private:
    bool m_initialized = false;
    std::string m_deviceId;
};

}  // namespace Engine
