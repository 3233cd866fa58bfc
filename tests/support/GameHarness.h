#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "tests/support/TempAssets.h"

namespace Engine {
class FrameSkipBackend;
}

namespace TestSupport {

/// Boots the real game headless, exactly as `tobrivanto --headless` does (every module's
/// component types, every subsystem, scene "Main"), in a fresh data folder, and drives it the
/// way a player does: pointer presses, drags and releases in screen pixels on the virtual clock.
/// Scenario tests and the game benchmarks share it. The frames these helpers run are drawn
/// only where a picture could read them back: the last frame of each call.
class GameHarness {
public:
    struct Options {
        uint32_t seed = 1;
        std::string scene = "Main";
        bool boot = true;  // load the scene in the constructor
        /// Draws on a hidden GL window (SDL's offscreen driver) instead of the null back end,
        /// so that `Screenshot` can read the frames back.
        bool drawn = false;
        /// On the null back end, still cull, sort and count the draws (`--count-draws`).
        bool countDraws = false;
        /// A data folder left by an earlier harness, for a restart of the same install;
        /// empty for a fresh one. The caller keeps it alive.
        std::string dataDir = {};
        /// `--safe-area T,R,B,L`.
        std::optional<std::array<float, 4>> safeArea = {};
    };
    GameHarness();
    explicit GameHarness(Options options);
    ~GameHarness();

    Engine::Runtime& runtime() { return *m_runtime; }
    const std::string& dataDir() const { return m_dataDir; }
    bool booted() const { return m_booted; }
    bool Boot(const std::string& scene = "Main");

    /// Runs `n` frames. When drawn, only the last one is drawn: the frames before it are
    /// simulated in full (the UI laid out too) but not drawn, as nothing reads them back.
    void Frames(int64_t n, double delta = 1.0 / 60.0);
    /// Runs the frames of `s` seconds, as `Runtime::RunFor` counts them, like `Frames`.
    void Seconds(double s, double delta = 1.0 / 60.0);

    /// The size of the screen pointer positions refer to, in pixels.
    Engine::Vector2 screenSize() const;
    /// A press and release at `pixel` (origin bottom left), one frame apart.
    void Tap(Engine::Vector2 pixel);
    void PointerDown(Engine::Vector2 pixel, int pointerId = 0);
    void PointerMove(Engine::Vector2 pixel, int pointerId = 0);
    void PointerUp(Engine::Vector2 pixel, int pointerId = 0);
    /// Presses at `from`, moves to `to` in `steps` frames, releases.
    void Drag(Engine::Vector2 from, Engine::Vector2 to, int steps = 10);
    /// Writes the last frame drawn as a PNG at `path` (needs `Options::drawn`); false with
    /// `error` set when there is no frame or the file cannot be written.
    bool Screenshot(const std::string& path, std::string& error);

private:
    /// Frames simulated but not drawn (drawn as usual without a window).
    void UndrawnFrames(int64_t n, double delta = 1.0 / 60.0);

    TempDataDir m_data;
    std::string m_dataDir;
    std::unique_ptr<Engine::Runtime> m_runtime;
    Engine::FrameSkipBackend* m_skipper = nullptr;  // when drawn
    bool m_booted = false;
};

}  // namespace TestSupport
