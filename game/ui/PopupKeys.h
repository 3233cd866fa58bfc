#pragma once

#include <string_view>

namespace Quorvel::Tobrivanto {

/// What the back key and the confirm key (Space, Enter, a gamepad's A) do on each popup, in
/// one place. The back key presses the popup's way out (`back`), or is refused while the
/// popup must play out (an advert, the revive countdown); the confirm key presses the focused
/// button, else `confirm`. A named button that is hidden or not interactable at the moment
/// is not pressed: the popup cannot be left that way yet.
struct PopupKeys {
    std::string_view popup;
    bool backRefused = false;
    std::string_view back;     // path of the button under the popup; empty: close the popup
    std::string_view confirm;  // empty: nothing
};

/// The entry for a popup name; popups not listed close on back and confirm nothing.
const PopupKeys& PopupKeysFor(std::string_view popupName);

}  // namespace Quorvel::Tobrivanto
