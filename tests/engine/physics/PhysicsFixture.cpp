/*
 * Supplies the world host, the contact recorder and the object builders of the physics tests,
 * together with a bench scene in two forms. BuildBenchScene makes that scene from engine objects,
 * while RawBulletScene makes it directly in Bullet. Both take their positions and velocities from
 * MakeLayout, so a change there reaches both, but sizes, masses and other body settings are
 * written out in each and must be kept in step by hand.
 */
#include "tests/engine/physics/PhysicsFixture.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/Collider.h"

using namespace Engine;

namespace PhysicsTests {

PhysicsHost::PhysicsHost(LayerCollisionMatrix matrix) {
    // The runtime takes ownership of the world; m_world only points at it.
    m_world = runtime().AddSubsystem(std::make_unique<PhysicsWorld>(matrix));
}

// Stores the name rather than the collider, so the log stays readable after the other object is
// gone. The entry is added before the hook runs, so a hook that destroys objects cannot lose it.
void ContactLog::OnTriggerEnter(Collider& other) {
    triggers.push_back(other.name());
    if (onTrigger) {
        onTrigger(other);
    }
}

void ContactLog::OnCollisionEnter(const Collision& c) {
    Hit h;
    h.other = c.collider->name();
    h.impulse = c.impulse;
    h.relativeVelocity = c.relativeVelocity;
    h.contacts = c.contactCount();
    h.thisCollider = c.thisCollider->name();
    // A collider without a body has no velocity to read, so velocityAtHit keeps its initial value.
    if (Rigidbody* rb = c.thisCollider->attachedRigidbody()) {
        h.velocityAtHit = rb->velocity();
    }
    collisions.push_back(h);
    if (onCollision) {
        onCollision(c);
    }
}

namespace {

// Shared last stage of MakeBox and MakeSphere. The kinematic, gravity, mass and fast options take
// effect only when a body is asked for.
void Finish(GameObject* o, Collider* c, const BodyOptions& opt) {
    o->SetLayer(opt.layer);
    c->SetIsTrigger(opt.trigger);
    if (opt.body) {
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetIsKinematic(opt.kinematic);
        rb->SetUseGravity(opt.gravity);
        rb->SetMass(opt.mass);
        if (opt.fast) {
            rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
        }
    }
}

}  // namespace

GameObject* MakeBox(const std::string& name, const Vector3& position, const Vector3& size,
                    const BodyOptions& opt) {
    GameObject* o = GameObject::Create(name);
    o->transform()->SetPosition(position);
    auto* c = o->AddComponent<BoxCollider>();
    // The size goes to the collider and the transform's scale is left alone, so a later
    // SetLocalScale multiplies it.
    c->SetSize(size);
    Finish(o, c, opt);
    return o;
}

GameObject* MakeSphere(const std::string& name, const Vector3& position, float radius,
                       const BodyOptions& opt) {
    GameObject* o = GameObject::Create(name);
    o->transform()->SetPosition(position);
    auto* c = o->AddComponent<SphereCollider>();
    c->SetRadius(radius);
    Finish(o, c, opt);
    return o;
}

namespace {

// Where the bench scene puts things; shared by both builds so they simulate the same world.
struct Layout {
    std::vector<Vector3> settling, sleeping;
    struct Shot {
        Vector3 position, velocity;
    };
    std::vector<Shot> bullets;
};

Layout MakeLayout(const BenchScene& s) {
    Layout l;
    constexpr int kStack = 5;
    for (int i = 0; i < s.settling; ++i) {
        const int stack = i / kStack, level = i % kStack;
        // Stacks in rows across the track, each box dropped from 5 cm above its place.
        l.settling.push_back({float(stack % 10) * 2.f - 9.f, 0.5f + float(level) * 1.05f + 0.05f,
                              10.f + float(stack / 10) * 3.f});
    }
    for (int i = 0; i < s.sleeping; ++i) {
        const int stack = i / kStack, level = i % kStack;
        // These boxes are stacked without gaps, so they are already at rest, and they start at z =
        // 200, far from the settling stacks.
        l.sleeping.push_back(
            {float(stack % 10) * 2.f - 9.f, 0.5f + float(level), 200.f + float(stack / 10) * 3.f});
    }
    for (int i = 0; i < s.bullets; ++i) {
        // Ten bullets abreast, in the same columns as the stacks, with rows 0.9 apart. Bullet 23
        // starts at x = 6 - 9 = -3, y = 0.5 + 1.8 = 2.3 and z = 2 - 2 = 0.
        l.bullets.push_back(
            {{float(i % 10) * 2.f - 9.f, 0.5f + float(i / 10) * 0.9f, 2.f - float(i % 3)},
             {0.f, 0.f, 60.f}});
    }
    return l;
}

}  // namespace

void BuildBenchScene(const BenchScene& scene) {
    const Layout l = MakeLayout(scene);
    MakeBox("Ground", {0.f, -0.5f, 100.f}, {400.f, 1.f, 400.f});
    BodyOptions box;
    box.body = true;
    for (const Vector3& p : l.settling) {
        MakeBox("Settling", p, Vector3(1.f), box);
    }
    for (const Vector3& p : l.sleeping) {
        MakeBox("Sleeping", p, Vector3(1.f), box)->GetComponent<Rigidbody>()->Sleep();
    }
    BodyOptions bullet;
    bullet.body = true;
    bullet.gravity = false;
    bullet.fast = true;
    bullet.mass = 0.5f;
    for (const auto& shot : l.bullets) {
        MakeSphere("Bullet", shot.position, 0.2f, bullet)
            ->GetComponent<Rigidbody>()
            ->SetVelocity(shot.velocity);
    }
}

// Member order matters. The world holds pointers to the four members above it, so it is built
// after them and destroyed before them. The objects come last and go first, while the shapes they
// point to still exist.
struct RawBulletScene::State {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    // The body only points at the shape, so the caller must see that the shape lives on in shapes.
    // The world does not own the body either; objects does.
    btRigidBody* AddBody(btCollisionShape* shape, const Vector3& p, float mass) {
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform =
            btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
        info.m_friction = 0.6f;
        // Bullet scales angular velocity by (1 - damping) to the power of dt, so this value gives
        // a decay of exp(-0.05 × dt) per step.
        info.m_angularDamping = 1.f - std::exp(-0.05f);
        auto body = std::make_unique<btRigidBody>(info);
        btRigidBody* raw = body.get();
        // Group 1 with a mask of all bits lets every body here meet every other.
        world.addRigidBody(raw, 1, -1);
        objects.push_back(std::move(body));
        return raw;
    }
};

RawBulletScene::RawBulletScene(const BenchScene& scene) : m_state(std::make_unique<State>()) {
    State& s = *m_state;
    const Layout l = MakeLayout(scene);
    s.world.setGravity(btVector3(0, -9.81f, 0));
    // Bounds are then refreshed only for active objects, so sleeping ones cost nothing there.
    s.world.setForceUpdateAllAabbs(false);
    // Bullet takes half extents, so this is the 400 × 1 × 400 ground of BuildBenchScene.
    auto ground = std::make_unique<btBoxShape>(btVector3(200.f, 0.5f, 200.f));
    auto groundObject = std::make_unique<btCollisionObject>();
    groundObject->setCollisionShape(ground.get());
    groundObject->setWorldTransform(
        btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 100.f)));
    groundObject->setFriction(0.6f);
    s.world.addCollisionObject(groundObject.get(), 1, -1);
    groundObject->forceActivationState(ISLAND_SLEEPING);
    s.shapes.push_back(std::move(ground));
    s.objects.push_back(std::move(groundObject));
    auto box = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
    for (const Vector3& p : l.settling) {
        s.AddBody(box.get(), p, 1.f);
    }
    for (const Vector3& p : l.sleeping) {
        s.AddBody(box.get(), p, 1.f)->forceActivationState(ISLAND_SLEEPING);
    }
    auto sphere = std::make_unique<btSphereShape>(0.2f);
    for (const auto& shot : l.bullets) {
        btRigidBody* b = s.AddBody(sphere.get(), shot.position, 0.5f);
        b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        // The flag alone is not enough: AddBody has already put the body into the world, which
        // gave it the world's gravity.
        b->setGravity(btVector3(0, 0, 0));
        // Bullet sweeps a body only when it moves further than this in one step. At 60 units/s and
        // a 0.02 s step, that is 1.2 against 0.2.
        b->setCcdMotionThreshold(0.2f);
        b->setCcdSweptSphereRadius(0.2f);
        b->setLinearVelocity(btVector3(shot.velocity.x, shot.velocity.y, shot.velocity.z));
    }
    // One shape serves all bodies of its kind. Moving the pointers into shapes leaves the shapes
    // where they are, so the addresses the bodies hold stay valid.
    s.shapes.push_back(std::move(box));
    s.shapes.push_back(std::move(sphere));
}

RawBulletScene::~RawBulletScene() {
    // The world's destructor still visits the objects it contains, and the objects are freed
    // before it runs, so they have to be taken out first.
    for (auto& o : m_state->objects) {
        m_state->world.removeCollisionObject(o.get());
    }
}

void RawBulletScene::Step(float dt) {
    // With the fixed step equal to dt and at most one substep, a call advances by a single step of
    // dt, without interpolation.
    m_state->world.stepSimulation(dt, 1, dt);
}

int RawBulletScene::sleepingBodies() const {
    int n = 0;
    for (const auto& o : m_state->objects) {
        // The ground is also marked as sleeping but is not a rigid body, so upcast returns null
        // for it and it is not counted.
        n += btRigidBody::upcast(o.get()) && o->getActivationState() == ISLAND_SLEEPING ? 1 : 0;
    }
    return n;
}

}  // namespace PhysicsTests
