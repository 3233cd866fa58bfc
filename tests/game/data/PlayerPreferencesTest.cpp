/*
 * Checks how typed and JSON reads answer when a saved value is missing, of another kind, or
 * damaged. Values go in through the fixture's pref and come back through GetJsonObject, while
 * Engine::PlayerPrefs gives the raw view in which the backup keys are looked up. The captured log
 * is part of the result: absence stays quiet, damage is reported as an error.
 */
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "game/data/DailyLimits.h"
#include "game/data/LocalHeroData.h"
#include "game/data/MiscData.h"
#include "tests/game/data/DataFixture.h"

using namespace Quorvel::Tobrivanto;
using Engine::Log;
using Engine::LogLevel;

namespace {

using PlayerPreferencesTest = DataTests::DataFixture;

TEST_F(PlayerPreferencesTest, AFreshInstallAnswersEveryDefault) {
    EXPECT_FALSE(pref.GetJsonObject<LocalHeroData>("local_hero_data"));
    EXPECT_FALSE(pref.GetJsonObject<MiscData>("misc_data"));
    EXPECT_FALSE(pref.GetJsonObject<DailyLimits>("daily_limits"));
    EXPECT_EQ(pref.GetInt("current_gate", -1), -1);
    EXPECT_EQ(pref.GetString("name", std::string("Player")), "Player");
    // A nullopt default comes back as nullopt, so a caller can ask for an absent name without
    // inventing a marker text.
    EXPECT_EQ(pref.GetString("name", std::nullopt), std::nullopt);
    EXPECT_EQ(pref.GetInt("define_name", 0), 0);
    EXPECT_EQ(Log::CapturedCount(LogLevel::Warning), 0u);
}

TEST_F(PlayerPreferencesTest, AnEmptyTextOrAnotherKindReadsAsAbsentWithoutABackup) {
    pref.SetString("misc_data", "");
    pref.SetInt("daily_limits", 3);
    EXPECT_FALSE(pref.GetJsonObject<MiscData>("misc_data"));
    EXPECT_FALSE(pref.GetJsonObject<DailyLimits>("daily_limits"));
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("misc_data.corrupt"));
    EXPECT_EQ(Log::CapturedCount(LogLevel::Error), 0u);
}

TEST_F(PlayerPreferencesTest, AnUnreadableTextIsLoggedKeptUnderABackupKeyAndReadsAsAbsent) {
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    // The blanks sit inside well-formed JSON, 13 characters longer than the limit with its braces
    // and key, so size alone is the reason for refusal.
    const std::string padded =
        "{\"limits\":[]" + std::string(IPlayerPreferences::kMaxJsonTextBytes, ' ') + "}";
    // The binary text starts with a null byte, so its length of 5 is passed explicitly; otherwise
    // it would end up empty. The 200000 brackets balance, so the complaint is about an array at
    // the top level.
    const Case cases[] = {
        {"cut short", R"({"limits":[{"day":20500,"wheel_fr)", "not valid JSON"},
        {"binary", std::string("\x00\xff\xfe{\x01", 5), "not valid JSON"},
        {"wrong shape", R"({"limits":{"day":1}})", ".limits: expected an array"},
        {"not a record", "\"just text\"", "expected an object"},
        {"deep nesting", std::string(200000, '[') + std::string(200000, ']'), "expected an object"},
        {"oversized", padded, "more than a record may hold"},
    };
    // Each damaged text of the key gets a backup of its own: none overwrites an earlier one.
    auto backupKey = [](size_t i) {
        // Index 0 gives "daily_limits.corrupt", index 1 gives "daily_limits.corrupt.2", and so on
        // up to ".6".
        return "daily_limits.corrupt" + (i == 0 ? std::string() : "." + std::to_string(i + 1));
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Without this, a message from an earlier case could satisfy the checks below.
        Log::ClearCaptured();
        pref.SetString("daily_limits", c.text);
        EXPECT_FALSE(pref.GetJsonObject<DailyLimits>("daily_limits")) << c.name;
        EXPECT_TRUE(
            Log::CapturedContains("Saved data 'daily_limits' cannot be read", LogLevel::Error))
            << c.name;
        EXPECT_TRUE(Log::CapturedContains(c.reason, LogLevel::Error)) << c.name;
        EXPECT_TRUE(Log::CapturedContains("kept under '" + backupKey(i) + "'", LogLevel::Error))
            << c.name;
        EXPECT_EQ(Engine::PlayerPrefs::GetString(backupKey(i)), c.text) << c.name;
    }
    // The same damaged text read again (the owner has not written yet) adds no backup.
    EXPECT_FALSE(pref.GetJsonObject<DailyLimits>("daily_limits"));
    // With six cases this asks for "daily_limits.corrupt.7", the next name that would be taken.
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey(backupKey(std::size(cases))));
    // Every backup is durable with the next Save, byte for byte.
    ASSERT_TRUE(pref.Save());
    Restart();
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(Engine::PlayerPrefs::GetString(backupKey(i)), cases[i].text) << cases[i].name;
    }
}

}  // namespace
