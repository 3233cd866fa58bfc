#pragma once

#include <cstdint>

namespace Quorvel::Tobrivanto {

/// Which kind of run the main window arms: a gate of the normal mode or the endless course.
enum class eGameMode : int32_t { Normal = 0, Endless = 1 };

}  // namespace Quorvel::Tobrivanto
