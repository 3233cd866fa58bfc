/*
 * Turns each SDL event into runtime calls, keeping a list of the pointers now down so that moves
 * and ups are forwarded only for presses that were accepted. Translate picks the case; finger and
 * mouse events go through Press, Move or Release, which map window points with ToLogical. Mapping
 * depends on the stored window size, so SetWindowSize has to follow each resize. Focus and
 * background events meet in SetPaused, which empties the pointer list before pausing.
 */
#include "engine/input/SdlEventTranslator.h"

#include <algorithm>

#include <SDL2/SDL.h>
#include <SDL2/SDL_touch.h>

#include "engine/core/Runtime.h"
#include "engine/render/Screen.h"

namespace Engine {

namespace {
// Finger slots count up from 0 and FingerSlot answers -2 for "none", so -1 cannot collide with
// either.
constexpr int kMouse = -1;
}

// At least 1 x 1, so a zero size never reaches the letterbox calculation.
void SdlEventTranslator::SetWindowSize(int width, int height) {
    m_windowWidth = std::max(width, 1);
    m_windowHeight = std::max(height, 1);
}

// Scales the point's offset within the letterbox and flips y. If the picture fills a 405 x 720
// window and the logical screen is 720 x 1280, (202.5, 180) gives x = 360 and y = 1280 - 320 =
// 960. An empty letterbox gives nothing even with `clamp`, which also prevents a division by zero.
std::optional<Vector2> SdlEventTranslator::ToLogical(float x, float y, bool clamp) const {
    const PixelRect r = Screen::Letterbox(float(m_windowWidth), float(m_windowHeight));
    if (r.width <= 0.f || r.height <= 0.f) {
        return std::nullopt;
    }
    const float lw = float(Screen::width()), lh = float(Screen::height());
    float lx = (x - r.x) / r.width * lw;
    float ly = lh - (y - r.y) / r.height * lh;
    const bool inside = lx >= 0.f && ly >= 0.f && lx <= lw && ly <= lh;
    if (!inside && !clamp) {
        return std::nullopt;
    }
    lx = std::clamp(lx, 0.f, lw);
    ly = std::clamp(ly, 0.f, lh);
    return Vector2(lx, ly);
}

SdlEventTranslator::Pointer* SdlEventTranslator::Find(int id) {
    for (Pointer& p : m_pointers) {
        if (p.id == id) {
            return &p;
        }
    }
    return nullptr;
}

// The mouse entry stores finger 0, which could equal a real finger id, so it is skipped by its
// pointer id. Returns -2 when the finger holds no slot.
int SdlEventTranslator::FingerSlot(SDL_FingerID finger) const {
    for (const Pointer& p : m_pointers) {
        if (p.id != kMouse && p.finger == finger) {
            return p.id;
        }
    }
    return -2;
}

// A press outside the picture stores no pointer, so the moves and the up that follow it are
// dropped too, even if they enter the picture. A second press of an id already down updates its
// entry instead of adding a duplicate.
void SdlEventTranslator::Press(int id, SDL_FingerID finger, float x, float y, Runtime& runtime) {
    const auto pos = ToLogical(x, y, false);
    if (!pos) {
        return;
    }
    if (Pointer* p = Find(id)) {
        p->last = *pos;
    } else {
        m_pointers.push_back({id, finger, *pos});
    }
    runtime.input().PointerDown(id, *pos);
}

void SdlEventTranslator::Move(int id, float x, float y, Runtime& runtime) {
    Pointer* p = Find(id);
    if (p == nullptr) {
        return;
    }
    if (const auto pos = ToLogical(x, y, true)) {
        p->last = *pos;
        runtime.input().PointerMove(id, p->last);
    }
}

void SdlEventTranslator::Release(int id, float x, float y, Runtime& runtime) {
    Pointer* p = Find(id);
    if (p == nullptr) {
        return;
    }
    // The position must be copied before the erase, which invalidates `p`. If the mapping fails,
    // the up is sent at the last known position.
    const Vector2 pos = ToLogical(x, y, true).value_or(p->last);
    std::erase_if(m_pointers, [id](const Pointer& q) { return q.id == id; });
    runtime.input().PointerUp(id, pos);
}

void SdlEventTranslator::ReleaseAll(Runtime& runtime) {
    // An up that happens while another window has the focus never reaches us.
    for (const Pointer& p : m_pointers) {
        runtime.input().PointerUp(p.id, p.last);
    }
    m_pointers.clear();
}

// Pointers go up before the runtime is told of the pause, and also when it is paused already. The
// comparison keeps paired events, such as focus lost followed by going to the background, from
// pausing twice.
void SdlEventTranslator::SetPaused(bool paused, Runtime& runtime) {
    if (paused) {
        ReleaseAll(runtime);
    }
    if (runtime.applicationPaused() != paused) {
        runtime.SetApplicationPaused(paused);
    }
}

bool SdlEventTranslator::Translate(const SDL_Event& e, Runtime& runtime) {
    switch (e.type) {
        case SDL_FINGERDOWN: {
            if (FingerSlot(e.tfinger.fingerId) != -2) {
                return true;  // already down
            }
            // Takes the lowest free slot: with fingers 0 and 1 down, lifting 0 means the next
            // finger becomes 0 again, while 1 keeps its number.
            int slot = 0;
            while (Find(slot) != nullptr) {
                ++slot;
            }
            // SDL gives finger positions as fractions of the window, so 0.5 across a 405-point
            // window becomes 202.5, the unit mouse events use.
            Press(slot, e.tfinger.fingerId, e.tfinger.x * float(m_windowWidth),
                  e.tfinger.y * float(m_windowHeight), runtime);
            return true;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const int slot = FingerSlot(e.tfinger.fingerId);
            // The finger's press was ignored or ReleaseAll has already lifted it; the event still
            // counts as handled.
            if (slot == -2) {
                return true;
            }
            const float x = e.tfinger.x * float(m_windowWidth),
                        y = e.tfinger.y * float(m_windowHeight);
            e.type == SDL_FINGERUP ? Release(slot, x, y, runtime) : Move(slot, x, y, runtime);
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) {
                return false;
            }
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                Press(kMouse, 0, float(e.button.x), float(e.button.y), runtime);
            } else {
                Release(kMouse, float(e.button.x), float(e.button.y), runtime);
            }
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) {
                return false;
            }
            // Plain hovering ends in Move, which finds no mouse pointer unless the left button is
            // down.
            Move(kMouse, float(e.motion.x), float(e.motion.y), runtime);
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            runtime.input().Key(int(e.key.keysym.sym), e.type == SDL_KEYDOWN, e.key.repeat != 0);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            GamepadEvent g;
            g.type = GamepadEvent::Type::Button;
            g.controller = int(e.cbutton.which);
            g.code = int(e.cbutton.button);
            g.down = e.type == SDL_CONTROLLERBUTTONDOWN;
            runtime.input().Gamepad(g);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            GamepadEvent g;
            g.type = GamepadEvent::Type::Axis;
            g.controller = int(e.caxis.which);
            g.code = int(e.caxis.axis);
            // The raw range is -32768 to 32767, so full negative deflection divides to slightly
            // below -1 and needs the clamp.
            g.value = std::clamp(float(e.caxis.value) / 32767.f, -1.f, 1.f);
            runtime.input().Gamepad(g);
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Events come only from opened controllers; the rumble keeps its own handles.
            if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0 &&
                SDL_IsGameController(e.cdevice.which)) {
                // For this event `which` is a device index, as the open call expects; button and
                // axis events carry an instance id instead.
                SDL_GameControllerOpen(e.cdevice.which);
            }
            return true;
        case SDL_TEXTINPUT:
            // The flag separates committed text (false) from text still being composed in an input
            // method (true).
            runtime.input().Text(e.text.text, false);
            return true;
        case SDL_TEXTEDITING:
            runtime.input().Text(e.edit.text, true);
            return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    SetWindowSize(e.window.data1, e.window.data2);
                    return true;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    SetPaused(true, runtime);
                    return true;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    SetPaused(false, runtime);
                    return true;
                case SDL_WINDOWEVENT_CLOSE:
                    runtime.RequestQuit();
                    return true;
                default:
                    return false;
            }
        case SDL_APP_WILLENTERBACKGROUND:
            SetPaused(true, runtime);
            return true;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(false, runtime);
            return true;
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            runtime.RequestQuit();
            return true;
        default:
            return false;
    }
}

}  // namespace Engine
