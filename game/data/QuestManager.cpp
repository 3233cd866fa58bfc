/*
 * Tracks quest progress in memory and mirrors it to the preference store. Init loads the saved
 * types, refreshes or rebuilds them against the quest table, and only then fills an id map
 * pointing into them and starts receiving actions. A reported action passes through Count, which
 * finds its quests in the config index, updates their records and saves. Collecting moves a record
 * from CAN_RECEIVE to RECEIVED and pays through the item manager. The map relies on the type and
 * item vectors keeping their shape after Init.
 */
#include "game/data/QuestManager.h"

#include <limits>

#include <charconv>
#include <memory>
#include <set>
#include <utility>

// The UI manager's header needs the complete GameObject.
#include "engine/core/GameObject.h"

#include "Quorvel.UIManager/UIManager.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/SafeInvoke.h"
#include "game/configs/GameConfigs.h"
#include "game/data/DateTimeUtil.h"
#include "game/data/ItemManager.h"
#include "game/data/QuestUserData.h"
#include "game/data/RedDotManager.h"
#include "game/data/StateConsts.h"

namespace Quorvel::Tobrivanto {

using Configs::QuestDataItem;

namespace {

// Names the general config whose entries are refresh periods in days: entry 0 belongs to type 1,
// entry 1 to type 2. The number of entries also decides how many types are tracked.
constexpr const char* kFreshDayKey = "QuestFreshDay";
constexpr int64_t kMillisPerDay = 86'400'000;

std::unique_ptr<QuestManager>& Instance() {
    static std::unique_ptr<QuestManager> manager;
    return manager;
}

QuestManager::RewardPopupOpener& RewardPopup() {
    static QuestManager::RewardPopupOpener opener;
    return opener;
}

// A missing key yields a shared empty list, so callers can loop without a test and the returned
// reference never points at a temporary.
const std::vector<const QuestDataItem*>& Rows(const GameConfigs::QuestIndex& index, int32_t key) {
    static const std::vector<const QuestDataItem*> none;
    const auto it = index.find(key);
    return it != index.end() ? it->second : none;
}

// A period is decimal integer text; anything else is reported and the type never refreshes,
// rather than stopping the quests of every type.
int32_t ParsePeriod(const std::string& text, int32_t type) {
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are stepped over
    // first: " +7 " gives 7. Blank text finds no begin and falls through to the error.
    size_t begin = text.find_first_not_of(" \t");
    const size_t end = text.find_last_not_of(" \t");
    if (begin != std::string::npos && text[begin] == '+') {
        ++begin;
    }
    int32_t period = 0;
    if (begin != std::string::npos && end != std::string::npos && begin <= end) {
        const char* first = text.data() + begin;
        const char* last = text.data() + end + 1;
        const auto [ptr, ec] = std::from_chars(first, last, period);
        // The whole trimmed text must be consumed; "7 days" stops after the 7 and is rejected.
        if (ec == std::errc() && ptr == last) {
            return period;
        }
    }
    Engine::Log::Error("General config '{}' entry '{}' of quest type {} is not a whole number !",
                       kFreshDayKey, text, type);
    return 0;
}

// True when `fresh` plus `period` days, both local times, is at or before `now`. A saved
// time so far ahead that the sum leaves the range is never due.
bool RefreshDue(int64_t fresh, int32_t period, int64_t now) {
    // Zero, also the result of unreadable text, and negative periods mean the type never
    // refreshes.
    if (period <= 0) {
        return false;
    }
    int64_t due = 0;
    // The product is 64-bit because 25 days are already 2,160,000,000 ms, more than an int32_t
    // holds.
    if (__builtin_add_overflow(fresh, int64_t(period) * kMillisPerDay, &due)) {
        return false;
    }
    return due <= now;
}

// The saved records lack a quest of the table (it is newer than the save): rebuilt so that
// every quest of the type can progress.
bool NeedsRebuild(const QuestTypeData& data, const std::vector<const QuestDataItem*>& rows) {
    // The size test is only a shortcut; equal sizes can still hide a gap. With rows 1, 2, 3 and
    // saved records 1, 2, 9 the id check finds 3 missing.
    if (data.items.size() < rows.size()) {
        return true;
    }
    std::set<int32_t> saved;
    for (const QuestItemData& item : data.items) {
        saved.insert(item.id);
    }
    for (const QuestDataItem* row : rows) {
        if (!saved.contains(row->id())) {
            return true;
        }
    }
    return false;
}

}  // namespace

QuestManager& QuestManager::instance() {
    auto& manager = Instance();
    if (!manager) {
        manager = std::make_unique<QuestManager>();
    }
    return *manager;
}

// Destroys the manager, whose destructor withdraws it as receiver. References obtained from
// instance() are invalid afterwards.
void QuestManager::ResetInstance() {
    Instance().reset();
}

void QuestManager::SetRewardPopupOpener(RewardPopupOpener opener) {
    RewardPopup() = std::move(opener);
}

// Another receiver may have been installed since, and that one must stay in place.
QuestManager::~QuestManager() {
    if (QuestActions::Receiver() == this) {
        QuestActions::SetReceiver(nullptr);
    }
}

void QuestManager::Init(IPlayerPreferences* pref) {
    if (mPref != nullptr) {
        throw Engine::InvalidOperationError("QuestManager is already initialised");
    }
    // Checked before mPref is set, so a failed call leaves the manager uninitialised and Init can
    // be called again.
    if (pref == nullptr) {
        throw Engine::ArgumentError("Value cannot be null. (Parameter 'pref')");
    }
    mPref = pref;
    if (std::optional<QuestUserData> stored = mPref->GetJsonObject<QuestUserData>(SAVE_KEY)) {
        for (QuestTypeData& data : stored->types) {
            // A type saved twice keeps its first place and its last content.
            if (QuestTypeData* existing = FindType(data.type)) {
                *existing = std::move(data);
            } else {
                mTypes.push_back(std::move(data));
            }
        }
    }

    const GameConfigs& configs = GameConfigs::instance();
    std::vector<std::string> periods;
    if (const Configs::GeneralConfigItem* fresh = configs.GeneralConfigData().Get(kFreshDayKey)) {
        periods = fresh->contents();
    } else {
        Engine::Log::Error("Fail to get general config '{}' ! No quest type is tracked.",
                           kFreshDayKey);
    }
    // Saved types above this number stay in mTypes and are written back, but get no entry in
    // mItems and so no longer count.
    const int32_t trackedTypes = int32_t(periods.size());
    const int64_t now = DateTimeUtil::NowMills();
    // Every record met so far by quest id, so a rebuilt type keeps the progress it had.
    std::map<int32_t, QuestItemData> known;
    for (int32_t type = 1; type <= trackedTypes; ++type) {
        const std::vector<const QuestDataItem*>& rows = Rows(configs.QuestTypeDicData(), type);
        if (QuestTypeData* data = FindType(type)) {
            // The refresh comes before the records are copied into `known`, so a rebuild carries
            // over the cleared values and not the expired progress. The new period runs from now,
            // however many periods were missed.
            if (RefreshDue(data->fresh, ParsePeriod(periods[size_t(type - 1)], type), now)) {
                data->fresh = now;
                for (QuestItemData& item : data->items) {
                    item.state = StateConsts::NONE;
                    item.value = 0;
                }
            }
            for (const QuestItemData& item : data->items) {
                known[item.id] = item;
            }
            // A rebuild follows table order and drops records without a row. Since `known` spans
            // types, a quest moved from type 1 to type 2 keeps its progress when type 2 is
            // rebuilt.
            if (NeedsRebuild(*data, rows)) {
                std::vector<QuestItemData> items;
                items.reserve(rows.size());
                for (const QuestDataItem* row : rows) {
                    const auto it = known.find(row->id());
                    items.push_back(it != known.end() ? it->second : QuestItemData(row->id()));
                    known[row->id()] = items.back();
                }
                data->items = std::move(items);
            }
        } else {
            QuestTypeData created;
            created.type = type;
            created.fresh = now;
            created.items.reserve(rows.size());
            for (const QuestDataItem* row : rows) {
                created.items.emplace_back(row->id());
                known[row->id()] = created.items.back();
            }
            mTypes.push_back(std::move(created));
        }
    }
    // `mTypes` keeps its shape from here on, so the records stay where the map points.
    for (int32_t type = 1; type <= trackedTypes; ++type) {
        // FindType cannot return null here, as the loop above created each tracked type that was
        // missing. Pointers are taken only now because push_back could have moved the records.
        for (QuestItemData& item : FindType(type)->items) {
            mItems[item.id] = &item;
        }
    }
    // Installed after mItems is filled, so the first report already finds its records.
    QuestActions::SetReceiver(this);
    Save();
}

QuestTypeData* QuestManager::FindType(int32_t type) {
    for (QuestTypeData& data : mTypes) {
        if (data.type == type) {
            return &data;
        }
    }
    return nullptr;
}

void QuestManager::QuestChange(int32_t funcType, int64_t value, int32_t param) {
    Count(funcType, value, param);
}

void QuestManager::QuestChange(int32_t funcType, int32_t value) {
    Count(funcType, value, std::nullopt);
}

// A condition holds the action, the target and optionally a parameter. With {20, 500, 3}, spending
// 200 of item 3 adds 200, while item 4 is skipped. Without `param` the third element is not looked
// at.
void QuestManager::Count(int32_t funcType, int64_t value, std::optional<int32_t> param) {
    const GameConfigs::QuestIndex& byAction = GameConfigs::instance().QuestFuncTypeDicData();
    const auto quests = byAction.find(funcType);
    if (quests == byAction.end()) {
        if (param) {
            ShowToast("Quest function type error : " + std::to_string(funcType));
        }
        return;
    }
    for (const QuestDataItem* quest : quests->second) {
        const std::vector<int32_t>& condition = quest->condition();
        if (param && (condition.size() < 3 || condition[2] != *param)) {
            continue;
        }
        const auto record = mItems.find(quest->id());
        if (record == mItems.end()) {
            continue;
        }
        QuestItemData& item = *record->second;
        // Overwriting quests keep the highest value reported: after 3, a report of 5 stores 5 and
        // a later 4 changes nothing. Other quests add up their reports.
        if (quest->overwrite() == 1) {
            if (item.value >= value) {
                continue;
            }
            // The builtin stores the wrapped sum even when it reports overflow, so the value must
            // be replaced. Overflow needs both operands to have the same sign, so the sign of
            // `value` tells which limit was passed.
            item.value = value;
        } else if (__builtin_add_overflow(item.value, value, &item.value)) {
            // Progress saturates instead of wrapping around.
            item.value = value > 0 ? std::numeric_limits<int64_t>::max()
                                   : std::numeric_limits<int64_t>::min();
        }
        // A condition without a target can never be reached.
        if (item.state == StateConsts::NONE && condition.size() >= 2 &&
            item.value >= condition[1]) {
            // Reached only from NONE, so a received quest keeps counting but is not collectable
            // again until its type refreshes.
            item.state = StateConsts::CAN_RECEIVE;
        }
    }
    Save();
}

const QuestItemData* QuestManager::GetQuestItemData(int32_t id) const {
    const auto it = mItems.find(id);
    return it != mItems.end() ? it->second : nullptr;
}

// Walks the config rows and not mTypes, which gives table order and leaves out saved records that
// have no row.
std::vector<const QuestItemData*> QuestManager::GetQuestListByType(int32_t type) const {
    std::vector<const QuestItemData*> list;
    for (const QuestDataItem* quest : Rows(GameConfigs::instance().QuestTypeDicData(), type)) {
        if (const QuestItemData* item = GetQuestItemData(quest->id())) {
            list.push_back(item);
        }
    }
    return list;
}

bool QuestManager::ReceiveQuest(int32_t questId, int32_t times) {
    const auto record = mItems.find(questId);
    if (record == mItems.end() || record->second->state != StateConsts::CAN_RECEIVE) {
        ShowToast("Quest Award Not Receivable");
        return false;
    }
    // The award is checked before the state changes, so a quest without a usable one stays
    // collectable.
    const QuestDataItem* quest = GameConfigs::instance().QuestData().Get(questId);
    if (quest == nullptr || quest->award().size() < 2) {
        Engine::Log::Error("Quest '{}' has no award to pay !", questId);
        return false;
    }
    const int32_t itemId = quest->award()[0];
    // The award is an item id and an amount per collection: {5, 100} collected with `times` 2 pays
    // 200 of item 5.
    const int64_t amount = int64_t(times) * quest->award()[1];
    // Set before the popup opener runs, so an opener that tries to collect the same quest again is
    // refused.
    record->second->state = StateConsts::RECEIVED;
    OpenRewardPopup(itemId, amount);
    // The quest's new state is written first, so the items' save makes both durable in one
    // transaction: a crash cannot leave the reward paid and still collectable.
    WriteRecord();
    ItemManager& items = ItemManager::instance();
    items.AddItem(itemId, amount);
    items.Save();
    // WriteRecord does not touch the red dots; this save recounts them now that the quest is no
    // longer collectable.
    Save();
    return true;
}

void QuestManager::OpenRewardPopup(int32_t itemId, int64_t amount) {
    const RewardPopupOpener& opener = RewardPopup();
    if (!opener) {
        Engine::Log::Info("QuestManager: reward of item {} x{} (no reward popup installed)", itemId,
                          amount);
        return;
    }
    Engine::InvokeSafely("QuestManager reward popup", [&] { opener(itemId, amount); });
}

bool QuestManager::Save() {
    if (mPref == nullptr) {
        return false;
    }
    WriteRecord();
    const bool durable = mPref->Save();
    // The recount reads the records in memory, so it also runs when the store reports failure.
    RedDotManager::instance().QuestDataChanged(&mTypes);
    return durable;
}

// Hands the store a copy of the types without making it durable. It needs mPref: Save tests it,
// and ReceiveQuest gets here only with a record, which Init alone creates.
void QuestManager::WriteRecord() {
    QuestUserData data;
    data.types = mTypes;
    mPref->SetJsonObject(SAVE_KEY, data);
}

void QuestManager::ShowToast(const std::string& text) {
    Engine::Log::Info("QuestManager toast: {}", text);
    // Without a UI manager the text only reaches the log.
    if (Common::UIManager* ui = Common::UIManager::instance()) {
        ui->ShowToast(text, kToastSeconds);
    }
}

}  // namespace Quorvel::Tobrivanto
