// The haptics facility: which calls play, the switch, the record of calls, and the rumble of
// game controllers (SDL's virtual controllers stand in for real ones).
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/platform/ControllerRumble.h"
#include "engine/platform/HapticsService.h"
#include "engine/platform/PlatformServices.h"
#include "tests/support/RuntimeFixture.h"

using namespace Engine;

namespace {

/// A device that remembers what it was asked to play.
class RecordingDevice final : public HapticsDevice {
public:
    explicit RecordingDevice(std::vector<HapticKind>& played) : m_played(played) {}
    int Play(HapticKind kind) override {
        m_played.push_back(kind);
        return 1;
    }

private:
    std::vector<HapticKind>& m_played;
};

TEST(HapticsServiceTest, OnlyKindsOneToSevenPlayAndOnlyWhileOn) {
    TestSupport::RuntimeHost host;  // the virtual clock
    std::vector<HapticKind> played;
    HapticsService haptics(std::make_unique<RecordingDevice>(played));
    EXPECT_TRUE(haptics.on());

    struct Case {
        int32_t kind;
        bool plays;
    };
    const Case cases[] = {{-1, false}, {0, false}, {1, true},   {2, true},
                          {3, true},   {4, true},  {5, true},   {6, true},
                          {7, true},   {8, false}, {42, false}, {INT32_MIN, false}};
    std::vector<HapticKind> expected;
    for (const Case& c : cases) {
        haptics.Haptic(c.kind);
        if (c.plays) {
            expected.push_back(static_cast<HapticKind>(c.kind));
        }
    }
    EXPECT_EQ(played, expected);
    ASSERT_EQ(haptics.calls().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(haptics.calls()[i].kind, cases[i].kind);
        EXPECT_EQ(haptics.calls()[i].played, cases[i].plays) << cases[i].kind;
        EXPECT_EQ(haptics.calls()[i].actuators, cases[i].plays ? 1 : 0);
    }

    // Off: every call is still recorded, nothing reaches the device; on again plays again.
    played.clear();
    haptics.SetOn(false);
    host.Seconds(0.5);
    haptics.Haptic(HapticKind::HeavyImpact);
    EXPECT_TRUE(played.empty());
    EXPECT_FALSE(haptics.calls().back().played);
    EXPECT_DOUBLE_EQ(haptics.calls().back().wallSeconds, haptics.calls().front().wallSeconds + 0.5);
    haptics.SetOn(true);
    haptics.Haptic(HapticKind::HeavyImpact);
    EXPECT_EQ(played, std::vector<HapticKind>{HapticKind::HeavyImpact});
    EXPECT_EQ(haptics.callCount(), std::size(cases) + 2);
    EXPECT_EQ(haptics.playedCount(), 8u);
}

TEST(HapticsServiceTest, TheRecordKeepsTheLatestCallsWhileTheCountsGoOn) {
    HapticsService haptics(nullptr);  // nothing to vibrate: calls still play, on no actuator
    for (int i = 0; i < 1000; ++i) {
        haptics.Haptic(i % 10);
    }
    EXPECT_EQ(haptics.callCount(), 1000u);
    EXPECT_EQ(haptics.playedCount(), 700u);
    ASSERT_EQ(haptics.calls().size(), HapticsService::kKeptCalls);
    EXPECT_EQ(haptics.calls().front().kind, (1000 - int(HapticsService::kKeptCalls)) % 10);
    EXPECT_EQ(haptics.calls().back().kind, 9);
    EXPECT_EQ(haptics.calls().back().actuators, 0);
    haptics.ClearCalls();
    EXPECT_TRUE(haptics.calls().empty());
    EXPECT_EQ(haptics.callCount(), 0u);
}

/// SDL's game-controller subsystem with virtual controllers; the platform's facility is the
/// default one, so it drives them through `ControllerRumble`.
class ControllerRumbleTest : public ::testing::Test {
protected:
    struct Pad {
        int rumbles = 0;
        Uint16 low = 0, high = 0;
    };

