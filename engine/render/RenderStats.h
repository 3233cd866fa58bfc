#pragma once

#include <cstdint>

namespace Engine {

/// What one frame cost the renderer. A state change is a change of shader, material or mesh
/// between two consecutive draws (the first draw of a camera counts its three bindings).
struct RenderCounters {
    int64_t drawCalls = 0;
    int64_t triangles = 0;
    int64_t stateChanges = 0;
    int64_t cameras = 0;
    int64_t renderersVisible = 0;  // renderers drawn (or merged into a drawn batch)
    int64_t renderersCulled = 0;   // renderers outside every camera that could see their layer
    int64_t batches = 0;           // merged static draws

    RenderCounters& operator+=(const RenderCounters& o) {
        drawCalls += o.drawCalls;
        triangles += o.triangles;
        stateChanges += o.stateChanges;
        cameras += o.cameras;
        renderersVisible += o.renderersVisible;
        renderersCulled += o.renderersCulled;
        batches += o.batches;
        return *this;
    }
};

/// The process-wide count of rendered frames (renderers use it to answer `isVisible`).
class RenderStats {
public:
    static uint64_t renderedFrames();
    static void CountFrame();
};

}  // namespace Engine
