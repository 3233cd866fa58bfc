// Graphics quality and the colour-blind palette in the booted game: each level picked in the
// settings applies at once (the 3D pass's size, the view distance, shadows, particles and
// trails), the first frames choose the default, and the palette recolours what carries
// meaning; both pictured beside their default on llvmpipe.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "Quorvel.UIManager/Switcher.h"
#include "engine/anim/EffectBudget.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/TrailRenderer.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIImage.h"
#include "game/settings/ColorBlindPalette.h"
#include "game/settings/PlayerSettings.h"
#include "game/settings/QualityProbe.h"
#include "game/ui/SettingsPopup.h"
#include "tests/game/ui/MainWindowFixture.h"
#include "tests/support/GamePictures.h"

using namespace MainWindowTests;
using namespace Quorvel::Tobrivanto;
using TestSupport::Artifact;
using TestSupport::Drawn;
using TestSupport::GameHarness;
using TestSupport::Picture;

namespace {

int TrailPoints() {
    int n = 0;
    for (const Engine::TrailRenderer* t : Engine::TrailRenderer::All()) {
        n += t->positionCount();
    }
    return n;
}

TEST(QualityProbe, TheFirstFramesMeanChoosesTheLevel) {
    struct Case {
        double warmUpMs, frameMs;
        GraphicsQuality level;
    };
    for (const Case c :
         {Case{500.0, 10.0, GraphicsQuality::High}, Case{5.0, 16.7, GraphicsQuality::High},
          Case{5.0, 22.0, GraphicsQuality::Medium}, Case{5.0, 40.0, GraphicsQuality::Low}}) {
        QualityProbe probe;
        int chosenAt = -1;
        for (int i = 0; i < 200; ++i) {
            const double ms = i < QualityProbe::kSkip ? c.warmUpMs : c.frameMs;
            if (probe.Add(ms)) {
                EXPECT_EQ(chosenAt, -1);
                chosenAt = i;
            }
        }
        EXPECT_EQ(chosenAt, QualityProbe::kSkip + QualityProbe::kSamples - 1);
        ASSERT_TRUE(probe.chosen());
        EXPECT_EQ(*probe.chosen(), c.level) << c.frameMs;
    }
}

TEST(QualityScenario, EachLevelPickedAppliesAtOnceAndTheMeasuredDefaultGivesWayToIt) {
    GameHarness game;
    game.Seconds(1.0);
    // Headless, nothing is measured: the full picture.
    EXPECT_EQ(PlayerSettings::Quality(), GraphicsQuality::High);
    // A slow machine's first frames choose Low until the player picks.
    PlayerSettings::SetMeasuredQuality(GraphicsQuality::Low);
    EXPECT_EQ(Engine::Camera::renderScale(), 0.5f);
    EXPECT_FALSE(PlayerSettings::QualityPicked());

    SettingsPopup* settings = OpenGamePage(game);
    ASSERT_NE(settings, nullptr);
    struct Case {
        Engine::Button* button;
        float scale, distance;
        bool shadows;
        float particles, trails;
    };
    const float all = std::numeric_limits<float>::infinity();
    for (const Case c : {Case{settings->QualityHigh.Get(), 1.f, all, true, 1.f, 1.f},
                         Case{settings->QualityMedium.Get(), 0.75f, 250.f, true, 0.6f, 0.6f},
                         Case{settings->QualityLow.Get(), 0.5f, 150.f, false, 0.3f, 0.f}}) {
        TapOn(game, Engine::Ref<Engine::Button>(c.button));
        EXPECT_TRUE(PlayerSettings::QualityPicked());
        EXPECT_EQ(Engine::Camera::renderScale(), c.scale);
        EXPECT_EQ(Engine::Camera::viewDistanceLimit(), c.distance);
        EXPECT_EQ(Engine::BlobShadow::drawn(), c.shadows);
        EXPECT_EQ(Engine::EffectBudget::particleShare(), c.particles);
        EXPECT_EQ(Engine::EffectBudget::trailShare(), c.trails);
    }
    // The measurement no longer moves the player's pick.
    PlayerSettings::SetMeasuredQuality(GraphicsQuality::High);
    EXPECT_EQ(PlayerSettings::Quality(), GraphicsQuality::Low);
    TapOn(game, settings->ButtonClose);

    // Running at Low: the hero's trails lay nothing, a burst gives fewer particles.
    TapGameView(game);
    game.Seconds(1.0);
    ASSERT_TRUE(Controller()->IsPlaying());
    EXPECT_EQ(TrailPoints(), 0);
    auto burst = [&] {
        Engine::GameObject* go = Engine::Instantiate(
            *Engine::Resources::Load<Engine::Prefab>("Effect/buff_pick")->root(), nullptr);
        game.Frames(3);
        int n = 0;
        for (const Engine::ParticleSystem* ps : Engine::ParticleSystem::All()) {
            n +=
                ps->gameObject()->transform()->IsChildOf(go->transform()) ? ps->particleCount() : 0;
        }
        Engine::Destroy(go);
        game.Frames(1);
        return n;
    };
    const int low = burst();
    PlayerSettings::SetQuality(GraphicsQuality::High);
    game.Seconds(0.5);
    EXPECT_GT(TrailPoints(), 0);
    const int high = burst();
    ASSERT_GT(high, 4);
    EXPECT_NEAR(double(low) / double(high), 0.3, 0.15);
}

TEST(PaletteScenario, TheColourBlindSwitchRecoloursWhatCarriesMeaningAndBack) {
    GameHarness game;
    game.Seconds(1.0);
    const auto cyan = Engine::Resources::Load<Engine::Material>("Materials/stage_cyan");
    const auto violet = Engine::Resources::Load<Engine::Material>("Materials/stage_violet");
    const Engine::Color ownCyan = cyan->GetColor("_Color");
    const Engine::Color ownViolet = violet->GetColor("_Color");
    Engine::UIImage* dot = Window()->RedDotQuest.Get();
    ASSERT_TRUE(Shown(dot));
    const auto ownDot = dot->sprite();

    SettingsPopup* settings = OpenGamePage(game);
    ASSERT_NE(settings, nullptr);
    TapOn(game, settings->ColorBlindSwitcher);
    ASSERT_TRUE(PlayerSettings::ColorBlind());
    // Shots and body buffs apart on the blue-yellow axis, the one a red-green blind eye
    // keeps (their own cyan and violet are not).
    const Engine::Color c = cyan->GetColor("_Color"), v = violet->GetColor("_Color");
    auto blueYellow = [](const Engine::Color& k) { return k.b - (k.r + k.g) * 0.5f; };
    EXPECT_LT(std::abs(blueYellow(ownCyan) - blueYellow(ownViolet)), 0.1f);
    EXPECT_GT(std::abs(blueYellow(c) - blueYellow(v)), 0.5f);
    EXPECT_NE(dot->sprite(), ownDot) << "the red dot is a star";
    EXPECT_EQ(ColorBlindPalette::TileColor({0.3f, 0.85f, 0.45f, 1.f}, true),
              Engine::Color(0.f, 0.62f, 0.45f, 1.f));

    TapOn(game, settings->ColorBlindSwitcher);
    EXPECT_EQ(cyan->GetColor("_Color"), ownCyan);
    EXPECT_EQ(violet->GetColor("_Color"), ownViolet);
    EXPECT_EQ(dot->sprite(), ownDot);
}

// --- pictures ---------------------------------------------------------------------------------

// Two frames side by side in one picture, the first on the left.
void SideBySide(const Engine::Image& left, const Engine::Image& right, const std::string& name) {
    ASSERT_EQ(left.height, right.height);
    Engine::Image both(left.width + right.width, left.height);
    for (int y = 0; y < left.height; ++y) {
        std::copy_n(&left.rgba[size_t(y) * size_t(left.width) * 4], size_t(left.width) * 4,
                    &both.rgba[size_t(y) * size_t(both.width) * 4]);
        std::copy_n(&right.rgba[size_t(y) * size_t(right.width) * 4], size_t(right.width) * 4,
                    &both.rgba[(size_t(y) * size_t(both.width) + size_t(left.width)) * 4]);
    }
    const auto png = Engine::EncodePng(both);
    ASSERT_TRUE(png.has_value());
    std::ofstream out(Artifact(name), std::ios::binary);
    out.write(png->data(), std::streamsize(png->size()));
}

// How far two frames are apart, as the mean of every channel's difference (0..255).
double MeanDifference(const Engine::Image& a, const Engine::Image& b) {
    double sum = 0.0;
    for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i) {
        sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
    }
    return sum / double(std::max<size_t>(a.rgba.size(), 1));
}

