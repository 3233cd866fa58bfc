/*
 * Passes the registration call on to AdvertPopup, its one component type.
 */
#include "game/ads/AdComponents.h"

#include "game/ads/AdvertPopup.h"

namespace Quorvel::Tobrivanto {

void RegisterAdComponents() {
    AdvertPopup::Register();
}

}  // namespace Quorvel::Tobrivanto
