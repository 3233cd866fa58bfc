#pragma once

#include "engine/core/Behaviour.h"

namespace Quorvel::Tobrivanto {

/// Marks its object to survive scene loads, once, when the object is created. Put on scene
/// objects that must outlive the gates' scene changes.
class DontDestroy : public Engine::Behaviour {
protected:
    void Awake() override;
};

}  // namespace Quorvel::Tobrivanto
