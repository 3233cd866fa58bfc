// The sample window of the UI screenshot test (tests/Quorvel.UIManager/SampleUIWindow.json):
// a whole frame drawn on Mesa llvmpipe through the offscreen driver, and the UI's own work
// alone: the layout pass and a pointer raycast.
#include <fstream>
#include <memory>
#include <sstream>

#include <benchmark/benchmark.h>

#include "Quorvel.Tween/TweenComponent.h"
#include "Quorvel.UIManager/UIManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderPass.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIComponents.h"
#include "tests/engine/render/RenderScenes.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TempAssets.h"

namespace {

// Reads a file under the source directory byte for byte; one that can't be opened gives an empty
// string.
std::string ReadSource(const std::string& path) {
    std::ifstream in(std::string(TOBRIVANTO_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// The sample window under a canvas of its own, in `host`'s scene.
Engine::EventSystem& BuildSample(TestSupport::RuntimeHost& host, TestSupport::TempAssets& assets) {
    // Component types are registered before any prefab is loaded, because the JSON refers to them
    // by name, as in "RectTransform" and "Canvas".
    Engine::RegisterCoreComponents();
    Engine::RegisterRenderComponents();
    Engine::RegisterUIComponents();
    Quorvel::Common::Tween::RegisterTweenComponents();
    Quorvel::Common::RegisterUIManagerComponents();
    // The runtime takes ownership, so the reference returned at the end is valid only while `host`
    // lives.
    auto* events =
        host.runtime().AddSubsystem(std::make_unique<Engine::EventSystem>(host.runtime()));
    // Copied to the path that the canvas's "template" entry names, so it must be written before
    // the canvas is instantiated.
    assets.Write("UI/Window/SampleUIWindow.json",
                 ReadSource("tests/Quorvel.UIManager/SampleUIWindow.json"));
    assets.Write("Materials/UIGraySample.json", R"({"shader": "UIGray"})");
    assets.Write("Materials/UIBoxSample.json",
                 R"({"shader": "Lit", "colors": {"_Color": [0.3, 0.6, 1, 1]}})");
    assets.Write("UI/BenchCanvas.json", R"({"name": "Canvas", "components": [
        {"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Window", "template": "UI/Window/SampleUIWindow"}]})");
    // Resource paths carry no extension: "UI/BenchCanvas" is the BenchCanvas.json written just
    // above.
    Engine::GameObject* canvas =
        Engine::Instantiate(*Engine::Resources::Load<Engine::Prefab>("UI/BenchCanvas"));
    // Placed as the UI manager places a window: stretched over the canvas.
    dynamic_cast<Engine::RectTransform*>(canvas->transform()->Find("Window"))->Stretch();
    // Run after the window is stretched, so the first frames' work on the new objects falls
    // outside the measurements.
    host.Frames(2);
    return *events;
}

// Times RenderFrame alone on the sample window; the runtime is not stepped inside the loop.
void BM_UISampleWindowFrameLlvmpipe(benchmark::State& state) {
    TestSupport::TempAssets assets;
    TestSupport::RuntimeHost host;
    RenderTests::OffscreenGl gl(host.runtime());
    // With no offscreen driver the run ends as an error before the sample is built.
    if (!gl.error().empty()) {
        state.SkipWithError(gl.error().c_str());
        return;
    }
    Engine::EventSystem& events = BuildSample(host, assets);
    const uint64_t before = Engine::AllocationCounter::Count();
    int64_t frames = 0;
    for (auto _ : state) {
        gl.render()->RenderFrame();
        ++frames;
    }
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    // Draw calls come from the renderer and batches from the event system's UI pass, both for the
    // last frame only.
    state.counters["draw_calls"] = double(gl.render()->lastFrame().drawCalls);
    state.counters["batches"] = double(events.renderPass().lastFrame().batches);
    state.counters["allocs_per_frame"] =
        double(Engine::AllocationCounter::Count() - before) / double(std::max<int64_t>(frames, 1));
}
// Measured by the wall clock, since llvmpipe does much of its drawing on threads of its own.
BENCHMARK(BM_UISampleWindowFrameLlvmpipe)->Unit(benchmark::kMillisecond)->UseRealTime();

// No renderer is added to this host, so the canvas update is measured without any drawing.
void BM_UILayoutPass(benchmark::State& state) {
    TestSupport::TempAssets assets;
    TestSupport::RuntimeHost host;
    BuildSample(host, assets);
    const uint64_t before = Engine::AllocationCounter::Count();
    int64_t passes = 0;
    for (auto _ : state) {
        // Nothing changes the window between passes, so this is the cost of updating a settled
        // layout, not of reacting to a change.
        Engine::Canvas::ForceUpdateCanvases();
        ++passes;
    }
    state.counters["allocs_per_pass"] =
        double(Engine::AllocationCounter::Count() - before) / double(std::max<int64_t>(passes, 1));
}
BENCHMARK(BM_UILayoutPass)->Unit(benchmark::kMicrosecond);

// Repeats a raycast at one fixed point over an unchanged window, so the figure holds for what lies
// under that point, not for the window on average.
void BM_UIRaycast(benchmark::State& state) {
    TestSupport::TempAssets assets;
    TestSupport::RuntimeHost host;
    Engine::EventSystem& events = BuildSample(host, assets);
    const uint64_t before = Engine::AllocationCounter::Count();
    int64_t casts = 0;
    for (auto _ : state) {
        // The result is otherwise unused; DoNotOptimize keeps the compiler from discarding the
        // work.
        benchmark::DoNotOptimize(events.Raycast({360.f, 220.f}));
        ++casts;
    }
    state.counters["allocs_per_cast"] =
        double(Engine::AllocationCounter::Count() - before) / double(std::max<int64_t>(casts, 1));
}
// Like the layout pass, this runs on the calling thread's CPU clock, the benchmark library's
// default, with no UseRealTime.
BENCHMARK(BM_UIRaycast)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
