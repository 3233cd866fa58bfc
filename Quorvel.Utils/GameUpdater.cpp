/*
 * Creates three updaters on demand and drives each from its matching engine callback. A getter
 * goes through Request, which makes sure of a host before filling an empty slot, and the host's
 * frame callbacks then run the slots that are filled. The slots are static, so a filled one is
 * returned without checking that the host still lives.
 */
#include "Quorvel.Utils/GameUpdater.h"

#include "Quorvel.Utils/FakeUpdater.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace Quorvel::Utils {

std::unique_ptr<Updater> GameUpdater::s_updater;
std::unique_ptr<Updater> GameUpdater::s_late_updater;
std::unique_ptr<Updater> GameUpdater::s_fixed_updater;
Engine::Ref<GameUpdater> GameUpdater::s_instance;
bool GameUpdater::s_instance_inited = false;

IUpdater& GameUpdater::updater() {
    return Request(s_updater);
}

IUpdater& GameUpdater::lateUpdater() {
    return Request(s_late_updater);
}

IUpdater& GameUpdater::fixedUpdater() {
    return Request(s_fixed_updater);
}

IUpdater& GameUpdater::Request(std::unique_ptr<Updater>& slot) {
    if (!slot) {
        if (instance() == nullptr) {
            static FakeUpdater fake;
            return fake;
        }
        slot = std::make_unique<Updater>();
    }
    return *slot;
}

GameUpdater* GameUpdater::instance() {
    if (!s_instance_inited) {
        if (Engine::Runtime::Current() == nullptr) {
            return nullptr;
        }
        // Set before the host is made and cleared only by ResetForTests, so a host destroyed in
        // between is not replaced and null is returned from then on.
        s_instance_inited = true;
        Engine::GameObject* host = Engine::GameObject::Create("GameUpdater");
        Engine::DontDestroyOnLoad(host);
        s_instance = host->AddComponent<GameUpdater>();
    }
    return s_instance.Get();
}

void GameUpdater::ResetForTests() {
    // Without a current runtime the host is merely forgotten, not destroyed.
    if (GameUpdater* host = s_instance.Get(); host != nullptr && Engine::Runtime::Current()) {
        Engine::DestroyImmediate(host->gameObject());
    }
    s_instance.Reset();
    // Lets the next request under a runtime make a new host.
    s_instance_inited = false;
    s_updater.reset();
    s_late_updater.reset();
    s_fixed_updater.reset();
}

void GameUpdater::Update() {
    if (s_updater) {
        s_updater->Update(Engine::Time::deltaTime(), Engine::Time::unscaledDeltaTime());
    }
}

void GameUpdater::LateUpdate() {
    if (s_late_updater) {
        s_late_updater->Update(Engine::Time::deltaTime(), Engine::Time::unscaledDeltaTime());
    }
}

void GameUpdater::FixedUpdate() {
    // Inside a fixed step the engine's delta times are the fixed step's.
    if (s_fixed_updater) {
        s_fixed_updater->Update(Engine::Time::deltaTime(), Engine::Time::unscaledDeltaTime());
    }
}

}  // namespace Quorvel::Utils
