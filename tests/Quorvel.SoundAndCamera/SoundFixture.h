#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Quorvel.SoundAndCamera/Audio3DSettings.h"
#include "Quorvel.Utils/GameUpdater.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavCodec.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Resources.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/sound/SoundManager.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TempAssets.h"

namespace SoundTests {

constexpr int kRate = 48000;

/// The game's loader: resources, synchronously.
inline void LoadFromResources(const std::string& folder, const std::string& audio,
                              const Quorvel::Common::Sound::AudioLoadedDelegate& onLoaded) {
    onLoaded(Engine::Resources::Load<Engine::AudioClip>(folder + audio));
}
inline void ReleaseNothing(const std::shared_ptr<Engine::AudioClip>&) {}

/// A headless runtime with an offline audio system that keeps what it renders, fresh
/// preferences in memory, the real mixer and 3D settings, and test clips: constant levels
/// (so the rendered buffer reads as the gain envelope) at the output rate.
class SoundFixture : public ::testing::Test {
protected:
    SoundFixture() {
        Engine::RegisterCoreComponents();
        Quorvel::Common::Sound::RegisterSoundComponents();
        Quorvel::Utils::GameUpdater::ResetForTests();
        Engine::PlayerPrefs::Install(Engine::PrefsStore::InMemory());
        Engine::AudioSystemOptions o;
        o.sampleRate = kRate;
        o.captureInMemory = true;
        audio = host.runtime().AddSubsystem(std::make_unique<Engine::AudioSystem>(o));
        Clip("Sound/Sfx/tone", 0.5f, 0.5);
        Clip("Sound/Sfx/long", 0.5f, 3.0);
        Clip("Sound/BGM/a", 0.4f, 4.0);
        Clip("Sound/BGM/b", 0.2f, 4.0);
        Clip("Sound/Voice/line", 0.001f, 1.0);
    }
    ~SoundFixture() override {
        Quorvel::Tobrivanto::SoundManager::ResetInstanceForTests();
        Quorvel::Utils::GameUpdater::ResetForTests();
        Engine::PlayerPrefs::Install(nullptr);
    }

    void Clip(const std::string& path, float level, double seconds) {
        std::vector<float> s(size_t(seconds * kRate), level);
        assets.Write(path + ".wav", Engine::WavCodec::Encode16(s.data(), s.size(), 1, kRate));
    }
    Quorvel::Tobrivanto::SoundManager& Sound() {
        auto& s = Quorvel::Tobrivanto::SoundManager::instance();
        s.Init(&LoadFromResources, &ReleaseNothing);
        return s;
    }
    void Seconds(double s) { host.Seconds(s); }
    /// The left output at the end of the last frame.
    float Now() const {
        return audio->captured().empty() ? 0.f : audio->captured()[audio->captured().size() - 2];
    }
    /// The left output `seconds` after the start (the last sample rendered by then).
    float At(double seconds) const {
        const auto i = size_t(std::llround(seconds * kRate));
        return i == 0 ? 0.f : audio->captured()[2 * (i - 1)];
    }

    TestSupport::TempAssets assets;
    TestSupport::RuntimeHost host;
    Engine::AudioSystem* audio = nullptr;
};

/// The sine ease of the sound manager's fades, 0..1 over p = 0..1.
inline float Ease(float p) {
    const float c = std::fmin(1.f, std::fmax(0.f, p));
    return 0.5f + 0.5f * std::sin((c - 0.5f) * 3.14159265f);
}

}  // namespace SoundTests
