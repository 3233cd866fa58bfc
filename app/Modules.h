#pragma once

#include <cstdint>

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
/// Arms the controller's next run on a fresh endless course (what the main window does in the
/// endless mode); false without a controller.
bool ArmEndless();
/// Whether the gate table has gate `gateId`; true when the tables cannot be read, which the
/// boot reports itself.
bool GateExists(int32_t gateId);
/// Finishes the `--audio-out` file before the runtime goes; false when it was not written.
bool FinishAudioOut(Engine::Runtime& runtime);

}  // namespace Tobrivanto::App
