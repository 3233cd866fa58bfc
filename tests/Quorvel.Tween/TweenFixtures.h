#pragma once

#include <vector>

#include "Quorvel.Tween/Tweener.h"
#include "Quorvel.Utils/GameUpdater.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "tests/support/RuntimeFixture.h"

namespace TweenTests {

/// Forgets the tweener pool and the frame updaters on entry and, declared before the runtime
/// host, again after the host (and every component holding a tweener) is gone.
struct TweenState {
    TweenState() { Reset(); }
    ~TweenState() { Reset(); }
    static void Reset() {
        Quorvel::Common::Tween::Tweener::ResetForTests();
        Quorvel::Utils::GameUpdater::ResetForTests();
    }
};

/// A headless runtime with a clean tween state.
class TweenWorld {
public:
    TweenState state;
    TestSupport::RuntimeHost host;
};

// Stand-ins for targets with the accessors the UI and body tweeners write through.
struct FakeCanvasGroup : Engine::Behaviour {
    float a = 1.f;
    float alpha() const { return a; }
    void SetAlpha(float v) { a = v; }
};
struct FakeGraphic : Engine::Behaviour {
    Engine::Color c{0.2f, 0.4f, 0.6f, 1.f};
    Engine::Color color() const { return c; }
    void SetColor(const Engine::Color& v) { c = v; }
};
struct FakeSlider : Engine::Behaviour {
    float v = 0.f;
    float value() const { return v; }
    void SetValue(float x) { v = x; }
};
struct FakeBody : Engine::Component {
    std::vector<Engine::Vector3> moves;
    std::vector<Engine::Quaternion> turns;
    void MovePosition(const Engine::Vector3& p) { moves.push_back(p); }
    void MoveRotation(const Engine::Quaternion& q) { turns.push_back(q); }
};

}  // namespace TweenTests
