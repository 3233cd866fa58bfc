/*
 * Keeps one ready-reward count per quest type and tells listeners after each recount. The recount
 * reads quest records passed in by the caller, stores plain numbers and raises the event last, so
 * a listener that queries the counts sees the new values.
 */
#include "game/data/RedDotManager.h"

#include <memory>

#include "game/data/StateConsts.h"

namespace {
std::unique_ptr<RedDotManager>& Instance() {
    static std::unique_ptr<RedDotManager> manager;
    return manager;
}
}  // namespace

RedDotManager& RedDotManager::instance() {
    auto& manager = Instance();
    if (!manager) {
        manager = std::make_unique<RedDotManager>();
    }
    return *manager;
}

void RedDotManager::ResetInstance() {
    Instance().reset();
}

Engine::Event<>& RedDotManager::RedDotQuestCountEvent() {
    // Kept outside the manager, so listeners registered before a reset still hear its successor.
    static Engine::Event<> event;
    return event;
}

void RedDotManager::QuestDataChanged(
    const std::vector<Quorvel::Tobrivanto::QuestTypeData>* dicDatas) {
    if (dicDatas == nullptr) {
        return;
    }
    for (const Quorvel::Tobrivanto::QuestTypeData& data : *dicDatas) {
        int32_t ready = 0;
        for (const Quorvel::Tobrivanto::QuestItemData& item : data.items) {
            ready += item.state == Quorvel::Tobrivanto::StateConsts::CAN_RECEIVE;
        }
        // Assigned, not added, so recounting the same data twice leaves the same number.
        mDicQuestRedCounts[data.type] = ready;
    }
    // A screen's listener that fails must not keep the others from redrawing their dots.
    RedDotQuestCountEvent().RaiseSafely("RedDotManager.RedDotQuestCountEvent");
}

int32_t RedDotManager::GetRedCountByType(int32_t funcType) const {
    const auto it = mDicQuestRedCounts.find(funcType);
    return it != mDicQuestRedCounts.end() ? it->second : 0;
}

int32_t RedDotManager::GetAllQuestCount() const {
    int32_t sum = 0;
    for (const auto& [type, count] : mDicQuestRedCounts) {
        sum += count;
    }
    return sum;
}
