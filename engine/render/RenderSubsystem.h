#pragma once

#include <memory>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderOverlay.h"
#include "engine/render/RenderStats.h"
#include "engine/render/StaticBatcher.h"

namespace Engine {

class Camera;
class Renderer;

/// Draws the world every frame after `LateUpdate`: for each enabled camera in ascending
/// depth it culls the renderers of its layers against its frustum, merges static geometry,
/// sorts the draws (opaque ones by shader, material and mesh; transparent ones back to
/// front) and hands them to the back end. Counts draw calls, triangles and state changes per
/// frame and adds them to the `--report` file as the "render" section. Owned by the runtime.
class RenderSubsystem final : public Subsystem {
public:
    explicit RenderSubsystem(std::unique_ptr<RenderBackend> backend);
    ~RenderSubsystem() override;

    const char* Name() const override { return "render"; }
    void OnRender() override { RenderFrame(); }

    /// Draws one frame of the current world now (the frame loop calls it; so may tools).
    void RenderFrame();

    RenderBackend& backend() { return *m_backend; }
    bool staticBatching() const { return m_batching; }
    void SetStaticBatching(bool on);

    /// The counters of the last rendered frame.
    const RenderCounters& lastFrame() const { return m_last; }
    /// Sums and per-frame maxima since the subsystem was made.
    const RenderCounters& totals() const { return m_totals; }
    const RenderCounters& maxima() const { return m_max; }
    int64_t frames() const { return m_frames; }

    /// The last drawn frame, top row first, at the logical screen's size (false headless).
    bool ReadPixels(Image& out) { return m_backend->ReadPixels(out); }

    /// Draws `items` in the order given with `pass` over what the frame holds so far, and
    /// counts them like a camera's draws (overlays call it from `DrawOverlay`).
    void DrawPass(const CameraPass& pass, std::span<const DrawItem> items);
    /// Appends the draws of `renderer` for a view, opaque ones before blended ones when the
    /// caller sorts with `SortForPass` (overlays drawing 3D objects, such as UI models).
    static void CollectRendererDraws(const Renderer& renderer, const CameraView& view,
                                     DrawList& out);
    /// Opaque draws first (grouped by material and mesh), then blended ones from far to near.
    static void SortForPass(DrawList& items);

private:
    void DrawCamera(const Camera& camera, const Environment& environment, uint64_t frame);
    void Count(std::span<const DrawItem> items);

    std::unique_ptr<RenderBackend> m_backend;
    StaticBatcher m_batcher;
    bool m_batching = true;
    RenderCounters m_last, m_totals, m_max;
    int64_t m_frames = 0;
    std::vector<std::pair<Camera*, uint32_t>> m_cameras;  // with the order they were enabled
    DrawList m_items;
    std::vector<uint32_t> m_order;
    DrawList m_sorted;
};

}  // namespace Engine
