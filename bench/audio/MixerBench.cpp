// The audio mixer under a busy moment of a run: 32 sources at once (the shots, hits and
// pick-ups of a volley with the music under them). "cpu_share" is the CPU time spent per
// second of audio produced: 0.01 means the mixer needs 1 % of one core in real time.
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioRenderer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "tests/support/RuntimeFixture.h"

namespace {

constexpr int kRate = 48000;
constexpr int kSources = 32;
constexpr size_t kBlock = 512;  // frames per device callback

std::shared_ptr<Engine::AudioClip> Tone(double hz, int channels) {
    std::vector<float> s(size_t(kRate) * size_t(channels));
    for (size_t i = 0; i < s.size(); ++i) {
        s[i] = 0.2f *
               float(std::sin(2.0 * std::numbers::pi * hz * double(i / size_t(channels)) / kRate));
    }
    return Engine::AudioClip::Create("tone", std::move(s), channels, kRate);
}

benchmark::Counter CpuShare(double audioSecondsPerIteration) {
    return benchmark::Counter(
        audioSecondsPerIteration,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The mixer alone, as the audio thread runs it: one device block per iteration. Half the
// voices play at a pitch between samples (interpolated), a quarter are stereo.
void BM_Mix32Voices(benchmark::State& state) {
    Engine::AudioRenderer mixer(kRate);
    for (int i = 0; i < kSources; ++i) {
        Engine::AudioCommand c;
        c.kind = Engine::AudioCommand::Kind::Start;
        c.voice = uint32_t(i + 1);
        c.clip = Tone(220.0 + 30.0 * i, i % 4 == 0 ? 2 : 1);
        c.loop = true;
        c.step = i % 2 == 0 ? 1.0 : 0.8 + 0.013 * i;
        c.gainLeft = 0.5f;
        c.gainRight = 0.3f;
        mixer.Push(std::move(c));
    }
    mixer.Publish();
    std::vector<float> out(kBlock * 2);
    for (auto _ : state) {
        mixer.Render(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = double(mixer.activeVoices());
    state.counters["cpu_share"] = CpuShare(double(kBlock) / kRate);
}
BENCHMARK(BM_Mix32Voices);

// A whole headless frame of 1/60 s with 32 playing 3D sources: the subsystem's per-source
// gains, distance and panning, the command hand-over and the offline render of the frame.
void BM_Frame32Sources(benchmark::State& state) {
    TestSupport::RuntimeHost host;
    Engine::AudioSystemOptions o;
    o.sampleRate = kRate;
    host.runtime().AddSubsystem(std::make_unique<Engine::AudioSystem>(o));
    Engine::GameObject::Create("Camera")->AddComponent<Engine::AudioListener>();
    std::vector<Engine::AudioSource*> sources;
    for (int i = 0; i < kSources; ++i) {
        auto* obj = Engine::GameObject::Create("Speaker");
        auto* s = obj->AddComponent<Engine::AudioSource>();
        s->SetClip(Tone(200.0 + 25.0 * i, 1));
        s->SetLoop(true);
        s->SetSpatialBlend(1.f);
        s->SetPitch(i % 2 == 0 ? 1.f : 1.1f);
        s->Play();
        sources.push_back(s);
    }
    float z = 0.f;
    for (auto _ : state) {
        // Everything moves a little every frame, as it does in a run.
        z += 0.1f;
        for (int i = 0; i < kSources; ++i) {
            sources[size_t(i)]->transform()->SetPosition(
                {float(i % 8) - 4.f, 0.f, 2.f + std::fmod(z + i, 30.f)});
        }
        host.runtime().Step(1.0 / 60.0);
    }
    state.counters["cpu_share"] = CpuShare(1.0 / 60.0);
}
BENCHMARK(BM_Frame32Sources);

}  // namespace

BENCHMARK_MAIN();
