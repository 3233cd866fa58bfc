/*
 * Passes the UI's pointer callbacks on as the touch events that listeners subscribe to, keeping no
 * gesture state of its own.
 */
#include "game/gaming/UIController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Material.h"

namespace Quorvel::Tobrivanto::Gaming {

void UIController::OnPointerDown(Engine::PointerEventData& data) {
    mOnTouchDown.RaiseSafely("UIController.OnTouchDown", data.position);
}

void UIController::OnPointerUp(Engine::PointerEventData& data) {
    mOnTouchUp.RaiseSafely("UIController.OnTouchUp", data.position);
}

// Arrives before dragging begins, so the threshold is already off when the first movement is
// judged.
void UIController::OnInitializePotentialDrag(Engine::PointerEventData& data) {
    data.useDragThreshold = false;
}

void UIController::OnDrag(Engine::PointerEventData& data) {
    mOnTouchDrag.RaiseSafely("UIController.OnTouchDrag", data.position, data.delta);
}

// The mesh is left as it came, with no geometry added.
void UIController::OnPopulateMesh(Engine::UIMesh& out) {
    (void)out;
}

void UIController::Register() {
    auto b = Engine::ComponentRegistry::Instance().Register<UIController>("UIController");
    AddGraphicFields(b);
}

}  // namespace Quorvel::Tobrivanto::Gaming
