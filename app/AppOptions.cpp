/*
 * Turns the program's arguments into an `AppOptions` with CLI11. Most options write straight into
 * the fields of `o`, so a field whose option is absent keeps the value it came in with. Options
 * whose absence has a meaning of its own, or whose text must be converted, land in locals first
 * and are copied into `o` only once the whole parse has succeeded. `ParseInsets` serves
 * `--safe-area` twice: as the validator during the parse, then as the converter after it.
 */
#include "app/AppOptions.h"

#include <cmath>
#include <cstdlib>

#include <CLI/CLI.hpp>

namespace Tobrivanto::App {

// Takes one number per step: the first three must end at a comma, the last runs to the end of the
// text. So "1,2,3" fails at the third number for want of a comma, and "1,2,3,4,5" fails because
// the last part is "4,5", where `strtof` stops at the comma.
std::optional<std::array<float, 4>> ParseInsets(const std::string& text) {
    std::array<float, 4> insets{};
    size_t start = 0;
    for (size_t i = 0; i < insets.size(); ++i) {
        const size_t end = i + 1 < insets.size() ? text.find(',', start) : text.size();
        // An equal `end` and `start` means an empty part, as in "1,,3,4" or after the trailing
        // comma of "1,2,3,".
        if (end == std::string::npos || end == start) {
            return std::nullopt;
        }
        const std::string part = text.substr(start, end - start);
        char* rest = nullptr;
        const float value = std::strtof(part.c_str(), &rest);
        // `strtof` also accepts "nan" and "inf". NaN would pass both range comparisons, since each
        // is false for it, so `isfinite` has to reject it. The bounds 0 and 640 themselves are
        // accepted.
        if (rest == part.c_str() || *rest != '\0' || !std::isfinite(value) || value < 0.f ||
            value > 640.f) {
            return std::nullopt;
        }
        insets[i] = value;
        start = end + 1;
    }
    return insets;
}

std::optional<int> ParseOptions(int argc, char** argv, AppOptions& o) {
    CLI::App cli{"Tobrivanto: a 3D runner game"};
    cli.add_flag("--headless", o.headless, "Run without a window, on a virtual clock");
    double seconds = 0;
    int64_t frames = 0;
    auto* secondsOpt = cli.add_option("--seconds", seconds, "Simulated seconds to run, then quit")
                           ->check(CLI::NonNegativeNumber);
    auto* framesOpt = cli.add_option("--frames", frames, "Frames to run, then quit")
                          ->check(CLI::NonNegativeNumber);
    cli.add_option("--seed", o.seed, "Seed of the game's random numbers");
    cli.add_option("--data-dir", o.dataDir, "Folder for saved data and logs");
    cli.add_option("--assets", o.assetsDir, "Content folder (default: the built-in assets)");
    cli.add_option("--report", o.reportFile, "Write a JSON report of the run to this file");
    cli.add_option("--audio-out", o.audioOut, "Write what the mixer rendered to this WAV file");
    cli.add_option("--scene", o.scene, "First scene to open")->capture_default_str();
    std::string ads = "fill";
    cli.add_option("--ads", ads, "Simulated adverts: fill (always ready) or nofill (never)")
        ->check(CLI::IsMember({"fill", "nofill"}))
        ->capture_default_str();
    cli.add_option("--leaderboard-url", o.leaderboardUrl,
                   "Leaderboard service address (default: the \"LeaderboardUrl\" setting)");
    // The lower bound of 1 keeps the division that turns this into `frameDelta` away from zero.
    double fps = 60;
    cli.add_option("--fps", fps,
                   "Frames per simulated second when headless; the frame cap in a window "
                   "without --vsync")
        ->check(CLI::Range(1.0, 1000.0))
        ->capture_default_str();
    cli.add_option("--width", o.width, "Window width in screen points")
        ->check(CLI::Range(64, 16384))
        ->capture_default_str();
    cli.add_option("--height", o.height, "Window height in screen points")
        ->check(CLI::Range(64, 16384))
        ->capture_default_str();
    cli.add_flag("--fullscreen", o.fullscreen, "Fill the screen (desktop resolution)");
    cli.add_flag("--vsync", o.vsync, "Pace frames by the display's refresh");
    cli.add_flag("--gles", o.gles, "Draw through GL ES 3.0 instead of GL 3.3 core");
    cli.add_option("--screenshot", o.screenshotFile,
                   "Write the frame at --screenshot-at as a PNG file (also when headless)");
    cli.add_option("--screenshot-at", o.screenshotAt,
                   "Simulated seconds before the screenshot is taken (default 0: the first frame)")
        ->check(CLI::NonNegativeNumber);
    cli.add_flag("--count-draws", o.countDraws,
                 "Headless: collect and count the draws a window would make (the report's "
                 "render section), without drawing them");
    int32_t gate = 0;
    auto* gateOpt =
        cli.add_option("--gate", gate, "Set this gate after boot and start a run on it at once");
    auto* endlessOpt =
        cli.add_flag("--endless", o.endless,
                     "Start an endless run at once after boot (also before the mode is unlocked)");
    // Giving both flags is a parse error, so at most one kind of run is asked for at boot.
    endlessOpt->excludes(gateOpt);
    auto* autoplayOpt = cli.add_flag(
        "--autoplay", o.autoplay,
        "A bot plays run after run through the touch surface and the screens' buttons");
    std::string revive;
    auto* reviveOpt =
        cli.add_option("--revive", revive,
                       "With --autoplay: the bot takes every revive offer (take) or declines "
                       "every one (decline), so that a death ends the run as a loss")
            ->check(CLI::IsMember({"take", "decline"}))
            ->needs(autoplayOpt);
    cli.add_option("--bot-skill", o.botSkill,
                   "With --autoplay: how well the bot steers, from 1 (careful, every run the "
                   "same) down towards 0 (late, inexact, each --seed differently)")
        ->check(CLI::Range(0.05, 1.0))
        ->needs(autoplayOpt)
        ->capture_default_str();
    int32_t runs = 0;
    auto* runsOpt =
        cli.add_option("--runs", runs, "Quit once this many runs have a result (won or lost)")
            ->check(CLI::PositiveNumber);
    auto* recordOpt = cli.add_option(
        "--record", o.recordFile,
        "Write the session's seed, settings, saved data and input to this file, for --replay");
    cli.add_option("--replay", o.replayFile,
                   "Play a --record file back headless, as it was recorded")
        ->excludes(recordOpt);
    std::string safeArea;
    auto* safeAreaOpt =
        cli.add_option("--safe-area", safeArea,
                       "Simulate a phone's safe area: insets T,R,B,L in screen pixels (720 x 1280)")
            ->check([](const std::string& text) {
                // CLI11 takes an empty string as "valid" and any other text as the error message.
                return ParseInsets(text) ? std::string() : std::string("expected T,R,B,L");
            });
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // `--help` arrives here as an exception too: `exit` prints the help and returns 0, or
        // prints the error and returns a nonzero code.
        return cli.exit(e);
    }
    // Tests whether the option was given, not its value: `--seconds 0` stores 0, while leaving it
    // out keeps `o.seconds` as it was.
    if (*secondsOpt) {
        o.seconds = seconds;
    }
    if (*framesOpt) {
        o.frames = frames;
    }
    if (*safeAreaOpt) {
        o.safeArea = ParseInsets(safeArea);
    }
    if (*gateOpt) {
        o.gate = gate;
    }
    if (*reviveOpt) {
        o.botRevives = revive == "take";
    }
    if (*runsOpt) {
        o.runs = runs;
    }
    // Overwrites `frameDelta` even without `--fps`, from the default of 60; `--fps 50` gives 0.02
    // seconds.
    o.frameDelta = 1.0 / fps;
    o.advertsFill = ads == "fill";
    // No exit code: the caller goes on to run with `o`.
    return std::nullopt;
}

}  // namespace Tobrivanto::App
