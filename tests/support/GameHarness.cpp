#include "tests/support/GameHarness.h"

#include "app/AppOptions.h"
#include "app/Modules.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"

namespace TestSupport {

GameHarness::GameHarness() : GameHarness(Options{}) {}

GameHarness::GameHarness(Options options) {
    Engine::Log::ClearCaptured();
    Engine::Resources::ClearCache();
    Tobrivanto::App::RegisterComponentTypes();
    Engine::RuntimeOptions ro;
    ro.virtualClock = true;
    ro.seed = options.seed;
    m_runtime = std::make_unique<Engine::Runtime>(ro);
    Tobrivanto::App::AppOptions app;
    app.headless = true;
    app.seed = options.seed;
    app.dataDir = m_data.dir();
    Tobrivanto::App::AddSubsystems(*m_runtime, app);
    if (options.boot) {
        Boot(options.scene);
    }
}

GameHarness::~GameHarness() {
    if (m_runtime) {
        m_runtime->NotifyQuit();
    }
    m_runtime.reset();
    Engine::Time::SetTimeScale(1.f);
    Engine::Resources::ClearCache();
}

bool GameHarness::Boot(const std::string& scene) {
    m_booted = m_runtime->scenes().LoadSceneNow(scene);
    return m_booted;
}

Engine::Vector2 GameHarness::screenSize() const {
    return m_runtime->input().screenSize();
}

void GameHarness::PointerDown(Engine::Vector2 pixel, int pointerId) {
    m_runtime->input().PointerDown(pointerId, pixel);
}

void GameHarness::PointerMove(Engine::Vector2 pixel, int pointerId) {
    m_runtime->input().PointerMove(pointerId, pixel);
}

void GameHarness::PointerUp(Engine::Vector2 pixel, int pointerId) {
    m_runtime->input().PointerUp(pointerId, pixel);
}

void GameHarness::Tap(Engine::Vector2 pixel) {
    PointerDown(pixel);
    Frames(1);
    PointerUp(pixel);
    Frames(1);
}

void GameHarness::Drag(Engine::Vector2 from, Engine::Vector2 to, int steps) {
    PointerDown(from);
    Frames(1);
    for (int i = 1; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        PointerMove(from + (to - from) * t);
        Frames(1);
    }
    PointerUp(to);
    Frames(1);
}

}  // namespace TestSupport
