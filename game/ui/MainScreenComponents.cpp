/*
 * Registers the main window, its popups, `GameInput` and `ColorBlindSwap` by calling the static
 * `Register` of each class; a new component of this screen needs its own call here.
 */
#include "game/ui/MainScreenComponents.h"

#include "game/ui/ColorBlindSwap.h"
#include "game/ui/GameInput.h"
#include "game/ui/GamePausePopup.h"
#include "game/ui/MainUIWindow.h"
#include "game/ui/QuitPopup.h"
#include "game/ui/SettingsPopup.h"
#include "game/ui/UnlockPopup.h"

namespace Quorvel::Tobrivanto {

void RegisterMainScreenComponents() {
    MainUIWindow::Register();
    SettingsPopup::Register();
    GamePausePopup::Register();
    UnlockPopup::Register();
    QuitPopup::Register();
    GameInput::Register();
    ColorBlindSwap::Register();
}

}  // namespace Quorvel::Tobrivanto
