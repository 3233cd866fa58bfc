#pragma once

#include <memory>

namespace Engine {

class AnalyticsService;
class AdvertService;
class AttributionService;
class HapticsService;
class PublisherUtility;

/// The platform services the game reaches: analytics, adverts, install attribution, the
/// publisher's utility and haptics. Each is the local implementation unless another was
/// installed (by the app's start-up or by a test); installed services are owned here until
/// replaced or `Reset`. Main thread.
class PlatformServices {
public:
    static AnalyticsService& Analytics();
    static AdvertService& Adverts();
    static AttributionService& Attribution();
    static PublisherUtility& Utility();
    /// The haptics facility: game-controller rumble unless another was installed.
    static HapticsService& Haptics();

    static void InstallAnalytics(std::unique_ptr<AnalyticsService> service);
    static void InstallAdverts(std::unique_ptr<AdvertService> service);
    static void InstallAttribution(std::unique_ptr<AttributionService> service);
    static void InstallHaptics(std::unique_ptr<HapticsService> service);
    /// Drops every service; the next access makes the local ones afresh.
    static void Reset();
    /// Advances the services that run on time (the advert countdowns).
    static void Tick();
};

}  // namespace Engine
