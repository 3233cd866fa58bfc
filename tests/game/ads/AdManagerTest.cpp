// The ad placements over the simulated advert service, with the UI root of scene Main, the
// sound manager playing music and a quest receiver that records what it is told. Frames are
// short (4 ms) where the 0.01 s of the deferred callback is measured.
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Quorvel.SoundAndCamera/Audio3DSettings.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavCodec.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/PlatformSubsystem.h"
#include "engine/platform/SimulatedAdvertService.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Image.h"
#include "engine/ui/Canvas.h"
#include "game/ads/AdComponents.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdvertPopup.h"
#include "game/data/QuestActions.h"
#include "game/data/QuestConst.h"
#include "game/sound/SoundManager.h"
#include "tests/Quorvel.UIManager/UIManagerFixture.h"
#include "tests/engine/render/RenderScenes.h"

using Engine::SimulatedAdvertService;
using Quorvel::Tobrivanto::AdManager;
using Quorvel::Tobrivanto::AdShowSceneType;
using Quorvel::Tobrivanto::AdvertPopup;
using Quorvel::Tobrivanto::QuestActions;
using Quorvel::Tobrivanto::QuestConst;
using Quorvel::Tobrivanto::SoundManager;
using Showing = Engine::SimulatedAdvertService::Showing;

namespace {

/// The quest manager's place: every action reported, as "type:value".
class QuestRecorder final : public Quorvel::Tobrivanto::IQuestActions {
public:
    std::vector<std::string> actions;
    // Three parts in the entry, against two for the other overload, so a comparison with "14:1"
    // also shows which overload was called.
    void QuestChange(int32_t funcType, int64_t value, int32_t param) override {
        actions.push_back(std::to_string(funcType) + ":" + std::to_string(value) + ":" +
                          std::to_string(param));
    }
    void QuestChange(int32_t funcType, int32_t value) override {
        actions.push_back(std::to_string(funcType) + ":" + std::to_string(value));
    }
};

/// What the placement callbacks received, in order.
struct Answers {
    std::vector<bool> got;
    // The callback keeps a pointer to this object, so an Answers has to stay where it is until the
    // last answer is delivered.
    AdManager::AdCallback callback() {
        return AdManager::AdCallback([this](bool r) { got.push_back(r); });
    }
};

/// A screen that asks for an advert with a callback bound to itself.
class AskingScreen final : public Engine::Behaviour {
public:
    int answers = 0;
    void OnAnswer(bool) { ++answers; }
};

// Hands the clip over before returning, so the sound manager has it within the call that asked.
// The folder and name are joined as they are, so the folder must bring its own slash.
void LoadFromResources(const std::string& folder, const std::string& audio,
                       const Quorvel::Common::Sound::AudioLoadedDelegate& onLoaded) {
    onLoaded(Engine::Resources::Load<Engine::AudioClip>(folder + audio));
}
// The clip is held by shared_ptr, which frees it with its last owner, so there is nothing to do
// here.
void ReleaseNothing(const std::shared_ptr<Engine::AudioClip>&) {}

// Sets up the singletons the ads reach for, a world with the UI root, and a simulated advert
// service on which each test starts. Tests call the ad manager, move time on with Seconds or
// Frames, press the advert's close button and then look at the answers, the music and the quest
// log.
class AdManagerTest : public ::testing::Test {
protected:
    // A member with a constructor and destructor of its own, and not part of the fixture's,
    // because of when they run: before the world is built and after it is gone.
    struct Services {
        Services() {
            Engine::PlatformServices::Reset();
            AdManager::ResetInstanceForTests();
            // Preferences live in memory, so nothing a test stores reaches the disk or a later
            // test.
            Engine::PlayerPrefs::Install(Engine::PrefsStore::InMemory());
        }
        ~Services() {
            Engine::PlatformServices::Reset();
            Engine::PlayerPrefs::Install(nullptr);
            // One test stops the time scale; without this the ones after it would run paused.
            Engine::Time::SetTimeScale(1.f);
        }
    };

