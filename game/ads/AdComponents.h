#pragma once

namespace Quorvel::Tobrivanto {

/// Registers the component types of the ad placements (the advert overlay, "AdvertPopup").
void RegisterAdComponents();

}  // namespace Quorvel::Tobrivanto
