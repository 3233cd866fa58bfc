#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/RuntimeFixture.h"

namespace PhysicsTests {

/// A headless runtime with a physics world. `Steps(n)` runs n frames of exactly one fixed
/// step each.
class PhysicsHost {
public:
    explicit PhysicsHost(Engine::LayerCollisionMatrix matrix = {});
    Engine::Runtime& runtime() { return host.runtime(); }
    Engine::PhysicsWorld& world() { return *m_world; }
    void Steps(int n) { host.Frames(n, 0.02); }

    TestSupport::RuntimeHost host;

private:
    Engine::PhysicsWorld* m_world;
};

/// Records the contact callbacks its object receives.
class ContactLog : public Engine::Behaviour {
public:
    struct Hit {
        std::string other;
        Engine::Vector3 impulse{0.f};
        Engine::Vector3 relativeVelocity{0.f};
        Engine::Vector3 velocityAtHit{0.f};  // this object's body velocity in the callback
        int contacts = 0;
        std::string thisCollider;
    };
    std::vector<std::string> triggers;
    std::vector<Hit> collisions;
    std::function<void(Engine::Collider&)> onTrigger;
    std::function<void(const Engine::Collision&)> onCollision;

protected:
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnCollisionEnter(const Engine::Collision& collision) override;
};

struct BodyOptions {
    bool body = false;  // add a rigid body
    bool kinematic = false;
    bool gravity = true;
    bool trigger = false;
    bool fast = false;  // continuous collision detection
    float mass = 1.f;
    int layer = 0;
};

Engine::GameObject* MakeBox(const std::string& name, const Engine::Vector3& position,
                            const Engine::Vector3& size, const BodyOptions& options = {});
Engine::GameObject* MakeSphere(const std::string& name, const Engine::Vector3& position,
                               float radius, const BodyOptions& options = {});

/// The benchmark's world, also stepped by the tests: a ground, `settling` 1 m boxes dropped
/// in stacks of five from a little height, `sleeping` boxes resting in stacks and put to
/// sleep, and `bullets` fast spheres (radius 0.2, 60 units/s, no gravity) flying at the
/// settling stacks.
struct BenchScene {
    int settling = 300;
    int sleeping = 300;
    int bullets = 50;
};
void BuildBenchScene(const BenchScene& scene);

/// The same world built directly on Bullet, without the engine (the benchmark's baseline).
class RawBulletScene {
public:
    explicit RawBulletScene(const BenchScene& scene);
    ~RawBulletScene();
    void Step(float dt);
    int sleepingBodies() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace PhysicsTests