    AdManagerTest() {
        Quorvel::Common::Sound::RegisterSoundComponents();
        Quorvel::Tobrivanto::RegisterAdComponents();
        Engine::ComponentRegistry::Instance().Register<AskingScreen>("AskingScreen");
        // The services are ticked at each frame start, as in the game.
        world.host.runtime().AddSubsystem(std::make_unique<Engine::PlatformSubsystem>());
        world.host.runtime().AddSubsystem(std::make_unique<Engine::AudioSystem>(Offline()));
        std::vector<float> level(48000 * 4, 0.25f);
        world.assets.Write("Sound/BGM/ad_test.wav",
                           Engine::WavCodec::Encode16(level.data(), level.size(), 1, 48000));
        // The constructor body runs after all members exist, so the recorder can be handed out
        // here; its pointer is withdrawn first thing in the destructor.
        QuestActions::SetReceiver(&quests);
        UseService({});
    }
    ~AdManagerTest() override {
        // While the runtime lives: the sound manager's sources are objects of it.
        QuestActions::SetReceiver(nullptr);
        AdManager::ResetInstanceForTests();
        SoundManager::ResetInstanceForTests();
    }

    static Engine::AudioSystemOptions Offline() {
        Engine::AudioSystemOptions o;
        o.sampleRate = 48000;
        return o;
    }

    /// Installs a simulated service (5 s videos, 3 s interstitials unless told otherwise) and
    /// boots the ads on it, as the boot does; the next frame reports everything loaded.
    void UseService(SimulatedAdvertService::Settings settings) {
        auto owned = std::make_unique<SimulatedAdvertService>(settings);
        // Taken before the move, since the platform services own the object from then on; the
        // pointer is set again whenever a test installs another service.
        service = owned.get();
        Engine::PlatformServices::InstallAdverts(std::move(owned));
        // After the install, so that the manager hooks up to this service; a test that calls
        // UseService again runs it a second time on the same manager.
        AdManager::instance().InitAds();
        Frames(1);
    }

    SoundManager& PlayMusic() {
        auto& sound = SoundManager::instance();
        sound.Init(&LoadFromResources, &ReleaseNothing);
        sound.PlayMusic("ad_test");
        Frames(1);
        return sound;
    }
    // True if any source under the sound root is playing, inactive children included. The callers
    // run PlayMusic first, so the root is there to search.
    static bool MusicPlaying() {
        std::vector<Engine::AudioSource*> sources;
        SoundManager::instance().soundRoot()->GetComponentsInChildren(true, sources);
        for (const Engine::AudioSource* s : sources) {
            if (s->isPlaying()) {
                return true;
            }
        }
        return false;
    }

    void Frames(int n, double delta = 1.0 / 60.0) { world.host.Frames(n, delta); }
    void Seconds(double s) { world.host.Seconds(s); }
    // An empty string stands for no toast at all as well as for one without text.
    std::string ToastText() const {
        const auto* toast = world.manager->currentToast();
        return toast != nullptr && toast->m_Content ? toast->m_Content->text() : "";
    }
    static std::string Text(const Engine::Ref<Engine::Text>& t) { return t ? t->text() : "?"; }
    /// The centre of the overlay's close button, in screen pixels, and its size.
    static Engine::Vector2 CloseButtonCentre(Engine::Vector2* size = nullptr) {
        // Brings the layout up to date first, as the corners of an overlay that has just opened
        // could otherwise be read before it is laid out.
        Engine::Canvas::ForceUpdateCanvases();
        Engine::Vector3 c[4];
        // Needs an overlay on screen: the current popup is used without a check.
        AdvertPopup::Current()
            ->m_CloseButton->GetComponent<Engine::RectTransform>()
            ->GetWorldCorners(c);
        if (size != nullptr) {
            *size = {c[2].x - c[0].x, c[2].y - c[0].y};
        }
        return {(c[0].x + c[2].x) / 2.f, (c[0].y + c[2].y) / 2.f};
    }

