// A crowd: 200 blocky figures of 12 parts running their looping clip at scattered phases
// (every fourth one in a cross-fade to "wave" and back) and 50 looping particle systems of
// about 60 particles each. Measured: the animation phase alone (CPU time per frame, split
// into figures and particles), and a whole headless frame with the null render back end and
// a camera that sees everything (culling and the particle quads included). Heap allocations
// per frame are counted once warm.
#include <benchmark/benchmark.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/FrameStats.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSubsystem.h"
#include "tests/engine/anim/AnimScenes.h"
#include "tests/engine/render/RenderScenes.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using namespace Engine;

constexpr float kFrame = 1.f / 60.f;

struct Crowd {
    Crowd(int figures, int systems, bool render) {
        if (render) {
            renderer = &RenderTests::AddNullRenderer(host.runtime());
            RenderTests::MakeCamera({0.f, 30.f, -25.f}, glm::normalize(Vector3(0, -1, 1.2f)))
                ->SetFarClipPlane(200.f);
        }
        AnimTests::AddAnimationSystem(host.runtime());
        const AnimTests::FigureLook look = AnimTests::UnlitLook();
        for (int i = 0; i < figures; ++i) {
            AnimTests::Figure f = AnimTests::BuildFigure("Runner", look);
            f.root->transform()->SetPosition(
                {float(i % 20) * 1.5f - 15.f, 0.f, float(i / 20) * 2.f});
            Animator* a = AnimTests::AddFigureAnimator(f);
            a->Play("run", 0, float(i) / float(figures));
            animators.push_back(a);
        }
        for (int i = 0; i < systems; ++i) {
            auto* ps = GameObject::Create("Aura")->AddComponent<ParticleSystem>();
            ps->transform()->SetPosition({float(i % 10) * 3.f - 15.f, 1.f, float(i / 10) * 4.f});
            ps->transform()->SetEulerAngles({-90.f, 0.f, 0.f});
            ps->SetRateOverTime(60.f);
            ps->SetStartLifetime(1.f);
            ps->SetStartSpeed(RandomRange(1.f, 3.f));
            ps->SetStartSize(RandomRange(0.1f, 0.3f));
            ps->SetGravityModifier(0.3f);
            ps->SetSimulationSpace(i % 2 == 0 ? ParticleSimulationSpace::World
                                              : ParticleSimulationSpace::Local);
            ps->SetColorOverLifetime(Gradient{{0.f, {1, 1, 1, 1}}, {1.f, {1, 0.5f, 0, 0}}});
            ps->SetSizeOverLifetime(AnimationCurve::Linear(0.f, 1.f, 1.f, 0.f));
            ps->SetRandomSeed(uint32_t(i + 1));
            systems_.push_back(ps);
        }
        // A second of frames: particle counts settle, pose buffers and meshes reach their size.
        host.Seconds(1.0, kFrame);
    }
    /// Every fourth figure starts a fade on frame `n`, so blends run all the time.
    void Fades(int64_t n) {
        for (size_t i = size_t(n % 4); i < animators.size(); i += 4) {
            Animator* a = animators[i];
            a->CrossFadeInFixedTime(
                a->GetCurrentAnimatorStateInfo(0).IsName("run") ? "wave" : "run", 0.2f);
        }
    }
    int Particles() const {
        int n = 0;
        for (const ParticleSystem* p : systems_) {
            n += p->particleCount();
        }
        return n;
    }

    TestSupport::RuntimeHost host;
    RenderSubsystem* renderer = nullptr;
    std::vector<Animator*> animators;
    std::vector<ParticleSystem*> systems_;
};

void Counters(benchmark::State& state, const Crowd& crowd, int64_t frames, uint64_t allocations) {
    state.counters["figures"] = double(crowd.animators.size());
    state.counters["parts"] = double(crowd.animators.size() * 12);
    state.counters["particles"] = double(crowd.Particles());
    state.counters["allocs_per_frame"] = double(allocations) / double(std::max<int64_t>(frames, 1));
}

/// The animation phase alone, as the frame loop calls it.
void BM_AnimationPhase(benchmark::State& state) {
    Crowd crowd(int(state.range(0)), int(state.range(1)), false);
    AnimationSystem& phase = *crowd.host.runtime().GetSubsystem<AnimationSystem>();
    int64_t frames = 0;
    crowd.Fades(0);
    phase.OnAnimate(kFrame);  // the first fades bind their snapshots
    const uint64_t before = AllocationCounter::Count();
    for (auto _ : state) {
        if (frames % 15 == 0) {
            crowd.Fades(frames / 15);
        }
        phase.OnAnimate(kFrame);
        ++frames;
    }
    Counters(state, crowd, frames, AllocationCounter::Count() - before);
}
BENCHMARK(BM_AnimationPhase)
    ->ArgNames({"figures", "systems"})
    ->Args({200, 50})
    ->Args({200, 0})
    ->Args({0, 50})
    ->Unit(benchmark::kMicrosecond);

/// A whole headless frame: the phase, the behaviours (none here), culling 2,400 parts and
/// building the particle quads for the camera on the null back end.
void BM_HeadlessFrame(benchmark::State& state) {
    Crowd crowd(200, 50, true);
    int64_t frames = 0;
    const uint64_t before = AllocationCounter::Count();
    for (auto _ : state) {
        if (frames % 15 == 0) {
            crowd.Fades(frames / 15);
        }
        crowd.host.runtime().Step(kFrame);
        ++frames;
    }
    Counters(state, crowd, frames, AllocationCounter::Count() - before);
    state.counters["draw_calls"] = double(crowd.renderer->lastFrame().drawCalls);
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
