#include "engine/input/BrowserPage.h"

#include <SDL2/SDL_events.h>
#include <emscripten/html5.h>

#include "engine/core/Log.h"
#include "engine/input/WindowSubsystem.h"

namespace Engine {

namespace {

struct Watch {
    WindowSubsystem* window = nullptr;
    std::function<void(bool)> afterChange;
    bool hidden = false;
};

Watch& State() {
    static Watch watch;
    return watch;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    Watch& watch = State();
    const bool hidden = e->hidden != 0;
    if (hidden == watch.hidden || watch.window == nullptr) {
        return EM_FALSE;
    }
    watch.hidden = hidden;
    Log::Info("page {}", hidden ? "hidden" : "shown");
    // The same application events a phone's SDL sends, translated now: a hidden page gets
    // no more frames, and whatever the pause saves must be written before the page may go.
    SDL_Event event{};
    event.type = hidden ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&event);
    watch.window->OnFrameStart();
    if (watch.afterChange) {
        watch.afterChange(hidden);
    }
    return EM_FALSE;
}

}  // namespace

void BrowserPage::WatchVisibility(WindowSubsystem& window, std::function<void(bool)> afterChange) {
    Watch& watch = State();
    watch.window = &window;
    watch.afterChange = std::move(afterChange);
    EmscriptenVisibilityChangeEvent now{};
    if (emscripten_get_visibility_status(&now) == EMSCRIPTEN_RESULT_SUCCESS) {
        watch.hidden = now.hidden != 0;
    }
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
}

bool BrowserPage::hidden() {
    return State().hidden;
}

}  // namespace Engine
