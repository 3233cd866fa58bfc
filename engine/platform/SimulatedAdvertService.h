#pragma once

#include "engine/platform/AdvertService.h"

namespace Engine {

/// A local stand-in for an advert network: a full-screen advert with a countdown and a close
/// button (drawn by the UI; this is its logic). Time is the runtime's wall clock (`Clocks`),
/// so headless runs and tests move it. With `fill` off nothing is ever ready.
///
/// A rewarded video can be closed at any time; the reward is earned only when the countdown
/// has run out. An interstitial can be closed only once its countdown has run out.
class SimulatedAdvertService final : public AdvertService {
public:
    struct Settings {
        bool fill = true;
        /// Countdown of a rewarded video, seconds.
        double videoSeconds = 5.0;
        /// Countdown of an interstitial, seconds.
        double interstitialSeconds = 3.0;
        /// Closes an advert by itself when its countdown ends (no one to press the button).
        bool autoClose = false;
    };
    enum class Showing { None, RewardedVideo, Interstitial };

    explicit SimulatedAdvertService(Settings settings);
    SimulatedAdvertService() : SimulatedAdvertService(Settings{}) {}

    void Initialize() override;
    bool ShowRewardedVideo(int placement, int a, int b, int c) override;
    bool ShowInterstitial(int placement, int a, int b, int c) override;
    void HideBanner() override { m_bannerVisible = false; }
    void Tick() override;

    /// The close button: closes the advert showing (see the class comment); false when
    /// nothing closed.
    bool PressClose();
    /// The player taps the advert itself.
    void PressAdvert();

    Showing showing() const { return m_showing; }
    /// The placement of the advert showing (or last shown).
    int placement() const { return m_placement; }
    /// Seconds left of the countdown; 0 when it ran out or nothing shows.
    double SecondsLeft() const;
    bool CanClose() const;
    bool bannerVisible() const { return m_bannerVisible; }
    const Settings& settings() const { return m_settings; }
    void SetFill(bool fill) { m_settings.fill = fill; }

private:
    bool Start(Showing kind, int placement);

    Settings m_settings;
    bool m_initialized = false;
    bool m_announceLoaded = false;
    bool m_announceBanner = false;
    bool m_bannerVisible = false;
    Showing m_showing = Showing::None;
    int m_placement = 0;
    double m_startedAt = 0.0;
};

}  // namespace Engine
