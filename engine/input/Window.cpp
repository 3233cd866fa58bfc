#include "engine/input/Window.h"

#include <stdexcept>

#include <SDL2/SDL.h>

#include "engine/core/Log.h"

namespace Engine {

namespace {

// SDL's video layer and its GL library stay loaded once started, for the rest of the
// process: the driver is not unloaded and loaded again for each window (which costs time and
// leaves the driver's own allocations unaccounted for, outside any loaded module).
void StartVideo() {
    static bool started = false;
    if (!started) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
        }
        started = true;
    }
}

// After the first window's context attributes are set: which library SDL loads (desktop GL
// or GL ES) can depend on them.
void KeepGlLibrary() {
    static bool loaded = false;
    if (!loaded) {
        if (SDL_GL_LoadLibrary(nullptr) != 0) {
            throw std::runtime_error(std::string("cannot load the GL library: ") + SDL_GetError());
        }
        loaded = true;
    }
}

}  // namespace

Window::Window(const WindowOptions& options) : m_options(options) {
    // Touches arrive as finger events; mouse events SDL would make from them are noise.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    StartVideo();
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        options.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Frames are drawn into an offscreen buffer with its own depth; the window needs none.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    KeepGlLibrary();

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) {
        flags |= SDL_WINDOW_HIDDEN;
    }
    if (options.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (m_window == nullptr) {
        throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (m_context == nullptr) {
        const std::string reason = SDL_GetError();
        SDL_DestroyWindow(m_window);
        throw std::runtime_error(std::string("cannot create a ") +
                                 (options.gles ? "GL ES 3.0" : "GL 3.3 core") +
                                 " context: " + reason);
    }
    SDL_GL_MakeCurrent(m_window, m_context);
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync) {
        Log::Warning("vertical sync is not available: {}", SDL_GetError());
    }
    Log::Info("window {} x {} on the '{}' video driver", width(), height(), videoDriver());
}

Window::~Window() {
    SDL_GL_DeleteContext(m_context);
    SDL_DestroyWindow(m_window);
}

unsigned Window::id() const {
    return SDL_GetWindowID(m_window);
}

int Window::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return h;
}

std::string Window::videoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

void* Window::GetProcAddress(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return h;
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(m_window);
}

}  // namespace Engine
