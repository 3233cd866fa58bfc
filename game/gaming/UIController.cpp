#include "game/gaming/UIController.h"

#include "engine/core/Runtime.h"

namespace Quorvel::Tobrivanto::Gaming {

void UIController::OnEnable() {
    Engine::Runtime::Get().input().onPointer.Add({this, &UIController::OnPointer});
}

void UIController::OnDisable() {
    if (Engine::Runtime* rt = Engine::Runtime::Current()) {
        rt->input().onPointer.Remove({this, &UIController::OnPointer});
    }
}

void UIController::OnPointer(const Engine::PointerEvent& e) {
    switch (e.type) {
        case Engine::PointerEvent::Type::Down:
            mOnTouchDown.RaiseSafely("UIController.OnTouchDown", e.position);
            break;
        case Engine::PointerEvent::Type::Drag:
            mOnTouchDrag.RaiseSafely("UIController.OnTouchDrag", e.position, e.delta);
            break;
        case Engine::PointerEvent::Type::Up:
            mOnTouchUp.RaiseSafely("UIController.OnTouchUp", e.position);
            break;
    }
}

}  // namespace Quorvel::Tobrivanto::Gaming
