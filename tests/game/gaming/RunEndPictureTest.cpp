// The win and the lose popup drawn for real on Mesa through SDL's offscreen video driver, over
// the booted game at the end of a run; the pictures are kept under artifacts/ to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "Quorvel.UIManager/UIManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/SimulatedAdvertService.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSubsystem.h"
#include "engine/ui/RectTransform.h"
#include "game/configs/GameConsts.h"
#include "game/gaming/GameController.h"
#include "game/ui/RewardUIData.h"
#include "tests/engine/render/RenderScenes.h"
#include "tests/game/gaming/RunEndFixture.h"
#include "tests/support/GameHarness.h"

namespace {

using Engine::Color32;
using Quorvel::Common::UIManager;
using Quorvel::Tobrivanto::GameConsts;
using Quorvel::Tobrivanto::Gaming::eGameState;
using Quorvel::Tobrivanto::Gaming::GameController;

class RunEndPictureTest : public ::testing::Test {
protected:
    RunEndPictureTest() {
        EXPECT_TRUE(game.booted());
        game.Seconds(0.5);
        controller = GameController::instance();
        controller->SetGate(1);
        game.Frames(1);
    }

    Engine::RectTransform* Rect(const std::string& popup, const std::string& path) const {
        for (const auto* p : UIManager::instance()->popups()) {
            if (p->name == popup && p->instanceObject() != nullptr) {
                Engine::Transform* t = p->instanceObject()->transform()->Find(path);
                return t ? dynamic_cast<Engine::RectTransform*>(t) : nullptr;
            }
        }
        return nullptr;
    }
    /// The screen rectangle of a popup's part: x0, y0, x1, y1 in pixels from the bottom left.
    std::array<int, 4> Box(const std::string& popup, const std::string& path) const {
        Engine::RectTransform* rect = Rect(popup, path);
        EXPECT_NE(rect, nullptr) << popup << "/" << path;
        if (rect == nullptr) {
            return {0, 0, 0, 0};
        }
        Engine::Vector3 c[4];
        rect->GetWorldCorners(c);
        // A model root may be turned about y so the hero faces the camera.
        return {int(std::min(c[0].x, c[2].x)), int(std::min(c[0].y, c[2].y)),
                int(std::max(c[0].x, c[2].x)), int(std::max(c[0].y, c[2].y))};
    }
    /// Where a popup's hero model stands: on the middle of its model root, about 1.75 × 150
    /// pixels tall.
    std::array<int, 4> HeroBox(const std::string& popup) const {
        const auto root = Box(popup, "ModelRoot");
        const int feet = (root[1] + root[3]) / 2;
        return {root[0], feet, root[2], feet + 270};
    }
    /// Where the hero on the track stands on screen: about 1.8 m tall and 0.9 m wide.
    std::array<int, 4> TrackHeroBox() const {
        const Engine::Camera* camera = Engine::Camera::main();
        EXPECT_NE(camera, nullptr);
        if (camera == nullptr) {
            return {0, 0, 0, 0};
        }
        const Engine::Vector3 feet = controller->RolePosition();
        const Engine::Vector3 a =
            camera->WorldToScreenPoint(feet + Engine::Vector3(-0.45f, 0.f, 0.f));
        const Engine::Vector3 b =
            camera->WorldToScreenPoint(feet + Engine::Vector3(0.45f, 1.8f, 0.f));
        return {int(std::min(a.x, b.x)), int(std::min(a.y, b.y)), int(std::max(a.x, b.x)),
                int(std::max(a.y, b.y))};
    }
    Engine::Image Shoot(const std::string& file) {
        std::string error;
        EXPECT_TRUE(game.Screenshot(RenderTests::ArtifactPath(file), error)) << error;
        Engine::Image image;
        EXPECT_TRUE(game.runtime().GetSubsystem<Engine::RenderSubsystem>()->ReadPixels(image));
        return image;
    }
    /// Pixels inside `box` that `is` picks.
    static int Count(const Engine::Image& image, std::array<int, 4> box, bool (*is)(Color32)) {
        int n = 0;
        for (int y = std::max(box[1], 0); y < std::min(box[3], image.height); ++y) {
            for (int x = std::max(box[0], 0); x < std::min(box[2], image.width); ++x) {
                n += is(image.PixelFromBottom(x, y));
            }
        }
        return n;
    }
    void TouchToStart() { game.Tap({game.screenSize().x / 2.f, game.screenSize().y / 4.f}); }
    void Place(const std::string& path, const Engine::Vector3& at) {
        auto prefab = Engine::Resources::Load<Engine::Prefab>(path);
        ASSERT_TRUE(prefab) << path;
        controller->AddSceneItem(Engine::Instantiate(*prefab, at, Engine::kIdentityRotation));
    }

