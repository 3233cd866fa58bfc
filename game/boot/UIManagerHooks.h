#pragma once

namespace Quorvel::Tobrivanto {

/// Connects the boot to the scene's `UIManager` (`GameMain::SetUIManagerHooks`): the boot
/// waits for the manager, initialises it with a `SimpleUILoader` and opens the main window
/// through it. The game calls this once at start-up.
void InstallUIManagerHooks();

}  // namespace Quorvel::Tobrivanto
