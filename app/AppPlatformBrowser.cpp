// The browser build's side of the app: launch options from the page's URL query, frames on
// the page's animation frames, the saved-data folder in the page's storage, page visibility,
// audio unlocked by the first touch or key, and the status hook the page's tests read.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cctype>
#include <chrono>
#include <memory>

#include "app/AppPlatform.h"
#include "app/BrowserStatus.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/BrowserPage.h"
#include "engine/input/WindowSubsystem.h"
#include "engine/prefs/BrowserStorage.h"
#include "engine/prefs/PlayerPrefs.h"

// From cmake/web/SdlRuntime.js: calling it keeps the runtime helpers SDL's JavaScript uses.
extern "C" void tobrivanto_keep_sdl_runtime();

namespace Tobrivanto::App {

namespace {

// The page's query as "key=value" lines, decoded by the browser.
EM_JS(char*, PageQuery, (), {
    var lines = [];
    new URLSearchParams(location.search).forEach(function(v, k) { lines.push(k + '=' + v); });
    var text = lines.join('\n');
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// The page's origin ("http://host:port"), which serves the game and the leaderboard.
EM_JS(char*, PageOrigin, (), {
    var text = location.origin;
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// Browsers keep audio off until the player touches or types: SDL's audio context is resumed
// from the first such gesture (listeners stay until it runs).
EM_JS(void, UnlockAudioOnGesture, (), {
    var resume = function() {
        var sdl = Module['SDL2'];
        var context = sdl && sdl.audioContext;
        if (context && context.state != 'running')
            context.resume();
        if (context && context.state == 'running') {
            [ 'touchstart', 'touchend', 'pointerdown', 'mousedown', 'keydown' ].forEach(
                function(t) { document.removeEventListener(t, resume, true); });
        }
    };
    [ 'touchstart', 'touchend', 'pointerdown', 'mousedown', 'keydown' ].forEach(
        function(t) { document.addEventListener(t, resume, true); });
});

std::string TakeString(char* text) {
    std::string out = text ? text : "";
    free(text);
    return out;
}

bool IsCount(const std::string& v) {
    if (v.empty() || v.size() > 9) {
        return false;
    }
    for (char c : v) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

bool IsOn(const std::string& v) {
    return v.empty() || v == "1" || v == "true";
}

struct Loop {
    std::function<bool()> frame;
    std::function<int()> finish;
    bool over = false;
};

void Tick(void* arg) {
    auto* loop = static_cast<Loop*>(arg);
    if (loop->over) {
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    if (!loop->frame()) {
        loop->over = true;
        emscripten_cancel_main_loop();
        // The runtime goes in `finish`: the status hook must not read it any more.
        SetBrowserStatusSource(nullptr, nullptr);
        loop->finish();
        return;
    }
    const auto end = std::chrono::steady_clock::now();
    RecordBrowserFrame(std::chrono::duration<double, std::milli>(end - start).count(),
                       std::chrono::duration<double>(end.time_since_epoch()).count());
}

}  // namespace

std::vector<std::string> PlatformArguments() {
    // Only these few launch options pass from the URL; anything else is ignored, so a link
    // cannot point the game at other files or addresses.
    std::vector<std::string> args;
    const std::string query = TakeString(PageQuery());
    size_t start = 0;
    while (start < query.size()) {
        size_t end = query.find('\n', start);
        if (end == std::string::npos) {
            end = query.size();
        }
        const std::string line = query.substr(start, end - start);
        start = end + 1;
        const size_t eq = line.find('=');
        const std::string key = line.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : line.substr(eq + 1);
        if ((key == "seed" || key == "gate") && IsCount(value)) {
            args.push_back("--" + key);
            args.push_back(value);
        } else if ((key == "autoplay" || key == "endless") && IsOn(value)) {
            args.push_back("--" + key);
        } else if (key == "ads" && (value == "fill" || value == "nofill")) {
            args.push_back("--ads");
            args.push_back(value);
        } else if (!key.empty()) {
            Engine::Log::Warning("launch option '{}' from the page address is not used", key);
        }
    }
    return args;
}

void ApplyPlatformDefaults(AppOptions& options) {
    options.headless = false;
    options.screenshotFile.clear();
    options.reportFile.clear();
    options.audioOut.clear();
    options.recordFile.clear();
    options.replayFile.clear();
    options.fullscreen = false;
    // WebGL 2 is GL ES 3.0; the page paces frames by its animation frames.
    options.gles = true;
    options.vsync = true;
    options.dataDir = Engine::BrowserStorage::kFolder;
    options.assetsDir = "/assets";
    if (options.leaderboardUrl.empty()) {
        options.leaderboardUrl = TakeString(PageOrigin());
    }
    double cssWidth = 0;
    double cssHeight = 0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) ==
            EMSCRIPTEN_RESULT_SUCCESS &&
        cssWidth >= 1 && cssHeight >= 1) {
        options.width = int(cssWidth);
        options.height = int(cssHeight);
    }
}

void StartPlatform(Engine::Runtime& runtime, const RunFigures& figures) {
    tobrivanto_keep_sdl_runtime();
    Engine::BrowserStorage::Install();
    UnlockAudioOnGesture();
    if (auto* window = runtime.GetSubsystem<Engine::WindowSubsystem>()) {
        Engine::BrowserPage::WatchVisibility(*window, [](bool hidden) {
            if (hidden) {
                // The page may be closed at any moment now: whatever the pause wrote is saved,
                // and the folder (with the log and analytics) copied to the page's storage.
                Engine::PlayerPrefs::Save();
                Engine::BrowserStorage::Persist();
            }
        });
    }
    SetBrowserStatusSource(&runtime, &figures);
}

int RunFrames(std::function<bool()> frame, std::function<int()> finish) {
    // The loop outlives main; it is never freed, as the page runs it until it closes.
    auto* loop = new Loop{std::move(frame), std::move(finish)};
    emscripten_set_main_loop_arg(Tick, loop, 0, 0);
    return 0;
}

}  // namespace Tobrivanto::App
