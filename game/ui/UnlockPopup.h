#pragma once

#include <any>
#include <cstdint>

#include "Quorvel.UIManager/ScreenContract.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Engine {
class Button;
struct PointerEventData;
}  // namespace Engine

namespace Quorvel::Tobrivanto {

class TouchEventTrigger;

/// The unlock popup ("UnlockPopup"): the model of something newly unlocked (the resource
/// path of a gate's `unlock` text, given as the parameter) shown on the UI layer at about
/// 180 reference pixels, turned by dragging on the background, coasting after a flick,
/// righting itself once it leans past about 45 degrees and otherwise spinning at 30 degrees
/// per second about the vertical. All on unscaled time. The model belongs to the popup and
/// goes with it when it closes.
class UnlockPopup final : public Engine::Behaviour, public Common::ISetParameter {
public:
    /// Degrees per second of the idle spin about the vertical.
    static constexpr float IDLE_SPIN = 30.f;

    Engine::Ref<TouchEventTrigger> Background;
    Engine::Ref<Engine::Transform> ModelRoot;
    Engine::Ref<Engine::Button> ButtonOK;

    /// `param`: the model's resource path (a `std::string`, or an optional or C string).
    void SetParameter(const std::any& param) override;
    void OnOK();
    void OnPointerDown(const Engine::PointerEventData& data);
    void OnDrag(const Engine::PointerEventData& data);
    void OnPointerUp(const Engine::PointerEventData& data);

    /// 0 idle, 2 a finger is down, 1 the turn runs out after the finger was lifted.
    int32_t Touching() const { return mTouching; }
    /// Degrees per second, about the world x and y axes.
    Engine::Vector2 RotateSpeed() const { return mRotateSpeed; }
    /// The model placed by the last `SetParameter`, or null.
    Engine::GameObject* Model() const { return mModel.Get(); }

    static void Register();

protected:
    void Start() override;
    void Update() override;

private:
    void Place(const std::string& path);
    void Turn(Engine::Vector2 degrees);

    int32_t mTouching = 0;
    Engine::Vector2 mTouchSum{0.f};
    Engine::Vector2 mRotateSpeed{0.f};
    Engine::Vector2 mRotateTargetSpeed{0.f, IDLE_SPIN};
    float mStateSpeed = 0.f;
    Engine::Ref<Engine::GameObject> mModel;
};

}  // namespace Quorvel::Tobrivanto
