#pragma once

namespace Quorvel::Tobrivanto {

/// Registers the content types of the main window and its small popups: "MainUIWindow"
/// (with its "GateItem" and "GameStatusItem"), "SettingsPopup", "GamePausePopup" and
/// "UnlockPopup". Called once by the game's registration, before any content is read.
void RegisterMainScreenComponents();

}  // namespace Quorvel::Tobrivanto
