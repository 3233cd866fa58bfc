// The unlock popup in the booted game: the model it places, and how it turns under a finger
// and by itself, on the virtual clock.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Quorvel.UIManager/TouchEventTrigger.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "game/configs/GameLayers.h"
#include "game/data/BoundsUtil.h"
#include "game/ui/UnlockPopup.h"
#include "tests/game/ui/MainWindowFixture.h"

using namespace MainWindowTests;
using namespace Quorvel::Tobrivanto;
using Engine::Log;
using Engine::LogLevel;
using TestSupport::GameHarness;

namespace {

// Opens the unlock popup in a booted game and follows its model through three phases: growing into
// place, turning under a finger, and settling into the idle spin. The fixture boots one game per
// test, Open shows the popup, and YawOver measures the turn actually seen on ModelRoot, as a check
// beside the speed the popup reports. Time passes only through the harness, so measuring a turn
// also moves the scene on, and the order of waits and measurements is part of each test.
constexpr const char* kHero = "character/hero_bolt";

class UnlockPopupTest : public ::testing::Test {
protected:
    UnlockPopup* Open(const std::string& path) {
        game.Seconds(1.0);
        UIManager::instance()->ShowPopup("UnlockPopup", path);
        // Just enough frames for the popup and its model to exist. The model is still at scale 0
        // then, which the first test relies on.
        game.Frames(2);
        Engine::GameObject* popup = Popup("UnlockPopup");
        return popup ? popup->GetComponent<UnlockPopup>() : nullptr;
    }

    // Degrees the root turns about the world's vertical over `seconds`, read from its forward
    // axis (the model stays upright while it spins idly).
    float YawOver(UnlockPopup& popup, double seconds) {
        float total = 0.f;
        Engine::Vector3 before = popup.ModelRoot->forward();
        // The harness runs at 60 frames a second, so 1.0 gives 60 frames and 0.25 gives 15.
        const int frames = int(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) {
            game.Frames(1);
            const Engine::Vector3 after = popup.ModelRoot->forward();
            // With x before z the angle is 0 along +z and grows towards +x, which is a positive
            // turn about y.
            const float a = std::atan2(before.x, before.z);
            const float b = std::atan2(after.x, after.z);
            float d = glm::degrees(b - a);
            // Undoes the jump at half a turn: from 179 to -179 the raw difference is -358, which
            // becomes 2. Summing frame by frame lets the total pass 360, but a single frame must
            // turn less than 180 degrees.
            d = d > 180.f ? d - 360.f : (d < -180.f ? d + 360.f : d);
            total += d;
            before = after;
        }
        return total;
    }

    // The drag is aimed at the background, not at the model.
    Engine::Vector2 BackgroundCentre(UnlockPopup& popup) { return Centre(*popup.Background.Get()); }

    GameHarness game;
};

TEST_F(UnlockPopupTest, ThePlacedModelGrowsCentredOnTheUILayerAndStaysPut) {
    UnlockPopup* popup = Open(kHero);
    ASSERT_NE(popup, nullptr);
    Engine::GameObject* model = popup->Model();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->transform()->parent(), popup->ModelRoot.Get());
    EXPECT_EQ(model->transform()->localScale().x, 0.f);

    game.Seconds(1.0);
    const Engine::Vector3 scale = model->transform()->localScale();
    EXPECT_GT(scale.x, 1.f);
    EXPECT_FLOAT_EQ(scale.y, scale.x);
    EXPECT_FLOAT_EQ(scale.z, scale.x);

    std::vector<Engine::Transform*> parts;
    model->GetComponentsInChildren(true, parts);
    for (Engine::Transform* part : parts) {
        EXPECT_EQ(part->gameObject()->layer(), GameLayers::UI) << part->gameObject()->name();
    }
    std::vector<Engine::Rigidbody*> bodies;
    model->GetComponentsInChildren(true, bodies);
    for (Engine::Rigidbody* body : bodies) {
        EXPECT_TRUE(body->isKinematic());
    }

    // About 180 reference pixels across, its box centred on the root (the model animates, so
    // the template's box is the measure).
    const auto prefab = Engine::Resources::Load<Engine::Prefab>(kHero);
    const Engine::Bounds bounds = BoundsUtil::GetBounds(prefab->root());
    const Engine::Vector3 size = bounds.size();
    const float m = std::max({size.x, size.y, size.z});
    // The size on screen grows with the square root of the model's largest side m: 180 for m = 2,
    // 360 for m = 8. The limits of 120 and 240 below therefore hold for m between about 0.89 and
    // 3.56.
    EXPECT_NEAR(m * scale.x, 180.f * std::sqrt(m / 2.f), 0.5f);
    EXPECT_GT(m * scale.x, 120.f);
    EXPECT_LT(m * scale.x, 240.f);
    // The template's box centre, scaled like the model, plus the model's own position must cancel
    // out. A centre 1 unit above the template's root at scale 90 needs a local y of -90.
    const Engine::Vector3 centre =
        model->transform()->localPosition() +
        (bounds.center - prefab->root()->transform()->position()) * scale.x;
    EXPECT_LT(glm::length(centre), 0.5f);
    const Engine::Vector3 at = model->transform()->localPosition();
    game.Seconds(2.0);
    EXPECT_LT(glm::length(model->transform()->localPosition() - at), 1e-3f);