    void SetUp() override {
        PlatformServices::Reset();
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
    void TearDown() override {
        // The facility closes its controllers before the subsystem goes.
        PlatformServices::Reset();
        for (int index = SDL_NumJoysticks(); index-- > 0;) {
            if (SDL_JoystickIsVirtual(index) == SDL_TRUE) {
                SDL_JoystickDetachVirtual(index);
            }
        }
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    // Closing a controller stops its motors through the callback, so the pads outlive the
    // facility's controllers.
    Pad pads[2];

    static int OnRumble(void* userdata, Uint16 low, Uint16 high) {
        auto* pad = static_cast<Pad*>(userdata);
        ++pad->rumbles;
        pad->low = low;
        pad->high = high;
        return 0;
    }
    /// Plugs in a virtual gamepad; one without `pad` has no motors. Answers its device index.
    static int Plug(const char* name, Pad* pad) {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = name;
        desc.userdata = pad;
        desc.Rumble = pad ? &OnRumble : nullptr;
        return SDL_JoystickAttachVirtualEx(&desc);
    }
};

TEST_F(ControllerRumbleTest, EveryAttachedControllerWithMotorsRumblesByKind) {
    Pad& pad = pads[0];
    ASSERT_GE(Plug("Pad with motors", &pad), 0) << SDL_GetError();
    ASSERT_GE(Plug("Pad without motors", nullptr), 0) << SDL_GetError();
    HapticsService& haptics = PlatformServices::Haptics();
    auto* rumble = dynamic_cast<ControllerRumble*>(&haptics.device());
    ASSERT_NE(rumble, nullptr);

    for (HapticKind kind : {HapticKind::LightImpact, HapticKind::MediumImpact,
                            HapticKind::HeavyImpact, HapticKind::Failure}) {
        haptics.Haptic(kind);
        const ControllerRumble::Shape shape = ControllerRumble::ShapeOf(kind);
        EXPECT_EQ(pad.low, shape.low);
        EXPECT_EQ(pad.high, shape.high);
        EXPECT_EQ(haptics.calls().back().actuators, 1);  // the pad without motors cannot
    }
    EXPECT_EQ(pad.rumbles, 4);
    EXPECT_EQ(rumble->controllerCount(), 2u);
    // Harder impacts drive the motors harder and longer.
    const auto light = ControllerRumble::ShapeOf(HapticKind::LightImpact);
    const auto medium = ControllerRumble::ShapeOf(HapticKind::MediumImpact);
    const auto heavy = ControllerRumble::ShapeOf(HapticKind::HeavyImpact);
    EXPECT_LT(light.low, medium.low);
    EXPECT_LT(medium.low, heavy.low);
    EXPECT_LT(light.milliseconds, heavy.milliseconds);

    // Off: the pads stay still.
    haptics.SetOn(false);
    haptics.Haptic(HapticKind::HeavyImpact);
    EXPECT_EQ(pad.rumbles, 4);
}

TEST_F(ControllerRumbleTest, ControllersPluggedInOrOutAreNoticedAtTheNextHaptic) {
    HapticsService& haptics = PlatformServices::Haptics();
    haptics.Haptic(HapticKind::LightImpact);
    EXPECT_EQ(haptics.calls().back().actuators, 0);  // nothing plugged in

    Pad& first = pads[0];
    Pad& second = pads[1];
    const int firstIndex = Plug("First", &first);
    ASSERT_GE(firstIndex, 0);
    haptics.Haptic(HapticKind::LightImpact);
    EXPECT_EQ(first.rumbles, 1);

    ASSERT_EQ(SDL_JoystickDetachVirtual(firstIndex), 0);
    ASSERT_GE(Plug("Second", &second), 0);
    haptics.Haptic(HapticKind::MediumImpact);
    EXPECT_EQ(first.rumbles, 1);
    EXPECT_EQ(second.rumbles, 1);
    EXPECT_EQ(haptics.calls().back().actuators, 1);
    EXPECT_EQ(dynamic_cast<ControllerRumble&>(haptics.device()).controllerCount(), 1u);
}

TEST(ControllerRumbleHeadlessTest, WithoutAWindowNoInputDeviceIsTouched) {
    PlatformServices::Reset();
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0u);
    HapticsService& haptics = PlatformServices::Haptics();
    haptics.Haptic(HapticKind::HeavyImpact);
    EXPECT_TRUE(haptics.calls().back().played);
    EXPECT_EQ(haptics.calls().back().actuators, 0);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    PlatformServices::Reset();
}

}  // namespace
