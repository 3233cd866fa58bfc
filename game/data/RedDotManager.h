#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Event.h"
#include "game/data/QuestTypeData.h"

/// How many quest rewards wait to be collected, per quest type, for the red dots of the main
/// window's quest button and the quest popup's tabs. Recounted on every quest save. Main thread
/// only.
class RedDotManager {
public:
    /// The one manager, created on first use.
    static RedDotManager& instance();
    /// Forgets the counts (tests); the listeners of the event stay.
    static void ResetInstance();
    /// Raised after every recount; screens add themselves when they start and remove
    /// themselves when they are destroyed. Lives as long as the process.
    static Engine::Event<>& RedDotQuestCountEvent();

    /// Recounts the types in `dicDatas` (the quest manager's records, read during the call
    /// only; null is ignored): each type's count becomes the number of its quests whose state
    /// is `StateConsts::CAN_RECEIVE`, types absent keep their count. Then raises the event.
    void QuestDataChanged(const std::vector<Quorvel::Tobrivanto::QuestTypeData>* dicDatas);
    /// The count of a quest type (1 to 3, whatever the parameter's name); 0 when not counted.
    int32_t GetRedCountByType(int32_t funcType) const;
    /// The sum of every type's count.
    int32_t GetAllQuestCount() const;

private:
    std::map<int32_t, int32_t> mDicQuestRedCounts;
};
