// Any saved data read at boot by the three managers that own records (quests, items, the
// player's data), in the boot's order: damaged or hostile values are refused or repaired,
// never thrown out of the boot or crashed on.
//
// Input: the texts of the record keys, one after the other, each ended by a backslash and a
// newline (FuzzedDataProvider's strings), then the bytes of the stored integers.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "game/configs/GameConfigs.h"
#include "game/data/IPlayerPreferences.h"
#include "game/data/ItemManager.h"
#include "game/data/QuestManager.h"
#include "game/data/UserDataManager.h"

namespace {

using namespace Quorvel::Tobrivanto;

// The saved data as the store would hand it over, in memory.
class FuzzedPreferences final : public IPlayerPreferences {
public:
    std::optional<std::string> GetString(const std::string& key,
                                         const std::optional<std::string>& fallback) override {
        auto it = m_strings.find(key);
        return it != m_strings.end() ? std::optional(it->second) : fallback;
    }
    void SetString(const std::string& key, const std::string& value) override {
        m_strings[key] = value;
    }
    int GetInt(const std::string& key, int fallback) override {
        auto it = m_ints.find(key);
        return it != m_ints.end() ? it->second : fallback;
    }
    void SetInt(const std::string& key, int value) override { m_ints[key] = value; }
    bool Save() override { return true; }

private:
    std::map<std::string, std::string> m_strings;
    std::map<std::string, int> m_ints;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::FileSystem::SetAssetRoots({TOBRIVANTO_SOURCE_DIR "/assets"});
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Critical);
    (void)GameConfigs::instance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    Engine::Log::ClearCaptured();  // the capture would grow with every input
    FuzzedPreferences prefs;
    for (const char* key : {QuestManager::SAVE_KEY, ItemManager::UserItemsKey,
                            UserDataManager::LocalHeroDataKey, UserDataManager::MiscDataKey,
                            UserDataManager::DailyLimitsKey, UserDataManager::NameKey}) {
        if (in.remaining_bytes() == 0) {
            break;
        }
        prefs.SetString(key, in.ConsumeRandomLengthString());
    }
    if (in.remaining_bytes() >= 4) {
        prefs.SetInt(UserDataManager::CurrentGateKey, in.ConsumeIntegral<int>());
    }
    QuestManager::ResetInstance();
    ItemManager::ResetInstance();
    UserDataManager::ResetInstance();
    QuestManager::instance().Init(&prefs);
    ItemManager::instance().Init(&prefs);
    UserDataManager::instance().Init(&prefs);
    // What the boot does next with the records: the hero in use is looked up and play
    // adds gold.
    (void)UserDataManager::instance().mLocalHeroData.mUsedHeroId;
    ItemManager::instance().AddItem(10000, 1000);
    return 0;
}
