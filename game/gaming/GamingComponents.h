#pragma once

namespace Quorvel::Tobrivanto::Gaming {

/// Registers the run's component types with the engine (before any content is read).
void RegisterGamingComponents();

}  // namespace Quorvel::Tobrivanto::Gaming
