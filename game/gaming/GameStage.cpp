#include "game/gaming/GameStage.h"

namespace Quorvel::Tobrivanto::Gaming {

// Pure but defined: derived destructors call it.
StageObjectBase::~StageObjectBase() = default;

}  // namespace Quorvel::Tobrivanto::Gaming