    // Must stay above world: this order of declaration is what makes it first in and last out.
    Services services;
    UIManagerTests::UIManagerWorld world;
    QuestRecorder quests;
    SimulatedAdvertService* service = nullptr;
};

TEST_F(AdManagerTest, AnEarnedVideoAnswersTrueOnce10MsOfRealTimeLaterEvenWhilePaused) {
    PlayMusic();
    ASSERT_TRUE(MusicPlaying());
    // From here on scaled time stands still, so the countdown and the delayed answer have to run
    // on real time.
    Engine::Time::SetTimeScale(0.f);
    Answers answers;
    ASSERT_TRUE(
        AdManager::instance().ShowVideoAdmob(answers.callback(), AdShowSceneType::Revive, 0, 0, 0));
    EXPECT_EQ(service->showing(), Showing::RewardedVideo);
    EXPECT_EQ(service->placement(), 1);
    EXPECT_FALSE(MusicPlaying());
    // The full length of a default video: the reward is earned, yet no answer comes while the
    // advert is still open.
    Seconds(5.0);
    EXPECT_TRUE(answers.got.empty());
    EXPECT_FALSE(MusicPlaying());

    ASSERT_TRUE(service->PressClose());
    // Never inside the service's event: the timer delivers it.
    EXPECT_TRUE(answers.got.empty());
    EXPECT_TRUE(MusicPlaying());
    EXPECT_EQ(quests.actions, std::vector<std::string>{"14:1"});
    // 8 ms in all, still short of the 10 ms; the third frame brings it to 12.
    Frames(2, 0.004);
    EXPECT_TRUE(answers.got.empty());
    Frames(1, 0.004);
    EXPECT_EQ(answers.got, std::vector<bool>{true});
    Seconds(2.0);
    EXPECT_EQ(answers.got, std::vector<bool>{true});
    EXPECT_EQ(quests.actions.size(), 1u);
}

TEST_F(AdManagerTest, AVideoClosedEarlyAnswersFalseAndAdvancesNoQuest) {
    PlayMusic();
    Answers answers;
    ASSERT_TRUE(AdManager::instance().ShowVideoAdmob(answers.callback(), AdShowSceneType::MulAward,
                                                     0, 0, 0));
    // 2 of the 5 seconds, so the advert is closed before the reward.
    Seconds(2.0);
    ASSERT_TRUE(service->PressClose());
    Seconds(0.1);
    EXPECT_EQ(answers.got, std::vector<bool>{false});
    EXPECT_TRUE(quests.actions.empty());
    EXPECT_TRUE(MusicPlaying());
    EXPECT_FALSE(AdManager::instance().videoShowing());
}

TEST_F(AdManagerTest, TheCoolDownRefusesASecondRewardedRequestForOneSecond) {
    Answers first, second, third;
    auto& ads = AdManager::instance();
    // Two taps on the revive button: one advert, one answer.
    ASSERT_TRUE(ads.ShowVideoAdmob(first.callback(), AdShowSceneType::Revive, 0, 0, 0));
    // Still inside the second, and the advert is up as well. The refusal is silent: no toast, no
    // answer.
    Seconds(0.5);
    EXPECT_FALSE(ads.ShowVideoAdmob(second.callback(), AdShowSceneType::Revive, 0, 0, 0));
    EXPECT_TRUE(ads.isCd);
    EXPECT_EQ(ToastText(), "");
    ASSERT_TRUE(service->PressClose());
    Seconds(0.2);
    EXPECT_EQ(first.got, std::vector<bool>{false});
    // 0.7 s after the first request. The advert is over by now, so it is the cool-down alone that
    // refuses.
    EXPECT_FALSE(ads.ShowVideoAdmob(second.callback(), AdShowSceneType::Revive, 0, 0, 0));
    // The cool-down is real time: a second later requests are served again.
    Seconds(0.4);
    // 1.1 s since the request that was served; the refused ones did not start the second afresh.
    EXPECT_FALSE(ads.isCd);
    EXPECT_TRUE(ads.ShowVideoAdmob(third.callback(), AdShowSceneType::GetHero, 0, 0, 0));
    EXPECT_EQ(service->placement(), 2);
    Seconds(5.0);
    service->PressClose();
    Seconds(0.1);
    EXPECT_EQ(first.got, std::vector<bool>{false});
    // A refused request is answered by the return value; its callback is dropped.
    EXPECT_TRUE(second.got.empty());
    EXPECT_EQ(third.got, std::vector<bool>{true});
}

TEST_F(AdManagerTest, WithoutFillRequestsAnswerFalseAndTheVideoCallbackNeverRuns) {
    UseService({.fill = false});
    PlayMusic();
    Answers video, interstitial;
    auto& ads = AdManager::instance();
    EXPECT_FALSE(ads.ShowVideoAdmob(video.callback(), AdShowSceneType::FreeGold_hero, 0, 0, 0));
    EXPECT_TRUE(Engine::Log::CapturedContains("  video is not ready  "));
    EXPECT_EQ(ToastText(), " video is not ready !");
    // A request that showed nothing starts no cool-down, so the player can try again at once.
    EXPECT_FALSE(ads.isCd);
    EXPECT_TRUE(MusicPlaying());
    EXPECT_EQ(AdvertPopup::Current(), nullptr);

    ads.ShowInterstitialAdmob(interstitial.callback(), AdShowSceneType::InsertDead);
    EXPECT_TRUE(Engine::Log::CapturedContains(" Interstitial is not ready  "));
    // Unlike the video, a failed interstitial does answer through its callback, but after the
    // short delay and not inside the call.
    EXPECT_TRUE(interstitial.got.empty());
    Seconds(0.05);
    EXPECT_EQ(interstitial.got, std::vector<bool>{false});
    EXPECT_TRUE(video.got.empty());
    EXPECT_TRUE(MusicPlaying());
    Seconds(1.2);  // the toast's second passes
    EXPECT_EQ(ToastText(), "");
    EXPECT_TRUE(video.got.empty());
}

TEST_F(AdManagerTest, AnInterstitialPausesTheMusicAndAnswersTrueOnceClosed) {
    PlayMusic();
    Answers answers;
    auto& ads = AdManager::instance();
    ads.ShowInterstitialAdmob(answers.callback(), AdShowSceneType::InsertWinAward);
    EXPECT_EQ(service->showing(), Showing::Interstitial);
    EXPECT_EQ(service->placement(), 102);
    EXPECT_FALSE(MusicPlaying());
    // An interstitial holds until its countdown has run out.
    Seconds(1.0);
    EXPECT_FALSE(service->PressClose());
    // Together 3.1 s, just past the default 3.
    Seconds(2.1);
    ASSERT_TRUE(service->PressClose());
    EXPECT_TRUE(MusicPlaying());
    EXPECT_TRUE(answers.got.empty());
    Seconds(0.05);
    EXPECT_EQ(answers.got, std::vector<bool>{true});
    // Interstitials count no quest, and callers without a callback pass none.
    EXPECT_TRUE(quests.actions.empty());
    ads.ShowInterstitialAdmob(nullptr, AdShowSceneType::InsertDead);
    EXPECT_FALSE(MusicPlaying());
    Seconds(3.1);
    ASSERT_TRUE(service->PressClose());
    EXPECT_TRUE(MusicPlaying());
    // A load failure reported after a request finishes it as failed.
    ads.ShowInterstitialAdmob(answers.callback(), AdShowSceneType::InsertDead);
    // Raised by hand while an interstitial is on screen, to take the failure path without waiting
    // for the service.
    service->onInterstitialLoadFailed.Raise();
    Seconds(0.05);
    EXPECT_EQ(answers.got, (std::vector<bool>{true, false}));
}

TEST_F(AdManagerTest, WithAdvertsOffEveryRequestSucceedsAtOnceAndTheBannerNeverShows) {
    // The banner loads on the first frame and is hidden at once.
    auto owned = std::make_unique<SimulatedAdvertService>();
    int bannersLoaded = 0;
    // Hooked up before the service is installed and the ads are started, which is why this test
    // does not go through UseService.
    owned->onBannerLoaded.Add(Engine::Delegate<void()>([&] { ++bannersLoaded; }));
    service = owned.get();
    Engine::PlatformServices::InstallAdverts(std::move(owned));
    AdManager::instance().InitAds();
    Frames(1);
    EXPECT_EQ(bannersLoaded, 1);
    EXPECT_FALSE(service->bannerVisible());
    auto& ads = AdManager::instance();
    // Set on the shared manager; the fixture drops that instance afterwards, so later tests start
    // with a new one.
    ads.AdsOpenState = false;
    Answers answers;
    EXPECT_TRUE(ads.ShowVideoAdmob(answers.callback(), AdShowSceneType::Lottery_Again, 0, 0, 0));
    // Answered inside the call, with no frame in between, unlike the delayed answers of adverts
    // that were shown.
    EXPECT_EQ(answers.got, std::vector<bool>{true});
    ads.ShowInterstitialAdmob(answers.callback(), AdShowSceneType::InsertDead);
    EXPECT_EQ(answers.got, (std::vector<bool>{true, true}));
    EXPECT_TRUE(ads.ShowVideoAdmob(nullptr, AdShowSceneType::Revive, 0, 0, 0));
    EXPECT_EQ(service->showing(), Showing::None);
    EXPECT_FALSE(ads.isCd);
}

TEST_F(AdManagerTest, AVideoWithoutCallbackStillResumesTheMusicAndCountsItsReward) {
    PlayMusic();
    ASSERT_TRUE(
        AdManager::instance().ShowVideoAdmob(nullptr, AdShowSceneType::Endless_OneMore, 0, 0, 0));
    EXPECT_FALSE(MusicPlaying());
    Seconds(5.1);
    ASSERT_TRUE(service->PressClose());
    EXPECT_TRUE(MusicPlaying());
    EXPECT_EQ(quests.actions, std::vector<std::string>{"14:1"});
}

TEST_F(AdManagerTest, AnAnswerForAScreenDestroyedMeanwhileIsDropped) {
    auto* screen = Engine::GameObject::Create("Screen")->AddComponent<AskingScreen>();
    // A Ref turns false once its object is destroyed, where the raw pointer would dangle.
    Engine::Ref<AskingScreen> alive = screen;
    ASSERT_TRUE(AdManager::instance().ShowVideoAdmob({screen, &AskingScreen::OnAnswer},
                                                     AdShowSceneType::TryHero, 0, 0, 0));
    ASSERT_TRUE(service->PressClose());
    // The close has queued the answer; destroying the screen here falls inside the 10 ms before it
    // is delivered.
    Engine::DestroyImmediate(screen->gameObject());
    Seconds(0.1);
    EXPECT_FALSE(alive);
    // A screen that stays gets its answer.
    auto* kept = Engine::GameObject::Create("Kept")->AddComponent<AskingScreen>();
    // Lets the cool-down of the first request run out, or the next one would be refused.
    Seconds(1.0);
    ASSERT_TRUE(AdManager::instance().ShowVideoAdmob({kept, &AskingScreen::OnAnswer},
                                                     AdShowSceneType::TryHero, 0, 0, 0));
    ASSERT_TRUE(service->PressClose());
    Seconds(0.1);
    EXPECT_EQ(kept->answers, 1);
}

TEST_F(AdManagerTest, TheOverlayCountsDownAndItsCloseButtonEndsTheAdvert) {
    Answers answers;
    ASSERT_TRUE(AdManager::instance().ShowVideoAdmob(answers.callback(),
                                                     AdShowSceneType::GetHeroAction, 0, 0, 0));
    AdvertPopup* popup = AdvertPopup::Current();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Text(popup->m_Countdown), "Reward in 5 s");
    EXPECT_EQ(Text(popup->m_Placement), "Simulated advert, placement 3");
    EXPECT_EQ(Text(popup->m_CloseLabel), "Skip");
    // Above every other canvas: the UI root's popups and windows and the touch surface.
    for (const Engine::Canvas* c : Engine::Canvas::rootCanvases()) {
        if (c->gameObject() != popup->gameObject()) {
            EXPECT_LT(c->m_SortingOrder, popup->GetComponent<Engine::Canvas>()->m_SortingOrder);
        }
    }
    Engine::Vector2 size;
    const Engine::Vector2 close = CloseButtonCentre(&size);
    EXPECT_GE(size.x, 96.f);
    EXPECT_GE(size.y, 96.f);

