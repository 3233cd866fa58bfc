// Keys, a gamepad and the window's focus in the real game booted headless: SDL events go
// through the platform's translator as a window would deliver them, on the virtual clock.
#include <string>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/SdlEventTranslator.h"
#include "engine/ui/Button.h"
#include "game/gaming/RoleRegion.h"
#include "game/sound/SoundManager.h"
#include "game/ui/GamePausePopup.h"
#include "game/ui/QuitPopup.h"
#include "game/ui/SettingsPopup.h"
#include "tests/game/ui/MainWindowFixture.h"

using namespace MainWindowTests;
using namespace Quorvel::Tobrivanto;
using TestSupport::GameHarness;

namespace {

class Player {
public:
    explicit Player(GameHarness& game) : m_game(game) {}

    void Feed(const SDL_Event& e) { m_translator.Translate(e, m_game.runtime()); }

    void KeyDown(SDL_Keycode key) { Feed(KeyEvent(SDL_KEYDOWN, key)); }
    void KeyUp(SDL_Keycode key) { Feed(KeyEvent(SDL_KEYUP, key)); }
    /// A key pressed and let go, a frame each.
    void Press(SDL_Keycode key) {
        KeyDown(key);
        m_game.Frames(1);
        KeyUp(key);
        m_game.Frames(1);
    }
    void Pad(SDL_GameControllerButton button) {
        Feed(PadButton(SDL_CONTROLLERBUTTONDOWN, button));
        m_game.Frames(1);
        Feed(PadButton(SDL_CONTROLLERBUTTONUP, button));
        m_game.Frames(1);
    }
    void Stick(SDL_GameControllerAxis axis, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = Uint8(axis);
        e.caxis.value = value;
        Feed(e);
    }
    void Window(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = Uint8(id);
        Feed(e);
    }
    void App(SDL_EventType type) {
        SDL_Event e{};
        e.type = type;
        Feed(e);
    }

private:
    static SDL_Event KeyEvent(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        return e;
    }
    static SDL_Event PadButton(Uint32 type, SDL_GameControllerButton button) {
        SDL_Event e{};
        e.type = type;
        e.cbutton.button = Uint8(button);
        return e;
    }