    // Must stay above `game`: members are built in this order and destroyed in reverse, so the old
    // process state is dropped before the game boots and cleaned up after it is gone.
    RunEndTests::FreshProcess fresh;
    TestSupport::GameHarness game{{.drawn = true}};
    GameController* controller = nullptr;
};

bool Green(Color32 c) {
    return c.g > 150 && c.r < 110 && c.b < 140;
}
// Green separates this from Reddish: above 150 here, below 150 there, so no pixel counts as both.
bool Gold(Color32 c) {
    return c.r > 200 && c.g > 150 && c.b < 110;
}
bool Reddish(Color32 c) {
    return c.r > 200 && c.g < 150 && c.b < 130;
}
// The player's first hero wears royal blue.
bool HeroBlue(Color32 c) {
    // Blue has to stand out from red, which keeps white and grey out: for 255, 255, 255 the test
    // 255 > 305 fails.
    return c.b > 120 && c.b > c.r + 50;
}

TEST_F(RunEndPictureTest, TheWinPopupShowsTheCountsTheDancingHeroAndTheThreefoldOffer) {
    Place("Piles/goal", {0.f, 0.f, 4.f});
    TouchToStart();
    controller->PickItem(GameConsts::CASH_GOLD_ID, 35, true);
    // Long enough for the hero to reach the goal and for the win popup to open and settle before
    // the picture.
    game.Seconds(2.0 + 3.0 + 1.6);
    ASSERT_EQ(controller->GameState(), eGameState::Finished);
    const Engine::Image image = Shoot("win-popup.png");
    ASSERT_GT(image.width, 0);
    const auto x3 = Box("WinPopup", "Button3X");
    // A strip 20 pixels wide just inside the left edge, kept 40 away from the top and bottom,
    // measures the button's own colour and not its label.
    EXPECT_GT(Count(image, {x3[0] + 8, x3[1] + 40, x3[0] + 28, x3[3] - 40}, Green), 200)
        << "the threefold button";
    EXPECT_GT(Count(image, Box("WinPopup", "Title"), Gold), 500) << "the title";
    EXPECT_GT(Count(image, Box("WinPopup", "Counts/GoldCenter/GoldCount"), Gold), 100)
        << "the gold count";
    EXPECT_GT(Count(image, HeroBox("WinPopup"), HeroBlue), 400) << "the hero";
}

TEST_F(RunEndPictureTest, TheLosePopupShowsTheFallenHeroAndTheWayOn) {
    Place("Stage/Blocks/block", {0.f, 0.5f, 1.1f});
    TouchToStart();
    game.Seconds(0.5);
    // The block has stopped the run, but a revive is still on offer, so the run is not lost yet.
    ASSERT_EQ(controller->GameState(), eGameState::PendingFailed);
    // Skipping the revive shows an interstitial over everything; it is closed first.
    game.Seconds(2.1);
    // Read after the wait above, since Box needs the revive popup to be open.
    const auto no = Box("RevivePopup", "ButtonNo");
    game.Tap({float(no[0] + no[2]) / 2.f, float(no[1] + no[3]) / 2.f});
    auto& adverts =
        dynamic_cast<Engine::SimulatedAdvertService&>(Engine::PlatformServices::Adverts());
    game.Seconds(adverts.SecondsLeft() + 0.1);
    ASSERT_TRUE(adverts.PressClose());
    // Gives the lose popup time to appear once the advert is closed.
    game.Seconds(1.2);
    ASSERT_EQ(controller->GameState(), eGameState::Failed);
    const Engine::Image image = Shoot("lose-popup.png");
    ASSERT_GT(image.width, 0);
    const auto ok = Box("LosePopup", "ButtonContinue");
    EXPECT_GT(Count(image, {ok[0] + 8, ok[1] + 30, ok[0] + 40, ok[3] - 30}, Green), 400)
        << "the continue button";
    EXPECT_GT(Count(image, Box("LosePopup", "Title"), Reddish), 500) << "the title";
    EXPECT_GT(Count(image, HeroBox("LosePopup"), HeroBlue), 400) << "the hero";
}

// The revive offer keeps its way out inside its own panel, not over the dimmed bar below.
TEST_F(RunEndPictureTest, TheRevivePopupShowsNoThanksInsideItsPanel) {
    Place("Stage/Blocks/block", {0.f, 0.5f, 1.1f});
    TouchToStart();
    game.Seconds(0.5);
    ASSERT_EQ(controller->GameState(), eGameState::PendingFailed);
    game.Seconds(2.1);
    const Engine::Image image = Shoot("revive-popup.png");
    ASSERT_GT(image.width, 0);
    const auto panel = Box("RevivePopup", "Panel");
    const auto no = Box("RevivePopup", "ButtonNo");
    const auto revive = Box("RevivePopup", "Panel/ButtonRevive");
    EXPECT_GE(no[0], panel[0]);
    EXPECT_LE(no[2], panel[2]);
    EXPECT_GE(no[1], panel[1] + 12) << "a margin below it";
    EXPECT_LE(no[3], revive[1]) << "below the revive button";
    // Its slate face is drawn there, and the panel's edge lies below it.
    const auto slate = [](Color32 c) { return c.b > 110 && c.b < 175 && c.r > 60 && c.r < 110; };
    EXPECT_GT(Count(image, {no[0] + 10, no[1] + 8, no[0] + 40, no[3] - 8}, +slate), 600);
}

// From the popup's angle the coin shows a shaded, rimmed face and the diamond the facets of
// a cut stone in several shades, not a flat disc and a plain square.
TEST_F(RunEndPictureTest, TheRewardPopupsCoinAndDiamondReadAsSuch) {
    struct Case {
        int32_t item;
        const char* file;
        bool (*light)(Color32);
        bool (*deep)(Color32);
    };
    const Case cases[] = {
        {GameConsts::CASH_GOLD_ID, "reward-coin.png",
         [](Color32 c) { return c.r > 225 && c.g > 165 && c.b < 120; },
         [](Color32 c) { return c.r > 120 && c.g > 60 && c.g < 150 && c.b < 60; }},
        {GameConsts::CASH_DIAMOND_ID, "reward-diamond.png",
         [](Color32 c) { return c.b > 200 && c.g > 200 && c.r > 150; },
         [](Color32 c) { return c.b > 120 && c.r < 90 && c.g < c.b - 30; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Quorvel::Tobrivanto::RewardUIData data;
        data.type = Quorvel::Tobrivanto::eRewardType::Item;
        data.id = c.item;
        data.amount = 50;
        UIManager::instance()->ShowPopup("RewardPopup", data);
        game.Seconds(0.8);
        const Engine::Image image = Shoot(c.file);
        ASSERT_GT(image.width, 0);
        const auto root = Box("RewardPopup", "ModelRootWithAmount");
        const int cx = (root[0] + root[2]) / 2, cy = (root[1] + root[3]) / 2;
        const std::array<int, 4> around{cx - 160, cy - 160, cx + 160, cy + 160};
        const int light = Count(image, around, c.light), deep = Count(image, around, c.deep);
        EXPECT_GT(light, 1500);
        EXPECT_GT(deep, 1500);
        UIManager::instance()->ClosePopup("RewardPopup");
        game.Seconds(0.2);
    }
}

TEST_F(RunEndPictureTest, TheRewardPopupShowsTheItemsModel) {
    Quorvel::Tobrivanto::RewardUIData data;
    data.type = Quorvel::Tobrivanto::eRewardType::Item;
    data.id = 10002;  // a heart
    data.amount = 3;
    UIManager::instance()->ShowPopup("RewardPopup", data);
    game.Seconds(0.8);
    const Engine::Image image = Shoot("reward-popup.png");
    ASSERT_GT(image.width, 0);
    const auto root = Box("RewardPopup", "ModelRootWithAmount");
    const int cx = (root[0] + root[2]) / 2, cy = (root[1] + root[3]) / 2;
    EXPECT_GT(Count(image, {cx - 150, cy - 150, cx + 150, cy + 150}, Reddish), 3000) << "the heart";
    // The hero on the track is not drawn under the popup's own model.
    const auto hero = TrackHeroBox();
    EXPECT_GT((hero[2] - hero[0]) * (hero[3] - hero[1]), 2000) << "the hero stands in view";
    EXPECT_LT(Count(image, hero, HeroBlue), 20) << "the track hero";
    // Once the popup is gone the hero is back.
    UIManager::instance()->ClosePopup("RewardPopup");
    game.Seconds(0.3);
    EXPECT_GT(Count(Shoot("reward-popup-closed.png"), hero, HeroBlue), 400) << "the hero, back";
}

}  // namespace
