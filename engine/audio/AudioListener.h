#pragma once

#include "engine/core/Behaviour.h"

namespace Engine {

/// The ears of the scene, usually on the main camera: 3D sources are attenuated by their
/// distance to it and panned by its right-hand direction. One is used at a time (the first
/// enabled); without one, the ears sit at the world origin facing +z.
class AudioListener final : public Behaviour {
public:
    /// The listener in use, or null.
    static AudioListener* Active();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
