#pragma once

#include <optional>
#include <string>

namespace Engine {

/// The install-attribution service: where the game's install came from, and the device id
/// it knows the device by.
class AttributionService {
public:
    virtual ~AttributionService() = default;
    virtual void Initialize() = 0;
    /// The id the service knows the device by; null when it has none.
    virtual std::optional<std::string> DeviceId() const = 0;
};

/// Attribution on a local build: there is no store install to attribute, so it does
/// nothing and knows no device id.
class NoAttribution final : public AttributionService {
public:
    void Initialize() override {}
    std::optional<std::string> DeviceId() const override { return std::nullopt; }
};

}  // namespace Engine
