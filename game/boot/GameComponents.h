#pragma once

namespace Quorvel::Tobrivanto {

/// Registers every component type of the game (boot and run) with the engine, before any
/// content is read. Called once from the app's module list.
void RegisterGameComponents();

}  // namespace Quorvel::Tobrivanto
