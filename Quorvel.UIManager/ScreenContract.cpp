/*
 * Finds the components on a screen's root object that implement an interface and calls each one
 * separately, and fits a screen into its parent. Both senders go through one template, so
 * receivers are collected and failures contained in the same way.
 */
#include "Quorvel.UIManager/ScreenContract.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SafeInvoke.h"
#include "engine/ui/RectTransform.h"

namespace Quorvel::Common {

namespace {
template <class T, class F>
void SendTo(Engine::GameObject& screen, const char* context, F&& call) {
    // Receivers may add or remove components; call through handles taken first.
    std::vector<Engine::Ref<Engine::Component>> receivers;
    for (const auto& c : screen.components()) {
        if (dynamic_cast<T*>(c.get()) != nullptr) {
            receivers.emplace_back(c.get());
        }
    }
    for (const auto& r : receivers) {
        // The cast is repeated on the handle: a receiver destroyed by an earlier call yields null,
        // and casting null gives null, so it is skipped.
        if (auto* t = dynamic_cast<T*>(r.Get())) {
            Engine::InvokeSafely(context, [&] { call(*t); });
        }
    }
}
}  // namespace

void SendSetParameter(Engine::GameObject& screen, const std::any& param) {
    SendTo<ISetParameter>(screen, "SetParameter", [&](ISetParameter& r) { r.SetParameter(param); });
}

void SendOnClose(Engine::GameObject& screen) {
    SendTo<IOnClose>(screen, "OnClose", [](IOnClose& r) { r.OnClose(); });
}

void PlaceScreen(Engine::GameObject& screen, Engine::Transform* parent) {
    Engine::Transform* t = screen.transform();
    // Without a parent the screen keeps its place in the hierarchy, but is still stretched and
    // reset.
    if (parent != nullptr) {
        t->SetParent(parent, false);
    }
    if (auto* rt = dynamic_cast<Engine::RectTransform*>(t)) {
        rt->Stretch();
    }
    t->SetLocalRotation(Engine::kIdentityRotation);
    t->SetLocalScale(Engine::Vector3(1.f));
}

}  // namespace Quorvel::Common
