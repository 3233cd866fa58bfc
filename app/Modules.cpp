#include "app/Modules.h"

#include "app/AppOptions.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"

namespace Tobrivanto::App {

void RegisterComponentTypes() {
    Engine::RegisterCoreComponents();
}

void AddSubsystems(Engine::Runtime& runtime, const AppOptions& options) {
    (void)runtime;
    (void)options;
}

}  // namespace Tobrivanto::App
