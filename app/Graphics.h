#pragma once

#include <string>

namespace Engine {
class Runtime;
}

namespace Tobrivanto::App {

struct AppOptions;

/// Adds the platform layer and the renderer subsystem, in that order:
/// - windowed: a visible window, the GL back end, SDL events delivered;
/// - headless: the null back end and no window;
/// - headless with `--screenshot`: a hidden window on SDL's "offscreen" video driver (unless
///   SDL_VIDEODRIVER names another) and the GL back end, events dropped, still on the
///   virtual clock, so the picture is the same frame a headless run simulates.
/// Throws `std::runtime_error` when a window or GL context that the options need cannot be
/// had.
void AddPlatformAndRenderer(Engine::Runtime& runtime, const AppOptions& options);

/// Reads back the last drawn frame and writes it to `path` as PNG (through a temporary file
/// and a rename). False with a reason in `error` when there is no frame or no file.
bool WriteScreenshot(Engine::Runtime& runtime, const std::string& path, std::string& error);

}  // namespace Tobrivanto::App
