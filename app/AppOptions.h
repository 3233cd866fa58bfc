#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace Tobrivanto::App {

/// The command line of `tobrivanto`.
struct AppOptions {
    bool headless = false;
    std::optional<double> seconds;  // simulated seconds to run, then quit
    std::optional<int64_t> frames;  // frames to run, then quit
    uint32_t seed = 1;
    std::string dataDir;    // empty: the platform's preference folder
    std::string assetsDir;  // empty: the built-in search path
    std::string reportFile;
    std::string audioOut;  // WAV file of everything the mixer rendered
    std::string scene = "Main";
    double frameDelta = 1.0 / 60.0;  // headless frame length; the frame cap in a window
    int width = 405;                 // window size in screen points
    int height = 720;
    bool fullscreen = false;
    bool vsync = false;
    bool gles = false;            // GL ES 3.0 instead of GL 3.3 core
    std::string screenshotFile;   // empty: no screenshot
    double screenshotAt = 0.0;    // simulated seconds before the screenshot
    bool countDraws = false;      // headless: cull, sort and count draws as a window would
    bool advertsFill = true;      // --ads fill|nofill: whether simulated adverts are ready
    std::string leaderboardUrl;   // empty: the general setting "LeaderboardUrl"
    std::optional<int32_t> gate;  // a gate to set after boot, with a run started on it
    bool endless = false;         // an endless run started after boot
    bool autoplay = false;        // a bot plays run after run through the game's input
    /// Whether the bot takes revive offers; none: as any other offer (every other one).
    std::optional<bool> botRevives;
    std::optional<int32_t> runs;  // quit once this many runs have a result
    float botSkill = 1.f;         // (0, 1]: 1 the careful bot, lower a less careful player
    std::string recordFile;       // empty: no recording of the session
    std::string replayFile;       // empty: not a replay
    /// Safe-area insets top, right, bottom, left in screen pixels (720 x 1280), as a phone's
    /// notch and gesture bar would leave; none: the platform's (none on desktop).
    std::optional<std::array<float, 4>> safeArea;
};

/// "T,R,B,L": four non-negative numbers of at most 640; nothing when malformed.
std::optional<std::array<float, 4>> ParseInsets(const std::string& text);

/// Parses argv; on --help or a bad flag prints a message and returns the exit code to use.
std::optional<int> ParseOptions(int argc, char** argv, AppOptions& out);

}  // namespace Tobrivanto::App
