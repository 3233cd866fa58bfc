#pragma once

#include <memory>
#include <span>
#include <string>

#include "engine/render/DrawList.h"
#include "engine/render/Image.h"

namespace Engine {

/// Where a frame is drawn. The renderer subsystem culls, sorts and counts; a back end only
/// turns sorted draws into pixels (or nothing: the null back end). One frame is
/// `BeginFrame`, one `DrawCamera` per camera in depth order, `EndFrame`.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    /// "gl", "gles" or "null".
    virtual const char* name() const = 0;
    /// False for the null back end: nothing is drawn and `ReadPixels` fails.
    virtual bool drawsPixels() const = 0;
    /// False when the draws would be thrown away: the renderer subsystem then culls, sorts
    /// and batches nothing (a headless run).
    virtual bool wantsDraws() const { return true; }

    /// Starts a frame of the logical screen's size in pixels.
    virtual void BeginFrame(int width, int height) = 0;
    /// Clears the pass's viewport as it asks and draws `items` in the order given.
    virtual void DrawCamera(const CameraPass& pass, std::span<const DrawItem> items) = 0;
    /// Finishes the frame and shows it (when there is a window to show it in).
    virtual void EndFrame() = 0;
    /// The last finished frame at the logical screen's size, top row first.
    virtual bool ReadPixels(Image& out) = 0;
};

/// Draws nothing. By default it wants no draws either, so a headless frame spends nothing on
/// what it will not draw; with `collect` the renderer subsystem culls, sorts and counts as
/// for a real back end (tests and benches of that work).
class NullBackend final : public RenderBackend {
public:
    explicit NullBackend(bool collect = false) : m_collect(collect) {}
    const char* name() const override { return "null"; }
    bool drawsPixels() const override { return false; }
    bool wantsDraws() const override { return m_collect; }
    void BeginFrame(int, int) override {}
    void DrawCamera(const CameraPass&, std::span<const DrawItem>) override {}
    void EndFrame() override {}
    bool ReadPixels(Image&) override { return false; }

private:
    bool m_collect;
};

/// The window side of an OpenGL context, given by the platform layer (engine/input).
class GlSurface {
public:
    virtual ~GlSurface() = default;
    /// A GL entry point of the current context, or null.
    virtual void* GetProcAddress(const char* name) = 0;
    /// True for a GL ES 3.0 context, false for desktop GL 3.3 core.
    virtual bool gles() const = 0;
    /// Pixels of the window's own framebuffer.
    virtual int drawableWidth() const = 0;
    virtual int drawableHeight() const = 0;
    /// False for a hidden window: frames are drawn offscreen and never shown.
    virtual bool visible() const = 0;
    virtual void SwapBuffers() = 0;
};

/// The OpenGL 3.3 core / GL ES 3.0 back end on the surface's current context. Throws
/// `std::runtime_error` when the context lacks what the back end needs. `surface` must
/// outlive the back end.
std::unique_ptr<RenderBackend> MakeGlBackend(GlSurface& surface);

}  // namespace Engine
