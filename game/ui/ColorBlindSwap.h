#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace Engine {
class Sprite;
}

namespace Quorvel::Tobrivanto {

/// Gives the image of its object another sprite and colour while the colour-blind palette is
/// on (a red dot becomes an orange star), and its own back when it goes off; follows the
/// switch at once.
class ColorBlindSwap final : public Engine::Behaviour {
public:
    std::shared_ptr<Engine::Sprite> m_Sprite;  // none: the image keeps its sprite
    Engine::Color m_Color{0.9f, 0.62f, 0.f, 1.f};

    void Refresh();

    static void Register();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    bool mRead = false;
    std::shared_ptr<Engine::Sprite> mOwnSprite;
    Engine::Color mOwnColor{1.f};
};

}  // namespace Quorvel::Tobrivanto
