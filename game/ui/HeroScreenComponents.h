#pragma once

namespace Quorvel::Tobrivanto {

/// Registers the hero and action windows' content types (windows, pages, cards).
void RegisterHeroScreenComponents();

}  // namespace Quorvel::Tobrivanto
