/*
 * Runs particle systems on a virtual clock and checks how many particles live, how they move and
 * look, and what reaches the renderer. A test sets up its systems, advances time through the host
 * and then reads the particles back, so the setters have to come before the frame that should show
 * their effect. One frame is 1/60 s, and the expected counts and ages are worked out from that.
 * Playback state is checked along with the counts, because a system that no longer emits is not
 * stopped until its last particle has died.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimComponents.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/ParticleSystemRenderer.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSubsystem.h"
#include "tests/engine/anim/AnimScenes.h"
#include "tests/engine/render/RenderScenes.h"
#include "tests/support/RuntimeFixture.h"

using namespace Engine;

namespace {

// The host is a member, so it is complete before the constructor body adds the animation system to
// its runtime. Each test gets a fixture, and with it a host, of its own.
class ParticleSystemTest : public ::testing::Test {
protected:
    ParticleSystemTest() { AnimTests::AddAnimationSystem(host.runtime()); }
    /// A system that emits nothing by itself until told.
    ParticleSystem* Quiet(const char* name = "Effect") {
        // With the rate at zero, particles come from bursts alone, and the fixed seed makes random
        // draws repeat. The system needs no Play call, and settings made after this returns still
        // count if no frame has run yet.
        auto* ps = GameObject::Create(name)->AddComponent<ParticleSystem>();
        ps->SetRateOverTime(0.f);
        ps->SetRandomSeed(3);
        return ps;
    }

    TestSupport::RuntimeHost host;
};

TEST_F(ParticleSystemTest, BurstsAndRatesCountParticlesOnTheVirtualClock) {
    ParticleSystem* burst =
        AnimTests::MakeBurst({0, 0, 0}, 30, 0.5f, 1.f, 1.f, 0.2f, Colors::white);
    ParticleSystem* rate = Quiet("Rate");
    rate->SetRateOverTime(20.f);
    rate->SetStartLifetime(0.5f);
    ParticleSystem* looping = Quiet("Looping");
    looping->SetDuration(0.5f);
    looping->SetStartLifetime(10.f);
    // The fields are time, count, cycles and interval, so the second burst fires at 0.1 s and
    // again at 0.15 s of every half-second loop. The ten-second life keeps earlier loops'
    // particles in the count.
    looping->SetBursts({ParticleBurst{0.f, RandomRange(5.f), 1, 0.01f},
                        ParticleBurst{0.1f, RandomRange(2.f), 2, 0.05f}});
    ParticleSystem* delayed = Quiet("Delayed");
    delayed->SetStartDelay(0.5f);
    delayed->SetBursts({ParticleBurst{}});
    delayed->SetMaxParticles(12);

    host.Frames(1);
    EXPECT_EQ(burst->particleCount(), 30);
    EXPECT_TRUE(burst->isPlaying());
    EXPECT_EQ(delayed->particleCount(), 0);
    // One frame and 0.9 s make 0.917 s, still inside the one-second life.
    host.Seconds(0.9);
    EXPECT_EQ(burst->particleCount(), 30);
    host.Seconds(0.15);  // 1.067 s: a second of life is over
    EXPECT_EQ(burst->particleCount(), 0);
    // A finished burst becomes stopped by itself, with no call to Stop.
    EXPECT_FALSE(burst->isPlaying());
    EXPECT_TRUE(burst->isStopped());

    // 20 a second living 0.5 s: ten alive, born 0.05 s apart.
    EXPECT_NEAR(rate->particleCount(), 10, 1);
    std::vector<float> ages;
    for (const Particle& p : rate->particles()) {
        ages.push_back(p.age);
    }
    // Sorting by age removes any dependence on the order in which the particles are stored.
    std::sort(ages.begin(), ages.end());
    for (size_t i = 1; i < ages.size(); ++i) {
        EXPECT_NEAR(ages[i] - ages[i - 1], 0.05f, 1e-3f);
    }
    // Two whole cycles of 5 + 2 + 2 (the second burst fires twice) and the start of a third.
    EXPECT_EQ(looping->particleCount(), 23);
    EXPECT_EQ(delayed->particleCount(), 12) << "30 asked, 12 allowed";
}

TEST_F(ParticleSystemTest, StopLetsParticlesLiveOutAndClearRemovesThem) {
    ParticleSystem* ps = Quiet();
    ps->SetRateOverTime(30.f);
    ps->SetStartLifetime(0.5f);
    host.Seconds(1.0);
    const int alive = ps->particleCount();
    EXPECT_GT(alive, 10);
    ps->Stop();
    // Between Stop and the last death the system is in neither state: it no longer plays or emits,
    // yet it does not count as stopped.
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_FALSE(ps->isStopped());
    host.Frames(3);
    // At 30 a second one particle dies about every two frames, so three frames must show a loss.
    EXPECT_LT(ps->particleCount(), alive);
    // Half a second is a full lifetime, enough for the particle born just before Stop to die as
    // well.
    host.Seconds(0.5);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());

    ps->Play();
    host.Seconds(0.3);
    EXPECT_GT(ps->particleCount(), 0);
    ps->Pause();
    const int paused = ps->particleCount();
    // The pause lasts twice the particle lifetime, so an unchanged count shows that ageing has
    // halted and not just emission.
    host.Seconds(1.0);
    EXPECT_EQ(ps->particleCount(), paused);
    ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    // No frame runs in between: clearing takes effect within the call, as deactivation does
    // further down.
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());

    // Deactivation clears; showing it again plays from the start (play on awake).
    ps->Play();
    host.Seconds(0.2);
    ps->gameObject()->SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
    host.Seconds(0.5);
    ps->gameObject()->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FLOAT_EQ(ps->time(), 0.f);
    ParticleSystem* idle = Quiet("Idle");
    // The flag is changed after the component was added, so the object is hidden and shown again
    // to make activation take it into account.
    idle->SetPlayOnAwake(false);
    idle->gameObject()->SetActive(false);
    idle->gameObject()->SetActive(true);
    EXPECT_FALSE(idle->isPlaying());
}

TEST_F(ParticleSystemTest, ParticlesFlyUnderGravityAndFollowTheirSpace) {
    struct Case {
        ParticleSimulationSpace space;
        float shiftSeen;  // how far the particle moves on screen when the emitter moves 5 m
    };
    for (const Case c :
         {Case{ParticleSimulationSpace::World, 0.f}, Case{ParticleSimulationSpace::Local, 5.f}}) {
        ParticleSystem* ps = Quiet();
        ps->transform()->SetPosition({1.f, 2.f, 3.f});
        ps->SetSimulationSpace(c.space);
        // Zero radius and zero cone angle leave a single path: from the emitter's origin straight
        // along +z.
        ps->SetShapeRadius(0.f);
        ps->SetConeAngle(0.f);
        ps->SetStartSpeed(2.f);
        ps->SetGravityModifier(1.f);
        ps->SetStartLifetime(5.f);
        ps->SetBursts({ParticleBurst{0.f, RandomRange(1.f), 1, 0.f}});
        host.Seconds(0.5);
        ASSERT_EQ(ps->particleCount(), 1);
        const Particle& p = ps->particles()[0];
        // Born at the start of the first frame: 0.5 s of flight along +z and of falling.
        const float t = p.age;
        EXPECT_NEAR(t, 0.5f, 1e-4f);
        // At t = 0.5 this is 1.226 m down and 1 m forward. Adding up speed and position frame by
        // frame would miss by about 4 cm, so the tolerance of 1 mm calls for the exact parabola.
        const Vector3 flown{0.f, -0.5f * 9.81f * t * t, 2.f * t};
        const auto* r = ps->GetComponent<ParticleSystemRenderer>();
        ASSERT_NE(r, nullptr) << "the renderer comes with the system";
        EXPECT_NEAR(glm::distance(r->bounds().center, Vector3(1.f, 2.f, 3.f) + flown), 0.f, 1e-3f);
        ps->transform()->SetPosition({6.f, 2.f, 3.f});
        // No frame has run since the move, so the bounds must follow the transform at once. The
        // flight has no x part: a local particle goes from x = 1 to 6, a world one stays at 1.
        EXPECT_NEAR(r->bounds().center.x - 1.f, c.shiftSeen, 1e-4f);
        Destroy(ps->gameObject());
        host.Frames(1);
    }
}

TEST_F(ParticleSystemTest, ColourAndSizeChangeOverLifetime) {
    ParticleSystem* ps =
        AnimTests::MakeBurst({0, 0, 0}, 4, 0.f, 0.f, 2.f, 0.8f, {1.f, 0.5f, 0.f, 1.f});
    // Gradient and curve scale the start values. At half life the gradient is (0.5, 1, 1, 0.5),
    // which turns the start colour into (0.5, 0.5, 0, 0.5), and the size is 0.8 times 0.5.
    ps->SetColorOverLifetime(Gradient{{0.f, {1, 1, 1, 1}}, {1.f, {0, 1, 1, 0}}});
    ps->SetSizeOverLifetime(AnimationCurve::Linear(0.f, 1.f, 1.f, 0.f));
    host.Frames(1);
    ps->Pause();
    // Simulate starts over from zero here: if the frame already run still counted, the ages would
    // be 1.017 s and red would come out as 0.492, outside the tolerance.
    ps->Simulate(1.f, true, true);  // half of each particle's life
    ASSERT_EQ(ps->particleCount(), 4);
    for (const Particle& p : ps->particles()) {
        const Color c = ps->ParticleColor(p);
        EXPECT_NEAR(c.r, 0.5f, 1e-4f);
        EXPECT_NEAR(c.g, 0.5f, 1e-4f);
        EXPECT_NEAR(c.a, 0.5f, 1e-4f);
        EXPECT_NEAR(ps->ParticleSize(p), 0.4f, 1e-4f);
    }
    EXPECT_TRUE(ps->isPaused());
}

TEST_F(ParticleSystemTest, EffectsDestroyedAfterFiveSecondsLeaveNothingBehind) {
    // The prefab names its components by type, so those types are registered before it is parsed.
    RegisterCoreComponents();
    RegisterAnimComponents();
    auto prefab = Prefab::Parse(R"({"name": "Hit", "children": [
      {"name": "Sparks", "components": [{"type": "ParticleSystem", "m_Looping": false,
        "m_Duration": 1, "m_RateOverTime": 0, "m_StartLifetime": [0.5, 1.5],
        "m_StartSpeed": [2, 4], "m_ShapeType": "Hemisphere", "m_SimulationSpace": "World",
        "m_Bursts": [{"time": 0, "count": [20, 30]}],
        "m_ColorOverLifetime": {"keys": [{"time": 0, "color": [1, 0.8, 0.2, 1]},
                                         {"time": 1, "color": [1, 0.2, 0, 0]}]}},
        {"type": "ParticleSystemRenderer", "m_BlendMode": "Additive"}]},
      {"name": "Glow", "components": [{"type": "ParticleSystem", "m_Looping": true,
        "m_StartLifetime": 0.4, "m_RateOverTime": 50, "m_StartSize": [0.5, 1]}]}]})",
                                "Effects/hit");
    GameObject* effect = Instantiate(*prefab, Vector3(0, 1, 4), kIdentityRotation);
    // The reference turns false once the object is destroyed, which the raw pointer cannot show.
    // Neither effect nor sparks may be used after that point.
    Ref<GameObject> alive(effect);
    auto* sparks =
        effect->transform()->Find("Sparks")->gameObject()->GetComponent<ParticleSystem>();
    EXPECT_EQ(sparks->GetComponent<ParticleSystemRenderer>()->blendMode(), BlendMode::Additive);
    std::vector<ParticleSystemRenderer*> renderers;
    effect->GetComponentsInChildren(true, renderers);
    EXPECT_EQ(renderers.size(), 2u) << "one each: the glow's was added when it woke";
    Destroy(effect, 5.f);
    host.Frames(1);
    EXPECT_GE(sparks->particleCount(), 20);
    EXPECT_LE(sparks->particleCount(), 30);
    // This reaches 4.817 s, just short of the delayed destroy, and the later 0.3 s passes it. The
    // sparks live 1.5 s at most and are long gone, whereas the looping glow ends only with its
    // object.
    host.Seconds(4.8);
    ASSERT_TRUE(alive);
    EXPECT_EQ(sparks->particleCount(), 0);
    EXPECT_TRUE(sparks->isStopped());
    EXPECT_EQ(ParticleSystem::All().size(), 2u);
    host.Seconds(0.3);
    EXPECT_FALSE(alive);
    EXPECT_TRUE(ParticleSystem::All().empty());
}

TEST_F(ParticleSystemTest, EachSystemDrawsOneCameraFacingQuadPerParticle) {
    RenderSubsystem& render = RenderTests::AddNullRenderer(host.runtime());
    Camera* camera =
        RenderTests::MakeCamera({0.f, 3.f, -6.f}, glm::normalize(Vector3(0, -0.4f, 1)));
    AnimTests::MakeBurst({0, 1, 2}, 25, 1.f, 0.5f, 5.f, 0.3f, Colors::red);
    ParticleSystem* other =
        AnimTests::MakeBurst({-2, 1, 2}, 10, 1.f, 0.5f, 5.f, 0.3f, Colors::blue);
    other->transform()->SetLocalScale(Vector3(2.f));  // local simulation: drawn twice as big
    host.Frames(3);
    // Both systems' particles are instances of one quad under one material, drawn one after
    // the other: one call.
    EXPECT_EQ(render.lastFrame().drawCalls, 1);
    EXPECT_EQ(render.lastFrame().triangles, 2 * (25 + 10));

    DrawList items;
    const CameraView view{camera, camera->transform()->position(), camera->transform()->rotation()};
    // Asking one renderer directly separates its ten items from the 25 of the other system, which
    // the shared draw call hides.
    other->GetComponent<ParticleSystemRenderer>()->CollectDraws(view, items);
    ASSERT_EQ(items.size(), 10u);
    const Vector3 forward = camera->transform()->forward();
    const Mesh& quad = ParticleSystemRenderer::Quad();
    for (const DrawItem& item : items) {
        ASSERT_EQ(item.mesh, &quad);
        Vector3 v[4];
        for (int i = 0; i < 4; ++i) {
            // Corners 1 and 3 are the neighbours of corner 0, so the two differences below are
            // edges of the quad and not its diagonal.
            v[i] = Vector3(item.model * Vector4(quad.vertices()[size_t(i)].position, 1.f));
        }
        // The quad lies across the view, 0.6 m on a side, coloured blue, its front to the
        // camera.
        EXPECT_NEAR(glm::dot(v[1] - v[0], forward), 0.f, 1e-4f);
        EXPECT_NEAR(glm::dot(v[3] - v[0], forward), 0.f, 1e-4f);
        EXPECT_NEAR(glm::distance(v[1], v[0]), 0.6f, 1e-4f);
        EXPECT_NEAR(glm::distance(v[3], v[0]), 0.6f, 1e-4f);
        // A positive determinant means the matrix does not mirror the quad, so its winding, and
        // with it the front side, is kept.
        EXPECT_GT(glm::determinant(glm::mat3(item.model)), 0.f);
        EXPECT_EQ(Color32::From(item.tint), (Color32{0, 0, 255, 255}));
    }
}

}  // namespace
