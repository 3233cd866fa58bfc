#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Delegate.h"
#include "game/data/DailyLimit.h"
#include "game/data/IPlayerPreferences.h"
#include "game/data/LocalHeroData.h"
#include "game/data/MiscData.h"
#include "game/data/SaveHeroData.h"

namespace Quorvel::Tobrivanto {

/// The player's progress apart from items and quests: owned heroes and hero actions and the
/// ones in use, adverts watched towards them, the current gate, the name, the statistics
/// (`MiscData`) and the per-day counters. Loads them once (`Init`), keeps them in memory and
/// writes each record back whole as soon as it changes. Reports quest actions 11, 12 and 13
/// through `QuestActions`. Main thread only.
class UserDataManager {
public:
    static constexpr const char* LocalHeroDataKey = "local_hero_data";
    static constexpr const char* MiscDataKey = "misc_data";
    static constexpr const char* NameKey = "name";
    static constexpr const char* DefineNameKey = "define_name";
    static constexpr const char* DefaultName = "Player";
    static constexpr const char* CurrentGateKey = "current_gate";
    static constexpr const char* DailyLimitsKey = "daily_limits";
    /// Past days' counters older than this many days are dropped when the counters are
    /// written (nothing reads a past day; the record would otherwise grow without end).
    static constexpr int32_t DailyLimitDaysKept = 30;
    /// The largest count a saved counter is read as (adverts watched towards a hero, a day's
    /// draws and adverts): far above what play reaches, and far from overflowing.
    static constexpr int32_t MaxSavedCount = 1'000'000;

    /// The one manager, created on first use.
    static UserDataManager& instance();
    /// Forgets the manager (tests); the next `instance()` makes a new one.
    static void ResetInstance();

    /// Loads everything from `pref` (not owned; it outlives the manager). With null the
    /// manager stays empty. Quest actions go to the quest manager, which must be set up first.
    void Init(IPlayerPreferences* pref);

    /// The gate the player is on: the saved one, else the first gate with a positive id
    /// (kept in memory only), else -1.
    int32_t GetCurrentGateId();
    /// Moves to the next gate after a win (the last gate stays); false when the current gate
    /// is not in the table.
    bool GatePassed();

    const std::string& GetName() const { return mName; }
    /// Sets the name and, the first time, the "define_name" flag. Neither is saved here: they
    /// reach storage with the next `Save` of any owner, or when the game quits.
    void ChangeName(const std::string& name);
    int32_t GetDefineName() const { return mDefineName; }
    void SetDefineName();

    /// The record of a hero (or action); an id seen for the first time gets a new record,
    /// written with the next save of `LocalHeroData`. The reference stays valid as long as
    /// the manager (entries are only ever appended).
    SaveHeroData& GetLocalHeroData(int32_t heroId);
    SaveHeroData& GetLocalHeroActionData(int32_t actionId);
    /// Counts one advert towards the hero (or action); true when that unlocked it.
    bool AddHeroWatchAdsNum(int32_t heroId);
    bool AddHeroActionWatchAdsNum(int32_t actionId);
    /// Grants ownership (new, until chosen); a grant reports the new count of owned heroes
    /// (or actions) to the quests.
    void AddNewHero(int32_t heroId);
    void AddNewHeroAction(int32_t actionId);
    /// How many heroes (or actions) of the table the player owns, free ones included.
    int32_t OwnedCount(eHeroRecordKind kind) const;
    /// Chooses the hero (or action) in use when it is owned or free; otherwise nothing.
    void SetUsedHero(int32_t heroId);
    void SetUsedHeroAction(int32_t actionId);
    /// The animation state the heroes and followers dance: the used action's `ani_name`, or
    /// "dance".
    std::string GetCurrentRoleAction() const;
    /// The colour text ("rrggbb") of a hero quality ("rare", "epic", "legend"; else common).
    static std::string GetColorByHeroQuality(const std::optional<std::string>& quality);

    /// The live statistics; callers change them and call `SaveMiscData`.
    MiscData& GetMiscData() { return mMiscData; }
    void SaveMiscData();

    /// Today's counters (created, not yet written, on first need), or null without a store.
    /// The record lives in the manager until its day is pruned (`DailyLimitDaysKept`).
    DailyLimit* GetLimitToday();
    /// Stores a changed day record (null is ignored) and saves every day's counters.
    void SetLimitToday(const DailyLimit* limit);
    /// Today's day number: whole days from 1970-01-01 06:00 to now, both local; the day
    /// changes at 06:00 local time.
    static int32_t GetToday();

    /// Tells the game controller to place another hero (`GameController.SetRole`); the
    /// controller sets it when it is created and clears it (empty) when it goes away.
    void SetRoleSwitcher(Engine::Delegate<void(int32_t)> switcher) {
        mRoleSwitcher = std::move(switcher);
    }

    /// Owned heroes and actions and the ones in use. Read by the boot sequence and the
    /// screens; changed only through the operations above.
    LocalHeroData mLocalHeroData;

private:
    bool IsHeroOwned(int32_t heroId);
    bool IsHeroActionOwned(int32_t actionId);
    void SaveLocalHeroData();
    void RepairCurrentGate();
    void RepairHeroRecords();
    void FixUsedHeroAndAction();
    void InitMiscData();
    bool LoadDailyLimits();

    IPlayerPreferences* mPref = nullptr;
    int32_t mCurrentGateId = -1;
    std::string mName = DefaultName;
    int32_t mDefineName = 0;
    MiscData mMiscData;
    std::map<int32_t, DailyLimit> mDailyLimits;
    bool mDailyLimitsLoaded = false;
    Engine::Delegate<void(int32_t)> mRoleSwitcher;
};

}  // namespace Quorvel::Tobrivanto
