#pragma once

namespace Engine {
class Runtime;
}

namespace Tobrivanto::App {

class RunFigures;

/// The status hook of the browser build (browser build only): two C functions the page and
/// its tests call through `Module.ccall`:
/// - `tobrivanto_status()`: JSON of frames run, whether the home screen is up and takes input,
///   the run's state, mode, gate, distance and gold, the saved current gate, the wallet's gold,
///   runs won and failed, whether audio is unlocked and storage usable, recent frames per
///   second and frame CPU time, and the canvas size in CSS pixels;
/// - `tobrivanto_ui_rect(path)`: `[x, y, w, h]` in CSS pixels of the canvas (origin top-left)
///   of the active UI object with that name or hierarchy path, or `null`.
/// The figures come from what the game counts (`RunFigures`), never from the page.
void SetBrowserStatusSource(Engine::Runtime* runtime, const RunFigures* figures);
/// After each frame: its CPU time and the time it ended, for the recent rates.
void RecordBrowserFrame(double cpuMilliseconds, double endSeconds);

}  // namespace Tobrivanto::App
