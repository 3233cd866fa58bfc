#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Engine {
class Material;
class Renderer;
}  // namespace Engine

namespace Quorvel::Tobrivanto::Gaming {

/// Flashes a renderer when a bullet hits its object, then leaves it in the next colour of a
/// cycle: each hit shows `m_ColorHitted` for `m_HittedDuration` seconds of game time and then
/// the next entry of `m_Colors`. Tints the renderer's own material, taken on first use.
class ColorOnCollision : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Renderer> m_Renderer;
    /// The material's colour property.
    std::string m_ColorProperty = "_Color";
    Engine::Color m_ColorHitted = Engine::Colors::white;
    /// Seconds.
    float m_HittedDuration = 0.1f;
    /// Cycled through, one per hit; empty switches the flashing off.
    std::vector<Engine::Color> m_Colors;

    ColorOnCollision();

    /// Index into `m_Colors` of the colour shown after the current flash; -1 before a hit.
    int32_t colorIndex() const { return mIndex; }

protected:
    void OnEnable() override;
    void OnDestroy() override;
    void OnCollisionEnter(const Engine::Collision& collision) override;

private:
    void OnTimer();
    void OnTimerColour();
    Engine::Material* Mat();

    int32_t mIndex = -1;
    Engine::Delegate<void()> mOnTimer;
    std::shared_ptr<Engine::Material> mMat;
    /// Flashes whose timers are still pending (ids), cancelled when the component goes.
    std::vector<uint64_t> mPendingTimers;
};

}  // namespace Quorvel::Tobrivanto::Gaming
