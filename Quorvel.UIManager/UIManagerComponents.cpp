/*
 * Registers the component types of the UI manager and its widgets in one call by running the
 * static `Register` of each in turn, `UIManager` first.
 */
#include "Quorvel.UIManager/GerenicToast.h"
#include "Quorvel.UIManager/SafeAreaFitter.h"
#include "Quorvel.UIManager/ScrollRectCenter.h"
#include "Quorvel.UIManager/Switcher.h"
#include "Quorvel.UIManager/TextCenter.h"
#include "Quorvel.UIManager/TextShrinkToFit.h"
#include "Quorvel.UIManager/TouchEventTrigger.h"
#include "Quorvel.UIManager/UIManager.h"

namespace Quorvel::Common {

// A component added to this set needs both its include and a `Register` line here.
void RegisterUIManagerComponents() {
    UIManager::Register();
    GerenicToast::Register();
    SafeAreaFitter::Register();
    ScrollRectCenter::Register();
    Tobrivanto::Switcher::Register();
    Tobrivanto::TouchEventTrigger::Register();
    Tobrivanto::TextContentSizeFitter::Register();
    Tobrivanto::TextCenter::Register();
    Tobrivanto::TextShrinkToFit::Register();
}

}  // namespace Quorvel::Common
