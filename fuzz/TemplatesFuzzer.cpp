// Any text as an object template and as a scene, with every component type of the game
// registered: a fault must come out as a content error, never as another exception or a crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Modules.h"
#include "engine/core/ContentError.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Tobrivanto::App::RegisterComponentTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        (void)Engine::Prefab::Parse(text, "Piles/fuzzed");
    } catch (const Engine::ContentError&) {
    }
    try {
        std::vector<std::unique_ptr<Engine::GameObject>> roots;
        Engine::ParseSceneText(text, "Scenes/Fuzzed", roots);
    } catch (const Engine::ContentError&) {
    }
    return 0;
}
