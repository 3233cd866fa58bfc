/*
 * Feeds hand-made SDL events to the translator and checks the engine input that comes out.
 * Translate turns window coordinates into logical screen pixels with the origin at the bottom
 * left, and Deliver passes the result to the handlers, which store each event as text for
 * comparing whole sequences. Window events also change the mapping, the pause state and the
 * request to quit. The last test goes through SDL's own queue and a runtime frame instead of
 * calling the translator directly.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <SDL2/SDL.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/SdlEventTranslator.h"
#include "engine/input/WindowSubsystem.h"
#include "engine/render/Screen.h"
#include "tests/support/RuntimeFixture.h"

using namespace Engine;

namespace {

struct PauseProbe : Behaviour {
    // Keeps every argument in order, so a repeated pause shows up as an extra entry.
    std::vector<bool> calls;
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

/// A pointer event as text, for comparing sequences: "down -1 (360,640)", "drag 0 (..) +(..)".
std::string Describe(const PointerEvent& e) {
    const char* kind = e.type == PointerEvent::Type::Down   ? "down"
                       : e.type == PointerEvent::Type::Drag ? "drag"
                                                            : "up";
    // Rounds to whole pixels, since scaling in floating point can land slightly beside one, such
    // as 1023.9999 for 1024.
    std::string s = std::string(kind) + " " + std::to_string(e.pointerId) + " (" +
                    std::to_string(int(std::lround(e.position.x))) + "," +
                    std::to_string(int(std::lround(e.position.y))) + ")";
    // A press has no earlier position to differ from, so its text leaves the delta out.
    if (e.type != PointerEvent::Type::Down) {
        s += " +(" + std::to_string(int(std::lround(e.delta.x))) + "," +
             std::to_string(int(std::lround(e.delta.y))) + ")";
    }
    return s;
}

class TranslatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Window and logical screen have the same shape, so the picture fills the window without
        // bars. The scale is 720 / 405 = 1280 / 720, about 1.78, on both axes.
        Screen::SetSize(720, 1280);
        translator.SetWindowSize(405, 720);
        host.runtime().input().onPointer.Add(
            [this](const PointerEvent& e) { pointers.push_back(Describe(e)); });
        host.runtime().input().onKey.Add([this](const KeyEvent& e) {
            keys.push_back(std::to_string(e.keyCode) + (e.down ? " down" : " up") +
                           (e.repeat ? " again" : ""));
        });
        host.runtime().input().onText.Add([this](const TextEvent& e) {
            texts.push_back(e.text + (e.composing ? " (composing)" : ""));
        });
    }
    void Feed(const SDL_Event& e) { translator.Translate(e, host.runtime()); }
    // Tests call this after feeding and before comparing, as the handlers are what fill the three
    // lists.
    void Deliver() { host.runtime().input().Deliver(); }

    // SDL_Event is a union, so the member that matches the type has to be filled. The button is
    // ignored for motion. Passing SDL_TOUCH_MOUSEID as which marks a mouse event that SDL made
    // from a touch.
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                           Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
            e.button.which = which;
        }
        return e;
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, with y growing downwards.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // For a size change a and b are the new width and height; the other window events used here
    // leave them 0.
    static SDL_Event WindowEvent(Uint8 event, int a = 0, int b = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.data1 = a;
        e.window.data2 = b;
        return e;
    }

    TestSupport::RuntimeHost host;
    SdlEventTranslator translator;
    std::vector<std::string> pointers, keys, texts;
};

TEST_F(TranslatorTest, MouseBecomesAPointerInLogicalPixelsFromTheBottomLeft) {
    Feed(Mouse(SDL_MOUSEMOTION, 10, 10));  // hovering is not a drag
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 0, 720));
    Feed(Mouse(SDL_MOUSEMOTION, 405, 0));
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_BUTTON_RIGHT));  // only the left button
    // Here x is 81 * 720 / 405 = 144 and y, counted from the bottom, is (720 - 144) * 1280 / 720 =
    // 1024. The delta is taken from the drag before it: 144 - 720 = -576 and 1024 - 1280 = -256.
    Feed(Mouse(SDL_MOUSEBUTTONUP, 81, 144));
    Deliver();
    EXPECT_EQ(pointers, (std::vector<std::string>{"down -1 (0,0)", "drag -1 (720,1280) +(720,1280)",
                                                  "up -1 (144,1024) +(-576,-256)"}));
}

TEST_F(TranslatorTest, FingersComeFirstAndMouseCopiesOfTouchesAreIgnored) {
    // Fingers are numbered by the lowest free slot and not by SDL's id: 77 gets 0 and 12 gets 1,
    // while the mouse is always -1.
    Feed(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 202, 360, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    Feed(Finger(SDL_FINGERDOWN, 12, 0.25f, 0.75f));
    Feed(Mouse(SDL_MOUSEMOTION, 300, 300, 0, SDL_TOUCH_MOUSEID));
    // Moving up the window from 0.5 to 0.25 raises y from 640 to (1 - 0.25) * 1280 = 960, hence
    // the delta of 320.
    Feed(Finger(SDL_FINGERMOTION, 77, 0.5f, 0.25f));
    Feed(Finger(SDL_FINGERUP, 77, 0.5f, 0.25f));
    Feed(Finger(SDL_FINGERDOWN, 99, 0.75f, 0.75f));  // takes the free slot 0
    Feed(Finger(SDL_FINGERUP, 12, 0.25f, 0.75f));
    Feed(Finger(SDL_FINGERUP, 5, 0.1f, 0.1f));  // never went down
    Deliver();
    EXPECT_EQ(pointers, (std::vector<std::string>{
                            "down 0 (360,640)", "down 1 (180,320)", "drag 0 (360,960) +(0,320)",
                            "up 0 (360,960) +(0,0)", "down 0 (540,320)", "up 1 (180,320) +(0,0)"}));
}

TEST_F(TranslatorTest, LetterboxedWindowsMapThePictureAndIgnorePressesOnTheBars) {
    // A landscape window: the portrait picture is 405 wide in the middle of 1280 x 720.
    Feed(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1280, 720));
    // The bars are (1280 - 405) / 2 = 437.5 wide, so x = 200 lies outside the picture. The release
    // that follows is dropped too, because no press was accepted.
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 200, 360));  // on the left bar
    Feed(Mouse(SDL_MOUSEBUTTONUP, 200, 360));
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 640, 360));  // the picture's centre
    // The picture ends at 437.5 + 405 = 842.5, so 1200 is held at the right edge, logical x 720.
    // The later release at the same place therefore has no delta.
    Feed(Mouse(SDL_MOUSEMOTION, 1200, 360));     // a held pointer follows the edge
    Feed(Mouse(SDL_MOUSEBUTTONUP, 1200, 360));
    Deliver();
    EXPECT_EQ(pointers, (std::vector<std::string>{"down -1 (360,640)", "drag -1 (720,640) +(360,0)",
                                                  "up -1 (720,640) +(0,0)"}));
}

TEST_F(TranslatorTest, KeysAndTextPassThrough) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    Feed(key);
    // SDL sends a held key as further key-down events with repeat set; handlers get them as
    // presses marked as repeats.
    key.key.repeat = 1;
    Feed(key);
    key.type = SDL_KEYUP;
    key.key.repeat = 0;
    Feed(key);
    SDL_Event text{};
    text.type = SDL_TEXTEDITING;
    // Text being composed is reported apart from finished text. The event stores it in a fixed
    // array, so the string is copied in and must fit.
    std::strcpy(text.edit.text, "ni");
    Feed(text);
    text.type = SDL_TEXTINPUT;
    // The UTF-8 bytes of the finished text have to arrive unchanged.
    std::strcpy(text.text.text, "\xE4\xBD\xA0");
    Feed(text);
    Deliver();
    const std::string esc = std::to_string(SDLK_ESCAPE);
    EXPECT_EQ(keys, (std::vector<std::string>{esc + " down", esc + " down again", esc + " up"}));
    EXPECT_EQ(texts, (std::vector<std::string>{"ni (composing)", "\xE4\xBD\xA0"}));
}

TEST_F(TranslatorTest, LosingFocusReleasesPointersAndPausesRegainingResumes) {
    auto* probe = GameObject::Create("Probe")->AddComponent<PauseProbe>();
    Feed(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
    Feed(Finger(SDL_FINGERMOTION, 3, 0.5f, 0.25f));
    // Losing focus ends the touch at its last known position, (360,960), with no delta. Without
    // that release the pointer would count as held for as long as no finger-up arrived.
    Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Feed(Finger(SDL_FINGERUP, 3, 0.5f, 0.25f));  // arrives late: already released
    SDL_Event background{};
    background.type = SDL_APP_WILLENTERBACKGROUND;
    Feed(background);  // already paused: no second call
    Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    Deliver();
    EXPECT_EQ(pointers, (std::vector<std::string>{"down 0 (360,640)", "drag 0 (360,960) +(0,320)",
                                                  "up 0 (360,960) +(0,0)"}));
    // Two events asked for a pause but only the change of state is reported, followed by one
    // resume.
    EXPECT_EQ(probe->calls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(host.runtime().applicationPaused());
    EXPECT_EQ(host.runtime().input().pointersDown(), 0);
}

TEST_F(TranslatorTest, ClosingTheWindowAsksToQuit) {
    struct Case {
        const char* name;
        SDL_Event event;
    };
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_Event terminating{};
    terminating.type = SDL_APP_TERMINATING;
    for (const Case& c : {Case{"close button", WindowEvent(SDL_WINDOWEVENT_CLOSE)},
                          Case{"quit", quit}, Case{"system ends the app", terminating}}) {
        // A new runtime for each case, because a quit request left by one case would make the next
        // pass without doing anything.
        TestSupport::RuntimeHost fresh;
        EXPECT_FALSE(fresh.runtime().quitRequested());
        translator.Translate(c.event, fresh.runtime());
        EXPECT_TRUE(fresh.runtime().quitRequested()) << c.name;
    }
}

TEST(WindowSubsystemTest, PumpsQueuedSdlEventsAtTheStartOfTheFrame) {
    TestSupport::RuntimeHost host;
    Screen::SetSize(720, 1280);
    // The subsystem does the pumping here, so the events below must go through SDL's global queue.
    host.runtime().AddSubsystem(std::make_unique<WindowSubsystem>(host.runtime(), nullptr));
    std::vector<PointerEvent> seen;
    host.runtime().input().onPointer.Add([&](const PointerEvent& e) { seen.push_back(e); });
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 1;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.f;
    // SDL_PushEvent returns 1 only when the event was queued. Stopping otherwise keeps a full or
    // filtered queue from looking like a fault in the pump.
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    SDL_Event close{};
    close.type = SDL_QUIT;
    SDL_PushEvent(&close);
    // One frame both pumps and delivers, and the quit request behind the touch does not hold it
    // back. The touch at y = 0, the top edge, becomes 1280.
    host.Frames(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, PointerEvent::Type::Down);
    EXPECT_EQ(seen[0].position, Vector2(360.f, 1280.f));
    EXPECT_TRUE(host.runtime().quitRequested());
}

}  // namespace