// The same moment of the same run, at a quality or with a palette picked before it starts.
Engine::Image RunFrame(const std::string& name, GraphicsQuality quality, bool colorBlind) {
    GameHarness game(Drawn());
    game.Seconds(1.0);
    PlayerSettings::SetQuality(quality);
    PlayerSettings::SetColorBlind(colorBlind);
    TapGameView(game);
    game.Seconds(2.5);
    return Picture(game, name);
}

TEST(QualityPictures, ALowFrameBesideAHighOne) {
    const Engine::Image low = RunFrame("quality-low.png", GraphicsQuality::Low, false);
    const Engine::Image high = RunFrame("quality-high.png", GraphicsQuality::High, false);
    SideBySide(low, high, "quality-low-high.png");
    // The low frame is the same scene, drawn coarser and with less in it.
    const double apart = MeanDifference(low, high);
    EXPECT_GT(apart, 1.0);
    EXPECT_LT(apart, 40.0);
}

// The run held still with a row of what the palette recolours in front of the hero: a shot
// buff, a body buff, a coin, a creature and a tile.
Engine::Image PaletteFrame(const std::string& name, bool colorBlind) {
    GameHarness game(Drawn());
    game.Seconds(1.0);
    PlayerSettings::SetColorBlind(colorBlind);
    TapGameView(game);
    game.Seconds(1.0);
    Engine::Time::SetTimeScale(0.f);
    const Engine::Vector3 at = Controller()->RolePosition();
    const std::pair<const char*, float> row[] = {{"Stage/Pickups/buff_fast_shot", -2.4f},
                                                 {"Stage/Pickups/buff_giant", -0.8f},
                                                 {"Stage/Pickups/coin", 0.8f},
                                                 {"Stage/Creatures/imp", 2.4f}};
    for (const auto& [path, x] : row) {
        auto prefab = Engine::Resources::Load<Engine::Prefab>(path);
        EXPECT_TRUE(prefab) << path;
        if (prefab) {
            Engine::GameObject* go = Engine::Instantiate(*prefab->root(), nullptr);
            go->transform()->SetPosition(at + Engine::Vector3(x, 0.f, 7.f));
        }
    }
    game.Frames(3);
    return Picture(game, name);
}

TEST(QualityPictures, TheColourBlindPaletteBesideTheDefault) {
    const Engine::Image own = PaletteFrame("palette-default.png", false);
    const Engine::Image safe = PaletteFrame("palette-colour-blind.png", true);
    SideBySide(own, safe, "palette-default-colour-blind.png");
    EXPECT_GT(MeanDifference(own, safe), 0.05);
}

}  // namespace
