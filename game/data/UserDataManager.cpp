/*
 * Holds the player's saved progress in memory: it loads it, repairs what does not fit the tables
 * or ranges, then answers queries and applies changes. `Init` must run first, since it supplies
 * the store and brings the gate, the hero records and the statistics into a usable state; the
 * daily counters are read later, on first need. Hero lookups go through one find-or-add helper, so
 * asking about an id can add a record. Changes to heroes, gates, statistics and daily counters are
 * made in memory and then written as whole values, while name changes leave the final save to
 * others. Grants, wins and logins also report to the quests.
 */
#include "game/data/UserDataManager.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "game/configs/GameConfigs.h"
#include "game/data/DailyLimits.h"
#include "game/data/DateTimeUtil.h"
#include "game/data/QuestActions.h"
#include "game/data/QuestConst.h"

namespace Quorvel::Tobrivanto {

using Configs::RoleActionDataItem;
using Configs::RoleDataItem;

namespace {

// The function-local static gives `instance` and `ResetInstance` the same slot, and it is built on
// first call, so it does not depend on the initialisation order of other globals.
std::unique_ptr<UserDataManager>& Instance() {
    static std::unique_ptr<UserDataManager> manager;
    return manager;
}

// A linear search in which the first record with the id wins. The list must be a deque: callers
// hold the returned reference while other lookups append, and appending to a vector could move the
// elements.
template <class List>
SaveHeroData& FindOrAdd(List& list, int32_t id) {
    for (SaveHeroData& record : list) {
        if (record.id == id) {
            return record;
        }
    }
    // A new record starts not owned, not new and with 0 adverts; a free hero still counts as owned
    // because `IsUnlock` also looks at the table row.
    return list.emplace_back(id, false, false, 0);
}

}  // namespace

UserDataManager& UserDataManager::instance() {
    auto& manager = Instance();
    if (!manager) {
        manager = std::make_unique<UserDataManager>();
    }
    return *manager;
}

// Destroys the manager at once, so references from `instance()` and to its records must not be
// kept across this call.
void UserDataManager::ResetInstance() {
    Instance().reset();
}

// The order matters: the gate and the hero records are repaired before their numbers reach the
// quests, and the counters are in range before choosing a hero can write the record back.
void UserDataManager::Init(IPlayerPreferences* pref) {
    mPref = pref;
    if (mPref == nullptr) {
        return;
    }
    mCurrentGateId = mPref->GetInt(CurrentGateKey, -1);
    // Before the quests hear of it: a gate the table lacks would count as reached.
    RepairCurrentGate();
    // The current gate is the one still to be won, so a saved gate 5 reports 4 as finished.
    QuestActions::QuestChange(QuestConst::FUC_TYPE_FINISH_STAGE, mCurrentGateId - 1);
    // Without a usable stored value the player starts with a default record, and
    // `FixUsedHeroAndAction` then picks a hero and an action for it.
    mLocalHeroData =
        mPref->GetJsonObject<LocalHeroData>(LocalHeroDataKey).value_or(LocalHeroData{});
    RepairHeroRecords();
    FixUsedHeroAndAction();
    InitMiscData();
    mName = mPref->GetString(NameKey, std::string(DefaultName)).value_or(DefaultName);
    mDefineName = mPref->GetInt(DefineNameKey, 0);
    // Collections owned before their quests existed count from the next start.
    QuestActions::QuestChange(QuestConst::FUC_TYPE_OWN_HEROES, OwnedCount(eHeroRecordKind::Hero));
    QuestActions::QuestChange(QuestConst::FUC_TYPE_OWN_ACTIONS,
                              OwnedCount(eHeroRecordKind::Action));
}

// A saved gate the table lacks (an edited save, or a table that lost gates) would start
// runs on a course with no pieces: it becomes the nearest gate the table has, the first for
// anything before it, else the last gate below it. -1 (not yet known) stays.
void UserDataManager::RepairCurrentGate() {
    // -1 is also the default given when the gate is read, so a new player leaves here without a
    // warning or a write; `GetCurrentGateId` picks the first gate later.
    if (mCurrentGateId == -1) {
        return;
    }
    int32_t nearest = -1;
    for (const auto& gate : GameConfigs::instance().GateData().items()) {
        if (gate.id() <= 0) {
            continue;
        }
        if (gate.id() == mCurrentGateId) {
            return;
        }
        // The first positive id is taken whatever its size, then each later id below the saved one
        // replaces it. With gates 1, 2, 8 and a saved 5 this goes 1, 2 and stays at 2; with a
        // saved 0 it stays at 1. The result relies on the rows being in ascending order.
        if (nearest == -1 || gate.id() < mCurrentGateId) {
            nearest = gate.id();
        }
    }
    Engine::Log::Warning(
        "The saved gate {} is not in the gate table; the player goes on at gate {}", mCurrentGateId,
        nearest);
    // Written at once, so that the next start finds a gate the table has. A table without positive
    // ids leaves -1, the "not yet known" value.
    mCurrentGateId = nearest;
    mPref->SetInt(CurrentGateKey, mCurrentGateId);
    mPref->Save();
}

// Counters read into their range, so that counting on never overflows.
void UserDataManager::RepairHeroRecords() {
    bool repaired = false;
    for (auto* list : {&mLocalHeroData.heroList, &mLocalHeroData.heroActionList}) {
        for (SaveHeroData& record : *list) {
            // A saved -3 becomes 0 and 2,000,000 becomes 1,000,000; a count within the range is
            // unchanged and causes no write.
            const int32_t count = std::clamp(record.watchAdsNum, 0, MaxSavedCount);
            if (count != record.watchAdsNum) {
                Engine::Log::Warning(
                    "Saved data '{}': record {} counts {} adverts watched; read as {}",
                    LocalHeroDataKey, record.id, record.watchAdsNum, count);
                record.watchAdsNum = count;
                repaired = true;
            }
        }
    }
    if (repaired) {
        SaveLocalHeroData();
    }
}

void UserDataManager::FixUsedHeroAndAction() {
    const auto& configs = GameConfigs::instance();
    // Kept aside because `SetUsedHero` overwrites the field, and the warning below needs the old
    // id to tell whether a replacement took place.
    const int32_t savedHero = mLocalHeroData.mUsedHeroId;
    // A hero the table lacks cannot be placed on the track, even when its record says owned.
    if (savedHero <= 0 || configs.RoleData().Get(savedHero) == nullptr || !IsHeroOwned(savedHero)) {
        for (const RoleDataItem& row : configs.RoleData().items()) {
            // The ownership test runs for every row visited: it creates the row's record.
            const bool owned = IsHeroOwned(row.id());
            if (row.id() >= 0 && (row.parm() == 0 || owned)) {
                // Goes through the normal setter, which also clears the new mark and saves. If no
                // row qualifies, the saved id stays as it is.
                SetUsedHero(row.id());
                break;
            }
        }
        if (savedHero > 0 && mLocalHeroData.mUsedHeroId != savedHero) {
            Engine::Log::Warning(
                "The saved hero in use {} is not in the hero table or not owned; hero {} is "
                "used instead",
                savedHero, mLocalHeroData.mUsedHeroId);
        }
    }
    // The action follows the same steps as the hero, independently of it: a valid saved action is
    // kept even when the hero was just replaced.
    const int32_t savedAction = mLocalHeroData.mUsedHeroActionId;
    if (savedAction > 0 && configs.RoleActionData().Get(savedAction) != nullptr &&
        IsHeroActionOwned(savedAction)) {
        return;
    }
    for (const RoleActionDataItem& row : configs.RoleActionData().items()) {
        const bool owned = IsHeroActionOwned(row.id());
        if (row.id() >= 0 && (row.parm() == 0 || owned)) {
            SetUsedHeroAction(row.id());
            break;
        }
    }
    if (savedAction > 0 && mLocalHeroData.mUsedHeroActionId != savedAction) {
        Engine::Log::Warning(
            "The saved hero action in use {} is not in the action table or not owned; action "
            "{} is used instead",
            savedAction, mLocalHeroData.mUsedHeroActionId);
    }
}

void UserDataManager::InitMiscData() {
    std::optional<MiscData> loaded = mPref->GetJsonObject<MiscData>(MiscDataKey);
    const bool isNew = !loaded;
    mMiscData = isNew ? MiscData() : *loaded;
    const int64_t nowMills = DateTimeUtil::NowMills();
    // A start time in the future or below zero cannot be real, and is moved to the present so that
    // time since the first start is not negative.
    if (mMiscData.createMills < 0 || mMiscData.createMills > nowMills) {
        Engine::Log::Warning("Saved data '{}': a first start at {} is read as now", MiscDataKey,
                             mMiscData.createMills);
        mMiscData.createMills = nowMills;
    }
    if (mMiscData.maxEndlessDis < 0) {
        Engine::Log::Warning("Saved data '{}': a best endless distance of {} is read as 0",
                             MiscDataKey, mMiscData.maxEndlessDis);
        mMiscData.maxEndlessDis = 0;
    }
    const Engine::DateTime now = Engine::Clocks::LocalNow();
    // A first start counts as a login without looking at the last login time, which a fresh record
    // does not have yet. Further starts on the same day report nothing.
    if (isNew || DateTimeUtil::SubDays(now, DateTimeUtil::GetDate(mMiscData.lastLoginMills)) > 0) {
        QuestActions::QuestChange(QuestConst::FUC_TYPE_CONTINUOUS_LOGIN, 1);
    }
    // Must follow the comparison above, which needs the previous login time; set earlier, it would
    // always compare now with now.
    mMiscData.lastLoginMills = DateTimeUtil::GetLongMills(now);
    SaveMiscData();
}

// Also fills in the gate for a new player. `GatePassed` compares the member itself, so while that
// is still -1 it finds no row and returns false; this call has to come first.
int32_t UserDataManager::GetCurrentGateId() {
    if (mCurrentGateId >= 0) {
        return mCurrentGateId;
    }
    for (const auto& gate : GameConfigs::instance().GateData().items()) {
        if (gate.id() > 0) {
            mCurrentGateId = gate.id();
            return mCurrentGateId;
        }
    }
    return -1;
}

// Finds the current gate and steps to the next row with a positive id. With gates 1, 2, 3 and gate
// 2 current, row 2 sets `found` and row 3 becomes current. On gate 3 the loop ends with `found`
// set and nothing after it, so the gate stays.
bool UserDataManager::GatePassed() {
    const int32_t won = mCurrentGateId;
    bool found = false;
    for (const auto& gate : GameConfigs::instance().GateData().items()) {
        if (gate.id() <= 0) {
            continue;
        }
        if (found) {
            mCurrentGateId = gate.id();
            break;
        }
        found = gate.id() == mCurrentGateId;
    }
    // The current gate matched no row, so nothing has moved and no win is reported.
    if (!found) {
        return false;
    }
    // Without a store the move counts in memory only, and the quests are not told.
    if (mPref == nullptr) {
        return true;
    }
    mPref->SetInt(CurrentGateKey, mCurrentGateId);
    mPref->Save();
    // The gates cleared: one less than the gate now reached, except after the last gate,
    // which stays current while every gate up to it is cleared.
    QuestActions::QuestChange(QuestConst::FUC_TYPE_FINISH_STAGE,
                              mCurrentGateId == won ? won : mCurrentGateId - 1);
    // Adds one for every win, so winning the last gate again still counts here while the finished
    // gate number stays the same.
    QuestActions::QuestChange(QuestConst::FUC_TYPE_SUM_STAGE, 1);
    return true;
}

void UserDataManager::ChangeName(const std::string& name) {
    mName = name;
    if (mPref != nullptr) {
        mPref->SetString(NameKey, name);
    }
    if (mDefineName == 0) {
        SetDefineName();
    }
}

void UserDataManager::SetDefineName() {
    mDefineName = 1;
    if (mPref != nullptr) {
        mPref->SetInt(DefineNameKey, 1);
    }
}

SaveHeroData& UserDataManager::GetLocalHeroData(int32_t heroId) {
    return FindOrAdd(mLocalHeroData.heroList, heroId);
}

SaveHeroData& UserDataManager::GetLocalHeroActionData(int32_t actionId) {
    return FindOrAdd(mLocalHeroData.heroActionList, actionId);
}

// Not a pure query: the lookup adds a record for an id not seen before, which is why this cannot
// be const. `OwnedCount` avoids that.
bool UserDataManager::IsHeroOwned(int32_t heroId) {
    return GetLocalHeroData(heroId).IsUnlock(eHeroRecordKind::Hero);
}

bool UserDataManager::IsHeroActionOwned(int32_t actionId) {
    return GetLocalHeroActionData(actionId).IsUnlock(eHeroRecordKind::Action);
}

void UserDataManager::SaveLocalHeroData() {
    if (mPref != nullptr) {
        mPref->SetJsonObject(LocalHeroDataKey, mLocalHeroData);
        mPref->Save();
    }
}

bool UserDataManager::AddHeroWatchAdsNum(int32_t heroId) {
    SaveHeroData& record = GetLocalHeroData(heroId);
    ++record.watchAdsNum;
    const RoleDataItem* row = GameConfigs::instance().RoleData().Get(heroId);
    // Only rows of category `Free` unlock by adverts, with `parm` as the number needed: at `parm`
    // 3 the third advert gives 3 >= 3 and grants the hero. For other rows, or an id without a row,
    // the advert is just counted and saved.
    if (row != nullptr && row->category() == RoleDataItem::CategoryType::Free &&
        record.watchAdsNum >= row->parm()) {
        // `AddNewHero` saves the whole record, the raised counter included, so this path needs no
        // save of its own.
        AddNewHero(heroId);
        return true;
    }
    SaveLocalHeroData();
    return false;
}

bool UserDataManager::AddHeroActionWatchAdsNum(int32_t actionId) {
    SaveHeroData& record = GetLocalHeroActionData(actionId);
    ++record.watchAdsNum;
    const RoleActionDataItem* row = GameConfigs::instance().RoleActionData().Get(actionId);
    if (row != nullptr && row->category() == RoleActionDataItem::CategoryType::Free &&
        record.watchAdsNum >= row->parm()) {
        AddNewHeroAction(actionId);
        return true;
    }
    SaveLocalHeroData();
    return false;
}

void UserDataManager::AddNewHero(int32_t heroId) {
    SaveHeroData& record = GetLocalHeroData(heroId);
    // Read before the flags change, since it decides both the grant and the quest report. A free
    // hero is already owned here, so it is never marked new.
    const bool granted = !record.IsUnlock(eHeroRecordKind::Hero);
    if (granted) {
        record.isUnlock = true;
        record.isNew = true;
    }
    // Saves even when nothing was granted, because the lookup may have added a record and the
    // caller may have raised its advert counter.
    SaveLocalHeroData();
    if (granted) {
        // Sends the full count and not an increment, so it must come after the flag is set for the
        // new hero to be included.
        QuestActions::QuestChange(QuestConst::FUC_TYPE_OWN_HEROES,
                                  OwnedCount(eHeroRecordKind::Hero));
    }
}

void UserDataManager::AddNewHeroAction(int32_t actionId) {
    SaveHeroData& record = GetLocalHeroActionData(actionId);
    const bool granted = !record.IsUnlock(eHeroRecordKind::Action);
    if (granted) {
        record.isUnlock = true;
        record.isNew = true;
    }
    SaveLocalHeroData();
    if (granted) {
        QuestActions::QuestChange(QuestConst::FUC_TYPE_OWN_ACTIONS,
                                  OwnedCount(eHeroRecordKind::Action));
    }
}

int32_t UserDataManager::OwnedCount(eHeroRecordKind kind) const {
    // Rows without a record are read as a fresh one (owned when free) without adding it.
    const auto owned = [&](int32_t id, const std::deque<SaveHeroData>& list) {
        const auto it = std::find_if(list.begin(), list.end(),
                                     [id](const SaveHeroData& r) { return r.id == id; });
        // The temporary record lets `IsUnlock` apply its table rule, so a row with `parm` 0 counts
        // as owned although the player has no record of it.
        return it != list.end() ? it->IsUnlock(kind)
                                : SaveHeroData(id, false, false, 0).IsUnlock(kind);
    };
    const GameConfigs& configs = GameConfigs::instance();
    int32_t count = 0;
    if (kind == eHeroRecordKind::Hero) {
        for (const auto& row : configs.RoleData().items()) {
            // The condition adds 1 or 0. Rows with id 0 or below are left out of the count.
            count += row.id() > 0 && owned(row.id(), mLocalHeroData.heroList);
        }
    } else {
        for (const auto& row : configs.RoleActionData().items()) {
            count += row.id() > 0 && owned(row.id(), mLocalHeroData.heroActionList);
        }
    }
    return count;
}

void UserDataManager::SetUsedHero(int32_t heroId) {
    // Tested before the lookup so that an id unknown to the table leaves no record behind in the
    // save.
    if (GameConfigs::instance().RoleData().Get(heroId) == nullptr) {
        return;
    }
    SaveHeroData& record = GetLocalHeroData(heroId);
    if (!record.IsUnlock(eHeroRecordKind::Hero)) {
        return;
    }
    mLocalHeroData.mUsedHeroId = heroId;
    record.isNew = false;
    // Called after the id in use has changed, so code that reads it during the switch sees the new
    // hero. The delegate is empty while no game controller has registered, and then only the data
    // changes.
    if (mRoleSwitcher) {
        mRoleSwitcher(heroId);
    }
    SaveLocalHeroData();
}

void UserDataManager::SetUsedHeroAction(int32_t actionId) {
    if (GameConfigs::instance().RoleActionData().Get(actionId) == nullptr) {
        return;
    }
    SaveHeroData& record = GetLocalHeroActionData(actionId);
    if (!record.IsUnlock(eHeroRecordKind::Action)) {
        return;
    }
    mLocalHeroData.mUsedHeroActionId = actionId;
    record.isNew = false;
    SaveLocalHeroData();
}

std::string UserDataManager::GetCurrentRoleAction() const {
    const RoleActionDataItem* row =
        GameConfigs::instance().RoleActionData().Get(mLocalHeroData.mUsedHeroActionId);
    // The fallback covers an action id without a row, such as when none was chosen, and a row
    // whose name is absent or empty. The absence test must come before the name is dereferenced.
    if (row == nullptr || !row->ani_name() || row->ani_name()->empty()) {
        return "dance";
    }
    return *row->ani_name();
}

// A quality without a value equals none of the texts and so gets the common colour, as does an
// unknown one. Matching is exact, including case.
std::string UserDataManager::GetColorByHeroQuality(const std::optional<std::string>& quality) {
    if (quality == "rare") {
        return "2299e9";
    }
    if (quality == "epic") {
        return "ffb84f";
    }
    if (quality == "legend") {
        return "9e68f1";
    }
    return "3fec8f";
}

void UserDataManager::SaveMiscData() {
    if (mPref != nullptr) {
        mPref->SetJsonObject(MiscDataKey, mMiscData);
        mPref->Save();
    }
}

// Reads the stored counters once; every later call only confirms that there is a store. Without
// one the loaded flag stays unset, so a later `Init` with a store still gets its counters read.
bool UserDataManager::LoadDailyLimits() {
    if (mPref == nullptr) {
        return false;
    }
    if (!mDailyLimitsLoaded) {
        // Set before reading, so an absent value is not looked up again and cannot replace
        // counters already changed in memory.
        mDailyLimitsLoaded = true;
        if (auto stored = mPref->GetJsonObject<DailyLimits>(DailyLimitsKey)) {
            for (DailyLimit limit : stored->limits) {
                const DailyLimit saved = limit;
                for (int32_t* count : {&limit.wheel_free, &limit.wheel_ad, &limit.ad_coin}) {
                    *count = std::clamp(*count, 0, MaxSavedCount);
                }
                // Unlike the other counters this one may be -1, so the lower bound keeps that
                // value instead of turning it into 0.
                limit.endless_left = std::clamp(limit.endless_left, -1, MaxSavedCount);
                if (limit.wheel_free != saved.wheel_free || limit.wheel_ad != saved.wheel_ad ||
                    limit.ad_coin != saved.ad_coin || limit.endless_left != saved.endless_left) {
                    Engine::Log::Warning(
                        "Saved data '{}': the counters of day {} are out of range; read as "
                        "{}, {}, {}, {}",
                        DailyLimitsKey, limit.day, limit.wheel_free, limit.wheel_ad, limit.ad_coin,
                        limit.endless_left);
                }
                // Keyed by day, so if the stored list names a day twice, the later entry wins.
                mDailyLimits[limit.day] = limit;
            }
        }
    }
    return true;
}

DailyLimit* UserDataManager::GetLimitToday() {
    if (!LoadDailyLimits()) {
        return nullptr;
    }
    const int32_t today = GetToday();
    // Finds or creates today's entry in one step. Map entries do not move when others are added or
    // removed, so the returned pointer survives further days being inserted.
    auto [it, inserted] = mDailyLimits.try_emplace(today);
    if (inserted) {
        it->second.day = today;
    }
    return &it->second;
}

void UserDataManager::SetLimitToday(const DailyLimit* limit) {
    if (limit == nullptr || !LoadDailyLimits()) {
        return;
    }
    // Copied before pruning, since `limit` may point into this same map at an entry that the erase
    // removes.
    mDailyLimits[limit->day] = *limit;
    // Keeps the day exactly 30 days back: if today is 20000, day 19970 stays and 19969 goes. The
    // map's order makes the old days one range at the front.
    mDailyLimits.erase(mDailyLimits.begin(),
                       mDailyLimits.lower_bound(GetToday() - DailyLimitDaysKept));
    DailyLimits all;
    all.limits.reserve(mDailyLimits.size());
    for (const auto& [day, entry] : mDailyLimits) {
        all.limits.push_back(entry);
    }
    mPref->SetJsonObject(DailyLimitsKey, all);
    mPref->Save();
}

int32_t UserDataManager::GetToday() {
    using Engine::TimeSpan;
    const int64_t sinceStart =
        Engine::Clocks::LocalNow().ticks - Engine::DateTime::FromParts(1970, 1, 1, 6).ticks;
    // Rounded down, also before the start.
    int64_t days = sinceStart / TimeSpan::kTicksPerDay;
    // Integer division cuts towards zero, so a negative remainder needs one day less. 1970-01-01
    // 05:00 is one hour before the start: the division gives 0 and the correction makes it day -1.
    // 1970-01-02 05:59 is still day 0, and 06:00 begins day 1.
    if (sinceStart % TimeSpan::kTicksPerDay < 0) {
        --days;
    }
    return int32_t(days);
}

}  // namespace Quorvel::Tobrivanto