    Seconds(2.5);
    // Half of the 5 s is left, and 2.5 is shown as 3, not cut down to 2.
    EXPECT_EQ(Text(popup->m_Countdown), "Reward in 3 s");
    Seconds(2.6);
    EXPECT_EQ(Text(popup->m_Countdown), "Reward earned!");
    EXPECT_EQ(Text(popup->m_CloseLabel), "Close");
    world.Tap(close);
    EXPECT_EQ(service->showing(), Showing::None);
    EXPECT_EQ(AdvertPopup::Current(), nullptr);
    Seconds(0.05);
    EXPECT_EQ(answers.got, std::vector<bool>{true});

    // An interstitial's button stays off until its countdown ends.
    AdManager::instance().ShowInterstitialAdmob(answers.callback(),
                                                AdShowSceneType::InsertWinAward);
    // Fetched again: the earlier popup ended with its advert, so the old pointer must not be used.
    popup = AdvertPopup::Current();
    ASSERT_NE(popup, nullptr);
    Frames(1);
    EXPECT_EQ(Text(popup->m_Countdown), "You can close in 3 s");
    EXPECT_FALSE(popup->m_CloseButton->interactable());
    world.Tap(close);
    EXPECT_EQ(service->showing(), Showing::Interstitial);
    Seconds(3.1);
    EXPECT_TRUE(popup->m_CloseButton->interactable());
    world.Tap(close);
    EXPECT_EQ(service->showing(), Showing::None);
    Seconds(0.05);
    EXPECT_EQ(answers.got, (std::vector<bool>{true, true}));
    EXPECT_EQ(AdvertPopup::Current(), nullptr);
}

