#pragma once

#include <memory>

#include "engine/render/RenderBackend.h"

namespace Engine {

/// Hands frames on to another back end, or, while skipping, drops them whole: it then wants no
/// draws (the renderer subsystem culls, batches and sorts nothing; the UI still lays its
/// canvases out) and the inner back end keeps its last finished frame for `ReadPixels`. A
/// headless run that only reads back some frames draws just those.
class FrameSkipBackend final : public RenderBackend {
public:
    explicit FrameSkipBackend(std::unique_ptr<RenderBackend> inner);

    /// Takes effect from the next frame; switch only between frames.
    void SetSkipping(bool skipping) { m_skipping = skipping; }
    bool skipping() const { return m_skipping; }
    RenderBackend& inner() { return *m_inner; }

    const char* name() const override { return m_inner->name(); }
    bool drawsPixels() const override { return m_inner->drawsPixels(); }
    bool wantsDraws() const override { return !m_skipping && m_inner->wantsDraws(); }
    void BeginFrame(int width, int height) override;
    void DrawCamera(const CameraPass& pass, std::span<const DrawItem> items) override;
    void EndFrame() override;
    bool ReadPixels(Image& out) override { return m_inner->ReadPixels(out); }

private:
    std::unique_ptr<RenderBackend> m_inner;
    bool m_skipping = false;
    bool m_inFrame = false;  // the frame under way was begun on the inner back end
};

}  // namespace Engine