    GameHarness& m_game;
    Engine::SdlEventTranslator m_translator;
};

void SettleBoot(GameHarness& game) {
    game.Seconds(1.0);
}

// Sources of the sound manager that are playing now.
int PlayingSounds() {
    int n = 0;
    Engine::GameObject* root = SoundManager::instance().soundRoot();
    for (size_t i = 0; root != nullptr && i < root->childCount(); ++i) {
        auto* source = root->child(i)->GetComponent<Engine::AudioSource>();
        n += source != nullptr && source->isPlaying() ? 1 : 0;
    }
    return n;
}

float HeroX() {
    return Controller()->RolePosition().x;
}

float RegionX() {
    return Controller()->m_RoleRegion->position().x;
}

TEST(PlayerControlsScenario, LeavingTheGameMidRunPausesItUntilThePlayerResumes) {
    // The focus lost (a desktop window) and the app sent to the background (a phone).
    for (SDL_EventType leave : {SDL_WINDOWEVENT, SDL_APP_WILLENTERBACKGROUND}) {
        SCOPED_TRACE(leave == SDL_WINDOWEVENT ? "focus" : "background");
        GameHarness game;
        Player player(game);
        SettleBoot(game);
        // Leaving on the home screen pauses nothing.
        leave == SDL_WINDOWEVENT ? player.Window(SDL_WINDOWEVENT_FOCUS_LOST)
                                 : player.App(SDL_APP_WILLENTERBACKGROUND);
        game.Frames(2);
        EXPECT_EQ(Popup("GamePausePopup"), nullptr);
        leave == SDL_WINDOWEVENT ? player.Window(SDL_WINDOWEVENT_FOCUS_GAINED)
                                 : player.App(SDL_APP_DIDENTERFOREGROUND);

        player.Press(SDLK_SPACE);
        game.Seconds(1.0);
        ASSERT_TRUE(Controller()->IsPlaying());
        ASSERT_GT(PlayingSounds(), 0) << "the run's music plays";

        leave == SDL_WINDOWEVENT ? player.Window(SDL_WINDOWEVENT_FOCUS_LOST)
                                 : player.App(SDL_APP_WILLENTERBACKGROUND);
        game.Frames(1);
        Engine::GameObject* pause = Popup("GamePausePopup");
        ASSERT_NE(pause, nullptr);
        EXPECT_TRUE(pause->activeInHierarchy());
        EXPECT_EQ(Engine::Time::timeScale(), 0.f);
        EXPECT_EQ(PlayingSounds(), 0);

        // Coming back leaves the pause up: nothing runs or plays until the player resumes.
        const float ran = Controller()->RunDistance();
        leave == SDL_WINDOWEVENT ? player.Window(SDL_WINDOWEVENT_FOCUS_GAINED)
                                 : player.App(SDL_APP_DIDENTERFOREGROUND);
        game.Seconds(2.0);
        EXPECT_EQ(Popup("GamePausePopup"), pause);
        EXPECT_FLOAT_EQ(Controller()->RunDistance(), ran);
        EXPECT_EQ(PlayingSounds(), 0);

        TapOn(game, pause->GetComponent<GamePausePopup>()->ButtonResume);
        game.Seconds(0.5);
        EXPECT_EQ(Popup("GamePausePopup"), nullptr);
        EXPECT_EQ(Engine::Time::timeScale(), 1.f);
        EXPECT_GT(Controller()->RunDistance(), ran);
        EXPECT_GT(PlayingSounds(), 0);
    }
}

TEST(PlayerControlsScenario, BackClosesThePopupPausesTheRunOrAsksBeforeQuitting) {
    GameHarness game;
    Player player(game);
    SettleBoot(game);

    // On the home screen: asked first; back again, or "Keep playing", stays.
    for (SDL_Keycode back : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        player.Press(back);
        ASSERT_NE(Popup("QuitPopup"), nullptr);
        player.Press(back);
        EXPECT_EQ(Popup("QuitPopup"), nullptr);
    }
    player.Press(SDLK_ESCAPE);
    player.Press(SDLK_RETURN);  // the default answer is to stay
    EXPECT_EQ(Popup("QuitPopup"), nullptr);
    EXPECT_FALSE(game.runtime().quitRequested());

    // A popup closes.
    TapOn(game, Window()->ButtonSettings1);
    ASSERT_NE(Popup("SettingsPopup"), nullptr);
    player.Press(SDLK_ESCAPE);
    EXPECT_EQ(Popup("SettingsPopup"), nullptr);
    EXPECT_EQ(Popup("QuitPopup"), nullptr);

    // Mid-run back pauses, and back again resumes.
    player.Press(SDLK_RETURN);
    game.Seconds(0.5);
    ASSERT_TRUE(Controller()->IsPlaying());
    player.Press(SDLK_AC_BACK);
    ASSERT_NE(Popup("GamePausePopup"), nullptr);
    EXPECT_EQ(Engine::Time::timeScale(), 0.f);
    player.Press(SDLK_AC_BACK);
    EXPECT_EQ(Popup("GamePausePopup"), nullptr);
    EXPECT_EQ(Engine::Time::timeScale(), 1.f);
    EXPECT_TRUE(Controller()->IsPlaying());

    // The revive countdown does not close on back.
    Controller()->Fail();
    game.Seconds(2.0);
    ASSERT_NE(Popup("RevivePopup"), nullptr);
    player.Press(SDLK_ESCAPE);
    game.Frames(2);
    EXPECT_NE(Popup("RevivePopup"), nullptr);
}

TEST(PlayerControlsScenario, BackFromAnotherWindowWaitsForItsLoadThenGoesHome) {
    GameHarness game;
    Player player(game);
    SettleBoot(game);
    TapOn(game, Window()->ButtonRole);
    // Pressed while the heroes' window is still loading behind the mask: nothing.
    player.Press(SDLK_ESCAPE);
    EXPECT_EQ(Popup("QuitPopup"), nullptr);
    game.Seconds(0.5);
    ASSERT_NE(UIManager::instance()->windowInstance(), nullptr);
    ASSERT_EQ(Window(), nullptr) << "the heroes' window replaced the home screen";
    player.Press(SDLK_ESCAPE);
    game.Seconds(0.5);
    EXPECT_NE(Window(), nullptr);
    EXPECT_EQ(Popup("QuitPopup"), nullptr);
    // And from home, "Quit" quits.
    player.Press(SDLK_ESCAPE);
    Engine::GameObject* quit = Popup("QuitPopup");
    ASSERT_NE(quit, nullptr);
    TapOn(game, quit->GetComponent<QuitPopup>()->ButtonYes);
    EXPECT_TRUE(game.runtime().quitRequested());
}

TEST(PlayerControlsScenario, KeysSteerTheHeroInsideTheRegion) {
    GameHarness game;
    Player player(game);
    SettleBoot(game);
    // Steering keys before the run move nothing; Space starts it.
    const float before = HeroX();
    player.KeyDown(SDLK_RIGHT);
    game.Seconds(0.3);
    player.KeyUp(SDLK_RIGHT);
    EXPECT_FLOAT_EQ(HeroX(), before);
    player.Press(SDLK_SPACE);
    game.Seconds(0.5);
    ASSERT_TRUE(Controller()->IsPlaying());

    struct Case {
        SDL_Keycode key;
        float side;  // +1 right, -1 left
    };
    for (const Case c :
         {Case{SDLK_RIGHT, 1.f}, Case{SDLK_a, -1.f}, Case{SDLK_d, 1.f}, Case{SDLK_LEFT, -1.f}}) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        const float from = HeroX() - RegionX();
        player.KeyDown(c.key);
        game.Seconds(0.1);
        const float moved = (HeroX() - RegionX() - from) * c.side;
        EXPECT_GT(moved, 0.2f);
        // Held on, the hero stops on the region's side line.
        game.Seconds(2.0);
        player.KeyUp(c.key);
        game.Frames(1);
        EXPECT_NEAR(HeroX() - RegionX(), 3.5f * c.side, 1e-3f);
    }

