#pragma once

#include "game/gaming/GameStage.h"

namespace Quorvel::Tobrivanto::Gaming {

/// Base of the stage objects that stand frozen until something releases them (a creature's
/// hit-point event calls `Unfreeze`); followers are the ones the game has.
class FreezeObjectBase : public StageObjectBase {
public:
    /// Releases the object; what that means is the subclass's.
    virtual void Unfreeze() = 0;
};

}  // namespace Quorvel::Tobrivanto::Gaming
