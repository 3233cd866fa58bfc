/*
 * Passes each frame start on to the platform services' tick.
 */
#include "engine/platform/PlatformSubsystem.h"

#include "engine/platform/PlatformServices.h"

namespace Engine {

void PlatformSubsystem::OnFrameStart() {
    PlatformServices::Tick();
}

}  // namespace Engine