    // Paused, the keys move nothing.
    player.Press(SDLK_ESCAPE);
    const float paused = HeroX();
    player.KeyDown(SDLK_LEFT);
    game.Seconds(0.5);
    player.KeyUp(SDLK_LEFT);
    EXPECT_FLOAT_EQ(HeroX(), paused);
}

TEST(PlayerControlsScenario, AGamepadStartsSteersAndGoesBack) {
    GameHarness game;
    Player player(game);
    SettleBoot(game);
    player.Pad(SDL_CONTROLLER_BUTTON_A);
    game.Seconds(0.5);
    ASSERT_TRUE(Controller()->IsPlaying());

    // Inside the dead zone nothing moves; tilted, the hero goes that way.
    const float from = HeroX();
    player.Stick(SDL_CONTROLLER_AXIS_LEFTX, 6000);
    game.Seconds(0.3);
    EXPECT_FLOAT_EQ(HeroX(), from);
    player.Stick(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    game.Seconds(0.2);
    EXPECT_LT(HeroX(), from - 0.2f);
    player.Stick(SDL_CONTROLLER_AXIS_LEFTX, 0);

    player.Pad(SDL_CONTROLLER_BUTTON_B);
    Engine::GameObject* pause = Popup("GamePausePopup");
    ASSERT_NE(pause, nullptr);
    // A presses the popup's default button: resume.
    player.Pad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(Popup("GamePausePopup"), nullptr);
    EXPECT_EQ(Engine::Time::timeScale(), 1.f);
}

}  // namespace
