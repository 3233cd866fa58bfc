/*
 * Chooses the window and render back end from the options, and saves a drawn frame as a PNG.
 * Everything depends on two choices, headless or not and screenshot or not; only headless without
 * a screenshot goes without a window. WriteScreenshot later finds the renderer through the
 * runtime, so it needs the subsystem added here and a frame already drawn.
 */
#include "app/Graphics.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include <SDL2/SDL_hints.h>

#include "app/AppOptions.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Window.h"
#include "engine/input/WindowSubsystem.h"
#include "engine/render/FrameSkipBackend.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSubsystem.h"
#include "engine/render/Screen.h"

namespace Tobrivanto::App {

void AddPlatformAndRenderer(Engine::Runtime& runtime, const AppOptions& options) {
    // The logical size is set ahead of the early return, so runs without a window lay out the same
    // screen.
    Engine::Screen::SetSize(720, 1280);
    const bool needsWindow = !options.headless || !options.screenshotFile.empty();
    if (!needsWindow) {
        runtime.AddSubsystem(std::make_unique<Engine::RenderSubsystem>(
            std::make_unique<Engine::NullBackend>(options.countDraws)));
        return;
    }
    // Must precede the creation of the window, because SDL reads the hint when its video starts.
    if (options.headless) {
        // A hint: SDL_VIDEODRIVER in the environment still wins.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    Engine::WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.fullscreen = options.fullscreen && !options.headless;
    wo.vsync = options.vsync;
    wo.gles = options.gles;
    wo.hidden = options.headless;
    auto window = std::make_unique<Engine::Window>(wo);
    // Taken before the move below empties the pointer. The window itself stays at the same
    // address, now owned by its subsystem.
    Engine::Window& surface = *window;
    runtime.AddSubsystem(
        std::make_unique<Engine::WindowSubsystem>(runtime, std::move(window), !options.headless));
    std::unique_ptr<Engine::RenderBackend> backend = Engine::MakeGlBackend(surface);
    if (options.headless) {
        // Offscreen only the frames read back are looked at, so the caller may skip the rest.
        backend = std::make_unique<Engine::FrameSkipBackend>(std::move(backend));
    }
    runtime.AddSubsystem(std::make_unique<Engine::RenderSubsystem>(std::move(backend)));
}

bool WriteScreenshot(Engine::Runtime& runtime, const std::string& path, std::string& error) {
    auto* render = runtime.GetSubsystem<Engine::RenderSubsystem>();
    Engine::Image image;
    if (render == nullptr || !render->ReadPixels(image)) {
        error = "no frame was drawn to read back";
        return false;
    }
    auto png = Engine::EncodePng(image);
    if (!png) {
        error = "the frame cannot be encoded as PNG";
        return false;
    }
    // Placed beside the target, so the rename stays within one file system.
    const std::string temporary = path + ".tmp";
    {
        // The inner scope closes the stream, which flushes it, before the file is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(png->data(), std::streamsize(png->size()));
        if (!out) {
            error = "cannot write '" + temporary + "'";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        // Reuses ec so that a failed clean-up does not throw; the message does not depend on it.
        std::filesystem::remove(temporary, ec);
        error = "cannot write '" + path + "'";
        return false;
    }
    Engine::Log::Info("screenshot {} x {} written to '{}'", image.width, image.height, path);
    return true;
}

}  // namespace Tobrivanto::App
