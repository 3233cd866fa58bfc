/*
 * Keeps one process-wide set of service pointers and hands out references to what they hold. An
 * accessor makes the local implementation when its slot is empty, the install calls replace a
 * slot's content, and Reset empties them all. A reference taken earlier dies with its service, so
 * callers must ask again after an install or a reset.
 */
#include "engine/platform/PlatformServices.h"

#include "engine/platform/AttributionService.h"
#include "engine/platform/ControllerRumble.h"
#include "engine/platform/HapticsService.h"
#include "engine/platform/JsonLinesAnalytics.h"
#include "engine/platform/PublisherUtility.h"
#include "engine/platform/SimulatedAdvertService.h"

namespace Engine {

namespace {
struct Services {
    std::unique_ptr<AnalyticsService> analytics;
    std::unique_ptr<AdvertService> adverts;
    std::unique_ptr<AttributionService> attribution;
    std::unique_ptr<PublisherUtility> utility;
    std::unique_ptr<HapticsService> haptics;
};

Services& S() {
    static Services s;
    return s;
}
}  // namespace

AnalyticsService& PlatformServices::Analytics() {
    auto& p = S().analytics;
    if (!p) {
        p = std::make_unique<JsonLinesAnalytics>();
    }
    return *p;
}

AdvertService& PlatformServices::Adverts() {
    auto& p = S().adverts;
    if (!p) {
        p = std::make_unique<SimulatedAdvertService>();
    }
    return *p;
}

AttributionService& PlatformServices::Attribution() {
    auto& p = S().attribution;
    if (!p) {
        p = std::make_unique<NoAttribution>();
    }
    return *p;
}

PublisherUtility& PlatformServices::Utility() {
    auto& p = S().utility;
    if (!p) {
        p = std::make_unique<PublisherUtility>();
    }
    return *p;
}

HapticsService& PlatformServices::Haptics() {
    auto& p = S().haptics;
    if (!p) {
        p = std::make_unique<HapticsService>(std::make_unique<ControllerRumble>());
    }
    return *p;
}

void PlatformServices::InstallAnalytics(std::unique_ptr<AnalyticsService> service) {
    // The previous service is destroyed here. Installing null empties the slot, so the next
    // Analytics() call makes a JsonLinesAnalytics again.
    S().analytics = std::move(service);
}

void PlatformServices::InstallAdverts(std::unique_ptr<AdvertService> service) {
    S().adverts = std::move(service);
}

void PlatformServices::InstallAttribution(std::unique_ptr<AttributionService> service) {
    S().attribution = std::move(service);
}

void PlatformServices::InstallHaptics(std::unique_ptr<HapticsService> service) {
    S().haptics = std::move(service);
}

void PlatformServices::Reset() {
    // Assigning an empty set destroys the old services in the order the struct declares them,
    // analytics first.
    S() = {};
}

void PlatformServices::Tick() {
    // Looks at the slot instead of calling Adverts(), so ticking never creates an advert service
    // nobody has asked for.
    if (S().adverts) {
        S().adverts->Tick();
    }
}

}  // namespace Engine
