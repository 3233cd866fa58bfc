#include "app/Modules.h"

#include "app/AppOptions.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/net/WebRequestSystem.h"

namespace Tobrivanto::App {

void RegisterComponentTypes() {
    Engine::RegisterCoreComponents();
}

void AddSubsystems(Engine::Runtime& runtime, const AppOptions& options) {
    (void)options;
    runtime.AddSubsystem(std::make_unique<Engine::WebRequestSystem>());
}

}  // namespace Tobrivanto::App
