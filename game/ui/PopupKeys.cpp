/*
 * Looks up what the back and confirm keys do on a popup, by its name. PopupKeysFor scans a
 * constant table from the top and returns the first exact match, or one shared default entry. Both
 * live for the whole program, so callers may keep the returned reference.
 */
#include "game/ui/PopupKeys.h"

#include <array>

namespace Quorvel::Tobrivanto {

namespace {

// Each row gives the name, whether back is refused, the back path and the confirm path. Paths must
// match the popup's object tree.
constexpr std::array kPopups = {
    PopupKeys{"AdvertPopup", true, "", ""},
    PopupKeys{"RevivePopup", true, "", "Panel/ButtonRevive"},
    PopupKeys{"GamePausePopup", false, "Panel/ButtonResume", "Panel/ButtonResume"},
    PopupKeys{"SettingsPopup", false, "Panel/ButtonClose", "Panel/ButtonClose"},
    PopupKeys{"QuitPopup", false, "Panel/ButtonNo", "Panel/ButtonNo"},
    PopupKeys{"QuestPopup", false, "Panel/CloseBtn", "Panel/CloseBtn"},
    PopupKeys{"NamePopup", false, "Panel/CloseBtn", "Panel/OKBtn"},
    PopupKeys{"LotteryPopup", false, "ButtonClose", "ButtonDraw"},
    PopupKeys{"UnlockPopup", false, "ButtonOK", "ButtonOK"},
    PopupKeys{"RoleTrialPopup", false, "ButtonNo", "ButtonTry"},
    PopupKeys{"WinPopup", false, "ButtonOK", "ButtonOK"},
    PopupKeys{"RewardPopup", false, "ButtonOK", "ButtonOK"},
    PopupKeys{"EndlessRewardPopup", false, "ButtonOK", "ButtonOK"},
    PopupKeys{"LosePopup", false, "ButtonContinue", "ButtonContinue"},
};

constexpr PopupKeys kUnlisted{};

}  // namespace

const PopupKeys& PopupKeysFor(std::string_view popupName) {
    for (const PopupKeys& keys : kPopups) {
        if (keys.popup == popupName) {
            return keys;
        }
    }
    return kUnlisted;
}

}  // namespace Quorvel::Tobrivanto
