#pragma once

#include "engine/core/Subsystem.h"

namespace Engine {

/// Drives the platform services from the frame: at each frame start the advert service's
/// countdowns and loading advance, so its events arrive on the main thread between frames'
/// work.
class PlatformSubsystem final : public Subsystem {
public:
    const char* Name() const override { return "platform"; }
    void OnFrameStart() override;
};

}  // namespace Engine
