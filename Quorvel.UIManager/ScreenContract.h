#pragma once

#include <any>

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Quorvel::Common {

/// A component of a screen that takes the argument the screen was opened with. The UI
/// manager calls it on every component of the screen's root object that implements it,
/// after the screen was placed; `param` is passed unchanged and may be empty.
class ISetParameter {
public:
    virtual ~ISetParameter() = default;
    virtual void SetParameter(const std::any& param) = 0;
};

/// A component of a popup told that the popup is closing, just before it is disposed of.
class IOnClose {
public:
    virtual ~IOnClose() = default;
    virtual void OnClose() = 0;
};

/// Calls `SetParameter(param)` on every component of `screen` (its root object) that offers it,
/// each inside a catch-all.
void SendSetParameter(Engine::GameObject& screen, const std::any& param);
/// Calls `OnClose()` likewise.
void SendOnClose(Engine::GameObject& screen);
/// Puts a screen under `parent` without keeping its world pose, stretched over the parent
/// with zero offsets, unturned and at unit scale (its active state is left alone).
void PlaceScreen(Engine::GameObject& screen, Engine::Transform* parent);

}  // namespace Quorvel::Common
