// The simulated advert: loading, countdowns, the close button and "no fill", on the runtime's
// virtual clock.
#include <gtest/gtest.h>

#include "engine/platform/PlatformServices.h"
#include "engine/platform/PlatformSubsystem.h"
#include "engine/platform/SimulatedAdvertService.h"
#include "tests/support/RuntimeFixture.h"

using namespace Engine;

namespace {

// Turns the service's callbacks into a list of words, so a test can check their order and number
// in one comparison.
struct Events {
    std::vector<std::string> log;
    // The handlers capture this, so the object must stay at one address and live as long as the
    // service can raise events.
    explicit Events(AdvertService& ads) {
        ads.onRewardedVideoLoaded.Add([this] { log.push_back("video loaded"); });
        ads.onRewardedVideoOpening.Add([this] { log.push_back("video opening"); });
        ads.onRewardedVideoClicked.Add([this] { log.push_back("video clicked"); });
        ads.onRewardedVideoClosed.Add([this](bool earned) {
            log.push_back(earned ? "video closed earned" : "video closed");
        });
        ads.onInterstitialLoaded.Add([this] { log.push_back("interstitial loaded"); });
        ads.onInterstitialOpening.Add([this] { log.push_back("interstitial opening"); });
        ads.onInterstitialClosed.Add([this] { log.push_back("interstitial closed"); });
        ads.onBannerLoaded.Add([this] { log.push_back("banner loaded"); });
    }
    // Empties the log as it returns it, so each check covers only what happened since the previous
    // one.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

using Log = std::vector<std::string>;

class AdvertTest : public ::testing::Test {
protected:
    AdvertTest() { host.runtime().AddSubsystem(std::make_unique<PlatformSubsystem>()); }
    // Runs before the members are destroyed, so the registry lets go of the service while the
    // Events its handlers point to still exist.
    ~AdvertTest() override { PlatformServices::Reset(); }
    /// Installs a service with these settings as the game's advert service.
    SimulatedAdvertService& Make(SimulatedAdvertService::Settings s) {
        // Handlers are attached before the service is installed, so no event is missed. On a
        // second call the old service stays installed until InstallAdverts although its Events are
        // already replaced, so no frame may run in between. The returned reference holds only
        // until the next Make or Reset.
        auto owned = std::make_unique<SimulatedAdvertService>(s);
        SimulatedAdvertService& ads = *owned;
        events = std::make_unique<Events>(ads);
        PlatformServices::InstallAdverts(std::move(owned));
        return ads;
    }
    /// Frames of 0.1 s; the platform subsystem ticks the service at each frame start.
    void Run(double seconds) {
        // Ten additions of 0.1 come to slightly less than 1.0, so without the tolerance Run(1.0)
        // would take an eleventh step.
        for (double t = 0; t < seconds - 1e-9; t += 0.1) {
            host.runtime().Step(0.1);
        }
    }
    TestSupport::RuntimeHost host;
    std::unique_ptr<Events> events;
};

TEST_F(AdvertTest, ARewardedVideoPaysOnlyWhenClosedAfterItsCountdown) {
    auto& s = Make({.videoSeconds = 5.0});
    EXPECT_FALSE(s.ShowRewardedVideo(1, 0, 0, 0));  // not initialised
    s.Initialize();
    EXPECT_EQ(events->Take(), Log{});  // loading is reported from the next frame
    Run(0.1);
    EXPECT_EQ(events->Take(), (Log{"video loaded", "interstitial loaded", "banner loaded"}));
    EXPECT_TRUE(s.bannerVisible());
    s.HideBanner();
    EXPECT_FALSE(s.bannerVisible());

    ASSERT_TRUE(s.ShowRewardedVideo(7, 0, 0, 0));
    EXPECT_EQ(s.showing(), SimulatedAdvertService::Showing::RewardedVideo);
    EXPECT_EQ(s.placement(), 7);
    // One advert at a time: while the video shows, neither another video nor an interstitial may
    // start.
    EXPECT_FALSE(s.ShowRewardedVideo(7, 0, 0, 0));
    EXPECT_FALSE(s.ShowInterstitial(100, 0, 0, 0));
    s.PressAdvert();
    Run(2.0);
    EXPECT_NEAR(s.SecondsLeft(), 3.0, 1e-6);
    // A video may be closed early, here with 3 of its 5 seconds left, but then the closing event
    // says nothing was earned.
    EXPECT_TRUE(s.PressClose());
    EXPECT_EQ(events->Take(), (Log{"video opening", "video clicked", "video closed"}));

    Run(0.1);
    // After an advert closes, both full-screen kinds are reported loaded again; the banner is not.
    EXPECT_EQ(events->Take(), (Log{"video loaded", "interstitial loaded"}));
    ASSERT_TRUE(s.ShowRewardedVideo(1, 0, 0, 0));
    Run(5.0);
    // Compared exactly, so a tiny remainder from fifty steps of 0.1 s would fail.
    EXPECT_EQ(s.SecondsLeft(), 0.0);
    EXPECT_TRUE(s.PressClose());
    // With nothing showing, a second press is refused and adds no event to the list below.
    EXPECT_FALSE(s.PressClose());
    EXPECT_EQ(events->Take(), (Log{"video opening", "video closed earned"}));
}

TEST_F(AdvertTest, AnInterstitialClosesOnlyAfterItsCountdown) {
    auto& s = Make({.interstitialSeconds = 3.0});
    s.Initialize();
    Run(0.1);
    events->Take();
    ASSERT_TRUE(s.ShowInterstitial(102, 0, 0, 0));
    // Stops one frame short of the 3 seconds. Unlike a video, an interstitial refuses to close
    // until its countdown is over.
    Run(2.9);
    EXPECT_FALSE(s.CanClose());
    EXPECT_FALSE(s.PressClose());
    Run(0.1);
    EXPECT_TRUE(s.PressClose());
    EXPECT_EQ(events->Take(), (Log{"interstitial opening", "interstitial closed"}));
    EXPECT_EQ(s.showing(), SimulatedAdvertService::Showing::None);
}

TEST_F(AdvertTest, NoFillNeverShowsAndAutoCloseEndsAdvertsByThemselves) {
    auto& empty = Make({.fill = false});
    // Initialising succeeds in silence: no load is ever reported, and both kinds of advert refuse
    // to show.
    empty.Initialize();
    Run(0.5);
    EXPECT_FALSE(empty.ShowRewardedVideo(1, 0, 0, 0));
    EXPECT_FALSE(empty.ShowInterstitial(100, 0, 0, 0));
    EXPECT_EQ(events->Take(), Log{});

    // Replaces the service behind empty, which must not be used from here on, and starts a new
    // event log.
    auto& bot = Make({.videoSeconds = 1.0, .interstitialSeconds = 0.5, .autoClose = true});
    bot.Initialize();
    Run(0.1);
    events->Take();
    ASSERT_TRUE(bot.ShowRewardedVideo(1, 0, 0, 0));
    Run(0.9);
    EXPECT_EQ(bot.showing(), SimulatedAdvertService::Showing::RewardedVideo);
    // Goes one frame past the video's 1 second, and no one presses close. The next load must be in
    // by then, or the interstitial below could not start.
    Run(0.2);
    EXPECT_EQ(bot.showing(), SimulatedAdvertService::Showing::None);
    ASSERT_TRUE(bot.ShowInterstitial(100, 0, 0, 0));
    Run(0.6);
    // A video that closes by itself has run its full time, so it counts as earned. The 0.6 s run
    // also leaves a frame after the 0.5 s interstitial for the final pair of loads.
    EXPECT_EQ(events->Take(), (Log{"video opening", "video closed earned", "video loaded",
                                   "interstitial loaded", "interstitial opening",
                                   "interstitial closed", "video loaded", "interstitial loaded"}));
}

}  // namespace
