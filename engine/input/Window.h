#pragma once

#include <string>

#include "engine/render/RenderBackend.h"

struct SDL_Window;

namespace Engine {

struct WindowOptions {
    std::string title = "Tobrivanto";
    /// Size in screen points; 405 x 720 shows the portrait 720 x 1280 logical screen.
    int width = 405;
    int height = 720;
    bool fullscreen = false;
    bool vsync = false;
    /// A GL ES 3.0 context instead of desktop GL 3.3 core.
    bool gles = false;
    /// Never shown: frames are drawn offscreen (headless screenshots).
    bool hidden = false;
    bool resizable = true;
};

/// The game's window and its GL context, through SDL's video layer. Without a display, set
/// SDL_VIDEODRIVER=offscreen for a hidden window with a real context on Mesa. Main thread
/// only; one at a time. The GL back end drawing on it must be destroyed first. SDL's video
/// layer and GL library, started by the first window, stay loaded until the process ends.
class Window final : public GlSurface {
public:
    /// Opens the window and makes its context current; throws `std::runtime_error` with SDL's
    /// reason when it cannot.
    explicit Window(const WindowOptions& options);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* handle() const { return m_window; }
    unsigned id() const;
    /// Size in screen points (the units of mouse and window events).
    int width() const;
    int height() const;
    const WindowOptions& options() const { return m_options; }
    /// "x11", "wayland", "offscreen", …
    std::string videoDriver() const;

    void* GetProcAddress(const char* name) override;
    bool gles() const override { return m_options.gles; }
    int drawableWidth() const override;
    int drawableHeight() const override;
    bool visible() const override { return !m_options.hidden; }
    void SwapBuffers() override;

private:
    WindowOptions m_options;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
};

}  // namespace Engine