    TapOn(game, popup->ButtonOK);
    EXPECT_EQ(Popup("UnlockPopup"), nullptr);
}

TEST_F(UnlockPopupTest, LeftAloneItEasesIntoTheIdleSpin) {
    UnlockPopup* popup = Open(kHero);
    ASSERT_NE(popup, nullptr);
    game.Seconds(8.0);
    EXPECT_NEAR(popup->RotateSpeed().y, UnlockPopup::IDLE_SPIN, 0.1f);
    // Turning by IDLE_SPIN in one second also shows that the constant and RotateSpeed are in
    // degrees per second.
    EXPECT_NEAR(YawOver(*popup, 1.0), UnlockPopup::IDLE_SPIN, 0.5f);
    EXPECT_EQ(popup->Touching(), 0);
}

TEST_F(UnlockPopupTest, AFlickKeepsItSpinningAndSlowsTowardsTheIdleSpin) {
    UnlockPopup* popup = Open(kHero);
    ASSERT_NE(popup, nullptr);
    game.Seconds(1.0);
    const Engine::Vector2 c = BackgroundCentre(*popup);
    const float w = game.screenSize().x;

    // A quick drag to the left across the screen turns it the positive way about y.
    game.PointerDown(c);
    // The press gets a frame of its own, so the popup registers the touch before the pointer
    // moves.
    game.Frames(1);
    EXPECT_EQ(popup->Touching(), 2);
    for (int i = 1; i <= 3; ++i) {
        // Three steps of 15% of the screen width each. From the centre they end 45% to the left,
        // still on the screen.
        game.PointerMove(c - Engine::Vector2(w * 0.45f * float(i) / 3.f, 0.f));
        game.Frames(1);
    }
    game.PointerUp(c - Engine::Vector2(w * 0.45f, 0.f));
    game.Frames(1);
    // Touching is 2 while the finger is down, at least 1 just after the release while the model
    // coasts, and 0 once the turn has run out.
    EXPECT_GE(popup->Touching(), 1);
    // It coasts far faster than the idle spin, then runs out, never stopping or turning back,
    // and ends in the idle spin.
    EXPECT_GT(YawOver(*popup, 0.25), 2.f * UnlockPopup::IDLE_SPIN * 0.25f);
    // Each pass runs another quarter second, six seconds in all. Checking every piece catches a
    // short stop or a turn backwards that one total would hide.
    for (int i = 0; i < 24; ++i) {
        EXPECT_GT(YawOver(*popup, 0.25), 0.f) << i;
    }
    EXPECT_EQ(popup->Touching(), 0) << "the turn never ran out";
    game.Seconds(6.0);
    EXPECT_NEAR(popup->RotateSpeed().y, UnlockPopup::IDLE_SPIN, 0.1f);
}

TEST_F(UnlockPopupTest, UpsideDownItRightsItselfThenSpins) {
    UnlockPopup* popup = Open(kHero);
    ASSERT_NE(popup, nullptr);
    game.Seconds(1.0);
    // Half a turn about the right axis points the model's up axis straight down, the furthest it
    // can be from upright.
    popup->ModelRoot->SetRotation(Engine::AngleAxis(180.f, Engine::Vectors::right));
    game.Frames(1);
    EXPECT_LT(glm::dot(popup->ModelRoot->up(), Engine::Vectors::up), -0.99f);

    float best = -1.f;
    // Allows 20 seconds of frames but stops as soon as the up axis is within about 26 degrees of
    // vertical, which is where the dot product reaches 0.9.
    for (int i = 0; i < 20 * 60 && best < 0.9f; ++i) {
        game.Frames(1);
        best = std::max(best, glm::dot(popup->ModelRoot->up(), Engine::Vectors::up));
    }
    EXPECT_GE(best, 0.9f) << "it never came upright";
    game.Seconds(10.0);
    // Looser than the 0.9 above, about 45 degrees, as the model only has to remain upright while
    // it settles into the spin.
    EXPECT_GT(glm::dot(popup->ModelRoot->up(), Engine::Vectors::up), 0.7f);
    EXPECT_NEAR(popup->RotateSpeed().y, UnlockPopup::IDLE_SPIN, 0.5f);
}

TEST_F(UnlockPopupTest, ABadPathShowsAnEmptyStageThatStillCloses) {
    struct Case {
        std::string path;
        std::string error;
    };
    const Case cases[] = {
        {"", "Invalid parameter !"},
        {"character/no_such_hero", "Fail to load model at 'character/no_such_hero' !"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so an error logged by the previous path cannot satisfy this one's
        // check.
        Log::ClearCaptured();
        UnlockPopup* popup = Open(c.path);
        ASSERT_NE(popup, nullptr) << c.path;
        EXPECT_EQ(popup->Model(), nullptr) << c.path;
        EXPECT_EQ(popup->ModelRoot->childCount(), 0u) << c.path;
        EXPECT_TRUE(Log::CapturedContains(c.error, LogLevel::Error)) << c.path;
        game.Seconds(0.5);
        TapOn(game, popup->ButtonOK);
        EXPECT_EQ(Popup("UnlockPopup"), nullptr) << c.path;
    }
}

}  // namespace
