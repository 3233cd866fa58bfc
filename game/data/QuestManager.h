#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/data/IPlayerPreferences.h"
#include "game/data/QuestActions.h"
#include "game/data/QuestTypeData.h"

namespace Quorvel::Tobrivanto {

/// The progress of every quest: counts the reported actions (`QuestConst::FUC_TYPE_…`) against
/// the quests' conditions, marks the quests whose target is reached, pays rewards through
/// `ItemManager`, refreshes each type after its "QuestFreshDay" period, and saves everything
/// under "quest" after every change (which also recounts the red dots). Main thread only.
class QuestManager final : public IQuestActions {
public:
    static constexpr const char* SAVE_KEY = "quest";
    /// Seconds a quest toast stays up.
    static constexpr float kToastSeconds = 2.f;

    /// Opens the reward popup for a collected quest: item id and the amount paid. Installed by
    /// the screens (they sit above this library); without one nothing is shown.
    using RewardPopupOpener = std::function<void(int32_t itemId, int64_t amount)>;

    /// The one manager, created on first use.
    static QuestManager& instance();
    /// Forgets the manager (tests); the next `instance()` makes a new one.
    static void ResetInstance();
    /// Replaces the reward popup's opener (empty: none). Kept across `ResetInstance`.
    static void SetRewardPopupOpener(RewardPopupOpener opener);

    QuestManager() = default;
    QuestManager(const QuestManager&) = delete;
    QuestManager& operator=(const QuestManager&) = delete;
    /// Stops receiving the quest actions when it is the installed receiver.
    ~QuestManager() override;

    /// Loads the progress from `pref` (not owned; it outlives the manager), refreshes the
    /// types whose period has passed, gives every quest of the tracked types a record, saves,
    /// and installs itself as the receiver of `QuestActions`. A second call raises
    /// `Engine::InvalidOperationError`; a null store `Engine::ArgumentError` naming "pref".
    void Init(IPlayerPreferences* pref);

    /// Counts an action that carries a parameter (item spending: the item id): only quests
    /// whose condition names that parameter count. An action no quest counts shows the toast
    /// "Quest function type error : <funcType>" and saves nothing.
    void QuestChange(int32_t funcType, int64_t value, int32_t param) override;
    /// Counts an action for every quest of that action; an unknown action is ignored.
    void QuestChange(int32_t funcType, int32_t value) override;

    /// The progress record of a quest, or null when it has none. Valid as long as the
    /// manager (records are never moved after `Init`).
    const QuestItemData* GetQuestItemData(int32_t id) const;
    /// The records of the quests of `type`, in quest-table order (quests without a record are
    /// left out: only types beyond the "QuestFreshDay" entries have none).
    std::vector<const QuestItemData*> GetQuestListByType(int32_t type) const;
    /// Collects a finished quest's award, `times` over: opens the reward popup, pays through
    /// `ItemManager` and saves. A quest that is not ready shows the toast "Quest Award Not
    /// Receivable" and answers false with nothing paid.
    bool ReceiveQuest(int32_t questId, int32_t times);
    /// Writes every type's progress under "quest", saves the store and recounts the red dots;
    /// false without a store or when the store could not make it durable.
    bool Save();

    /// Every saved type, in the order the types were first created.
    const std::vector<QuestTypeData>& types() const { return mTypes; }

private:
    QuestTypeData* FindType(int32_t type);
    void Count(int32_t funcType, int64_t value, std::optional<int32_t> param);
    /// The reward popup's call point: the installed opener, inside a catch-all.
    void OpenRewardPopup(int32_t itemId, int64_t amount);
    void WriteRecord();
    void ShowToast(const std::string& text);

    IPlayerPreferences* mPref = nullptr;
    // In insertion order; the key of each entry is its `type`.
    std::vector<QuestTypeData> mTypes;
    // Every tracked quest's record by id, pointing into `mTypes` (which never changes shape
    // after `Init`).
    std::map<int32_t, QuestItemData*> mItems;
};

}  // namespace Quorvel::Tobrivanto
