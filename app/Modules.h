#pragma once

namespace Engine {
class Runtime;
}

namespace Tobrivanto::App {

struct AppOptions;

/// Puts the services the command line configures in place: the simulated adverts' fill and
/// the leaderboard's address.
void ApplyServiceOptions(const AppOptions& options);
/// Registers every module's component types (before any content is read).
void RegisterComponentTypes();
/// Adds the engine subsystems the game runs with (physics, rendering, audio, network, UI
/// events) to a fresh runtime, chosen by the options (a headless run gets the null renderer).
void AddSubsystems(Engine::Runtime& runtime, const AppOptions& options);
/// Finishes the `--audio-out` file before the runtime goes; false when it was not written.
bool FinishAudioOut(Engine::Runtime& runtime);

}  // namespace Tobrivanto::App
