#pragma once

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/DeviceId.h"
#include "engine/platform/PlatformServices.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/boot/GameComponents.h"
#include "game/boot/GameMain.h"
#include "game/configs/GameConfigs.h"
#include "game/data/ItemManager.h"
#include "game/data/QuestManager.h"
#include "game/data/RedDotManager.h"
#include "game/data/UserDataManager.h"
#include "game/sound/SoundManager.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TempAssets.h"

namespace BootTests {

/// The game's singletons back to their first-start state, before and after a test.
inline void ResetGameState() {
    using namespace Quorvel::Tobrivanto;
    GameMain::SetUIManagerHooks(std::nullopt);
    SoundManager::ResetInstanceForTests();
    UserDataManager::ResetInstance();
    ItemManager::ResetInstance();
    QuestManager::ResetInstance();
    RedDotManager::ResetInstance();
    GameConfigs::Reset();
    Engine::PlatformServices::Reset();
    Engine::DeviceId::Reset();
    Engine::PlayerPrefs::Shutdown();
}

/// The "GameMain: …" lines of the log capture, in order, without the prefix.
inline std::vector<std::string> BootLines() {
    std::vector<std::string> out;
    const std::string prefix = "GameMain: ";
    for (const Engine::LogEntry& e : Engine::Log::Captured()) {
        if (e.message.rfind(prefix, 0) == 0) {
            out.push_back(e.message.substr(prefix.size()));
        }
    }
    return out;
}

/// A fresh data folder and a headless runtime with the game's component types; runs frames
/// one at a time and notes the frame on which each boot line first appeared.
class BootFixture : public ::testing::Test {
protected:
    BootFixture() {
        ResetGameState();
        Engine::RegisterCoreComponents();
        Quorvel::Tobrivanto::RegisterGameComponents();
    }
    ~BootFixture() override { ResetGameState(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            host.Frames(1);
            NoteLines();
        }
    }
    void NoteLines() {
        for (const std::string& line : BootLines()) {
            lineFrames.emplace(line, Engine::Time::frameCount());
        }
    }
    int64_t FrameOf(const std::string& line) const {
        auto it = lineFrames.find(line);
        return it == lineFrames.end() ? -1 : it->second;
    }

    TestSupport::TempDataDir data;
    TestSupport::TempAssets assets;
    TestSupport::RuntimeHost host;
    std::map<std::string, int64_t> lineFrames;
};

}  // namespace BootTests
