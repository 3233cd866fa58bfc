/*
 * Calls both windows' Register; the hero window's one also registers its page and card.
 */
#include "game/ui/HeroScreenComponents.h"

#include "game/ui/ActionUIWindow.h"
#include "game/ui/HeroUIWindow.h"

namespace Quorvel::Tobrivanto {

void RegisterHeroScreenComponents() {
    HeroUIWindow::Register();
    ActionUIWindow::Register();
}

}  // namespace Quorvel::Tobrivanto
