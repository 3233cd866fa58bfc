#pragma once

#include "engine/core/Behaviour.h"

namespace Quorvel::Tobrivanto::Gaming {

/// The root component of every stage piece ("Piles/<name>"). A piece starts at its local
/// z = 0 and occupies `m_Length` along +z; the next piece of a course starts where this one
/// ends. Its goal, if any, is every collider below it whose object is on layer `Goal`.
class GameStage : public Engine::Behaviour {
public:
    /// Length along the track in world units, set in the piece's template. Content keeps it
    /// positive (validate-content checks it).
    float m_Length = 0.f;
};

/// Base of the scene components that live on stage pieces and on bullets (bullets, creatures,
/// frozen objects, pick-ups), so that systems can recognise them by one type. Abstract; it
/// adds no state and no behaviour of its own.
class StageObjectBase : public Engine::Behaviour {
public:
    ~StageObjectBase() override = 0;

protected:
    StageObjectBase() = default;
};

}  // namespace Quorvel::Tobrivanto::Gaming