TEST_F(AdManagerTest, AnAdvertClosedByTheServiceTakesItsOverlayAlong) {
    UseService({.videoSeconds = 1.0, .autoClose = true});
    Answers answers;
    ASSERT_TRUE(
        AdManager::instance().ShowVideoAdmob(answers.callback(), AdShowSceneType::Revive, 0, 0, 0));
    ASSERT_NE(AdvertPopup::Current(), nullptr);
    // The 1 s video closes itself, with nobody pressing, and the remaining 0.1 s covers the delay
    // of the answer.
    Seconds(1.1);
    EXPECT_EQ(AdvertPopup::Current(), nullptr);
    EXPECT_EQ(answers.got, std::vector<bool>{true});
}

// The overlay drawn for real on Mesa through SDL's offscreen video driver, kept under
// artifacts/ to look at.
TEST_F(AdManagerTest, TheOverlayIsDrawnOverTheScreen) {
    RenderTests::OffscreenGl gl(world.host.runtime());
    ASSERT_EQ(gl.error(), "");
    ASSERT_TRUE(AdManager::instance().ShowVideoAdmob(nullptr, AdShowSceneType::Revive, 0, 0, 0));
    Seconds(1.2);
    Engine::Image image;
    ASSERT_TRUE(gl.render()->ReadPixels(image));
    // The picture is kept for viewing; if encoding fails the checks below still run, since they
    // read the pixels directly.
    if (auto png = Engine::EncodePng(image)) {
        std::ofstream(RenderTests::ArtifactPath("advert-overlay.png"), std::ios::binary) << *png;
    }
    const Engine::Vector2 close = CloseButtonCentre();
    // Sampled 120 px left of the centre, which keeps it off the middle, where the label's glyphs
    // could be hit. Rows count from the bottom, as the UI's coordinates do.
    const Engine::Color32 button = image.PixelFromBottom(int(close.x) - 120, int(close.y));
    EXPECT_GT(button.g, 150);
    EXPECT_LT(button.r, 90);
    const Engine::Color32 backdrop = image.PixelFromBottom(10, 10);
    EXPECT_LT(std::max({backdrop.r, backdrop.g, backdrop.b}), 40);
    const Engine::Color32 panel = image.PixelFromBottom(130, 640);
    EXPECT_GT(panel.b, panel.r);
}

}  // namespace
