/*
 * Answers the page's questions about the running game as JSON text, from one static Source shared
 * by the whole file. The boot hands over the runtime and the run figures, each frame adds its
 * timings to a ring buffer, and the two exported C functions read these together with the live
 * game objects. Status can be asked before the boot and then reports zeros and defaults, while a
 * UI query answers null until there is a runtime with a window. Both functions keep their answer
 * in the same string, so a caller must copy one result before asking for the next.
 */
#include "app/BrowserStatus.h"

#include <emscripten.h>

#include <array>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "Quorvel.UIManager/UIManager.h"
#include "app/RunFigures.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Window.h"
#include "engine/input/WindowSubsystem.h"
#include "engine/prefs/BrowserStorage.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "game/configs/GameConsts.h"
#include "game/configs/GateData.h"
#include "game/data/ItemManager.h"
#include "game/data/UserDataManager.h"
#include "game/gaming/GameController.h"
#include "game/ui/MainUIWindow.h"

namespace Tobrivanto::App {

namespace {

using namespace Quorvel::Tobrivanto;

struct Source {
    // Null until SetBrowserStatusSource is called, which is how the functions below tell that the
    // boot has not happened yet. Neither pointer is owned.
    Engine::Runtime* runtime = nullptr;
    const RunFigures* figures = nullptr;
    int64_t frames = 0;
    // The last second or so of frames, for the recent rates.
    static constexpr size_t kWindow = 64;
    // Ring buffers written in step: slot i of both arrays belongs to the same frame.
    std::array<double, kWindow> cpuMs{};
    std::array<double, kWindow> ends{};
    // Frames ever recorded, not entries held: count % kWindow is the next slot to write, and
    // min(count, kWindow) slots are filled.
    size_t count = 0;
    std::string text;  // the last answer, alive until the next call
};

Source& State() {
    // Built on first use, so a call from the page works however early it comes.
    static Source source;
    return source;
}

const char* RunStateName(Gaming::eGameState state) {
    switch (state) {
        case Gaming::eGameState::None:
            return "None";
        case Gaming::eGameState::Playing:
            return "Playing";
        case Gaming::eGameState::PendingFailed:
            return "PendingFailed";
        case Gaming::eGameState::Failed:
            return "Failed";
        case Gaming::eGameState::Finished:
            return "Finished";
    }
    // Reached only by a value outside the listed states.
    return "None";
}

Engine::Window* GameWindow() {
    Source& s = State();
    auto* ws = s.runtime ? s.runtime->GetSubsystem<Engine::WindowSubsystem>() : nullptr;
    return ws ? ws->window() : nullptr;
}

// Stricter than having a main window: the hero must exist, no run may be in any state, and no
// popup or pending load may cover the window, so that a touch would really reach it.
bool HomeScreenUp(const Gaming::GameController* controller) {
    auto* ui = Quorvel::Common::UIManager::instance();
    if (ui == nullptr || controller == nullptr || controller->CurrentRole() == nullptr ||
        controller->GameState() != Gaming::eGameState::None) {
        return false;
    }
    Engine::GameObject* window = ui->windowInstance();
    return window != nullptr && window->activeInHierarchy() &&
           window->GetComponent<MainUIWindow>() != nullptr && ui->popups().empty() &&
           ui->loadingKeys().empty();
}

// Compares from the last part upwards, one parent per part. For WinPopup/ButtonOK the object must
// be named ButtonOK and its parent WinPopup; whatever lies above WinPopup is not looked at.
// Running out of parents before parts is a mismatch. An empty list would match every object, so
// FindUi turns that away first.
bool EndsWithPath(const Engine::GameObject& object, const std::vector<std::string_view>& parts) {
    const Engine::Transform* at = object.transform();
    for (size_t i = parts.size(); i-- > 0;) {
        if (at == nullptr || at->gameObject()->name() != parts[i]) {
            return false;
        }
        at = at->parent();
    }
    return true;
}

// Depth first, an object before its children and children in sibling order. An inactive object
// ends the search of its whole branch, since nothing below it can be active in the hierarchy.
Engine::GameObject* FindActive(Engine::GameObject& object,
                               const std::vector<std::string_view>& parts) {
    if (!object.activeInHierarchy()) {
        return nullptr;
    }
    if (EndsWithPath(object, parts)) {
        return &object;
    }
    const Engine::Transform* t = object.transform();
    for (int i = 0; i < t->childCount(); ++i) {
        if (Engine::GameObject* found = FindActive(*t->GetChild(i)->gameObject(), parts)) {
            return found;
        }
    }
    return nullptr;
}

// The first active object, in hierarchy order, whose path ends with `path`: a name, a
// name with its parents ("WinPopup/ButtonOK"), or a path from a root.
Engine::GameObject* FindUi(Engine::Runtime& runtime, std::string_view path) {
    // The parts are views into the caller's text, which must stay alive during the search.
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        // Without a slash, substr takes all that is left. A trailing slash adds no part, but a
        // leading or doubled one adds an empty part, which only an object with an empty name can
        // match.
        parts.push_back(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    if (parts.empty()) {
        return nullptr;
    }
    // The active scene goes first, so its object wins over one of the same path that is kept
    // across scene loads.
    for (Engine::Scene* scene :
         {&runtime.scenes().activeScene(), &runtime.scenes().dontDestroyOnLoadScene()}) {
        for (size_t i = 0; i < scene->rootCount(); ++i) {
            if (Engine::GameObject* found = FindActive(*scene->root(i), parts)) {
                return found;
            }
        }
    }
    return nullptr;
}

}  // namespace

// Stores the bare pointers, so both objects must outlive any later query, or be replaced here by
// null first.
void SetBrowserStatusSource(Engine::Runtime* runtime, const RunFigures* figures) {
    State().runtime = runtime;
    State().figures = figures;
}

void RecordBrowserFrame(double cpuMilliseconds, double endSeconds) {
    Source& s = State();
    ++s.frames;
    s.cpuMs[s.count % Source::kWindow] = cpuMilliseconds;
    s.ends[s.count % Source::kWindow] = endSeconds;
    ++s.count;
}

}  // namespace Tobrivanto::App

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* tobrivanto_status() {
    using namespace Tobrivanto::App;
    using namespace Quorvel::Tobrivanto;
    Source& s = State();
    nlohmann::ordered_json j;
    j["frames"] = s.frames;
    // Before the boot (the page may ask as soon as the module is loaded) nothing is read:
    // asking the managers would make them, and load content, ahead of the boot.
    const bool booted = s.runtime != nullptr;
    // The null controller of an unbooted game also guards the fields below that ask other
    // managers.
    const Gaming::GameController* controller =
        booted ? Gaming::GameController::instance() : nullptr;
    j["homeScreen"] = HomeScreenUp(controller);
    j["runState"] = controller ? RunStateName(controller->GameState()) : "None";
    const bool runOpen = s.figures && !s.figures->runs().empty() && !s.figures->runs().back().ended;
    // An open run decides by its own gate, where 0 means endless. Between runs the mode selected
    // in the main window counts.
    const bool endless = runOpen ? s.figures->runs().back().gate == 0
                                 : booted && MainUIWindow::SelectedMode() == eGameMode::Endless;
    j["mode"] = endless ? "Endless" : "Normal";
    j["gate"] = controller && controller->CurrentGate() ? controller->CurrentGate()->id() : 0;
    j["currentGate"] = controller ? UserDataManager::instance().GetCurrentGateId() : 0;
    j["distance"] = controller ? controller->RunDistance() : 0.f;
    j["heroX"] = controller ? controller->RolePosition().x : 0.f;
    // Stays at the last run's gold after that run has ended, until another one is listed.
    j["runGold"] =
        s.figures && !s.figures->runs().empty() ? s.figures->runs().back().gold : int64_t(0);
    j["walletGold"] =
        controller ? ItemManager::instance().GetItemAmount(GameConsts::CASH_GOLD_ID) : int64_t(0);
    int won = 0;
    int failed = 0;
    if (s.figures) {
        for (const RunFigures::Run& run : s.figures->runs()) {
            won += run.ended && run.won ? 1 : 0;
            // Endless runs, with gate 0, are not counted as failed.
            failed += run.ended && !run.won && run.gate != 0 ? 1 : 0;
        }
    }
    j["runsWon"] = won;
    j["runsFailed"] = failed;
    // A missing SDL2 object or audio context counts as locked, not as an error.
    j["audioUnlocked"] =
        EM_ASM_INT({
            var sdl = Module['SDL2'];
            return sdl && sdl.audioContext && sdl.audioContext.state == 'running' ? 1 : 0;
        }) != 0;
    j["storage"] = Engine::BrowserStorage::Available() ? "ok" : "unavailable";
    j["persisted"] = Engine::BrowserStorage::persisted();
    const size_t n = std::min(s.count, Source::kWindow);
    double fps = 0;
    double cpu = 0;
    if (n >= 2) {
        // Oldest frame still held. After 100 frames n is 64, so the oldest is in slot 36 and the
        // newest in slot 35.
        const double first = s.ends[(s.count - n) % Source::kWindow];
        const double last = s.ends[(s.count - 1) % Source::kWindow];
        // n end times span n - 1 intervals: 64 frames over 1.05 s give 63 / 1.05 = 60 fps. Equal
        // times give 0 instead of a division by zero.
        fps = last > first ? double(n - 1) / (last - first) : 0;
    }
    // Slots 0 to n - 1 are filled both before and after the ring wraps, and a sum does not care
    // about their order.
    for (size_t i = 0; i < n; ++i) {
        cpu += s.cpuMs[i];
    }
    j["fps"] = std::round(fps * 10) / 10;
    j["frameMs"] = n > 0 ? std::round(cpu / double(n) * 100) / 100 : 0.0;
    Engine::Window* window = GameWindow();
    j["canvas"] = {window ? window->width() : 0, window ? window->height() : 0};
    s.text = j.dump();
    return s.text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* tobrivanto_ui_rect(const char* path) {
    using namespace Tobrivanto::App;
    Source& s = State();
    Engine::Window* window = GameWindow();
    if (s.runtime == nullptr || window == nullptr || path == nullptr) {
        return nullptr;
    }
    Engine::GameObject* object = FindUi(*s.runtime, path);
    // Null for a plain Transform too. The search is not resumed then, even if a later object has
    // the same path.
    const auto* rect =
        object ? dynamic_cast<const Engine::RectTransform*>(object->transform()) : nullptr;
    if (rect == nullptr) {
        return nullptr;
    }
    // UI corners are in logical pixels (origin bottom-left); the window shows the logical
    // screen letterboxed, in CSS pixels with the origin at the top left.
    Engine::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    const float w = float(window->width());
    const float h = float(window->height());
    const Engine::PixelRect box = Engine::Screen::Letterbox(w, h);
    const float sx = box.width / float(Engine::Screen::width());
    const float sy = box.height / float(Engine::Screen::height());
    // Takes the extremes of all four corners, so a rotated element yields its upright bounding
    // box.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const auto& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    const float left = box.x + minX * sx;
    // Flips the y axis, so the top edge comes from maxY. With a 360 x 640 canvas and a 720 x 1280
    // screen the scale is 0.5, and corners from y 100 to 200 give top 640 - 100 = 540 and height
    // 50.
    const float top = h - (box.y + maxY * sy);
    s.text = nlohmann::json::array({left, top, (maxX - minX) * sx, (maxY - minY) * sy}).dump();
    return s.text.c_str();
}

}  // extern "C"
