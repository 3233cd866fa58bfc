#pragma once

#include "engine/render/DrawList.h"

namespace Engine {

class RenderSubsystem;

/// Something drawn over every camera each frame, such as the UI canvases. An overlay joins
/// the renderer's list when it is made and leaves it when it is destroyed (the list belongs
/// to no runtime, so an overlay may outlive one renderer and serve the next). Overlays draw
/// in the order they joined, through `RenderSubsystem::DrawPass`.
class RenderOverlay {
public:
    RenderOverlay();
    virtual ~RenderOverlay();
    RenderOverlay(const RenderOverlay&) = delete;
    RenderOverlay& operator=(const RenderOverlay&) = delete;

    /// Called after the last camera of a frame; `environment` is that frame's light (fog is
    /// for the world, not for overlays).
    virtual void DrawOverlay(RenderSubsystem& renderer, const Environment& environment) = 0;
};

}  // namespace Engine
