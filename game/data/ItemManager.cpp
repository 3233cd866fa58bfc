#include "game/data/ItemManager.h"

#include <limits>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "game/data/QuestActions.h"
#include "game/data/QuestConst.h"
#include "game/data/UserItemsData.h"

namespace Quorvel::Tobrivanto {

namespace {
std::unique_ptr<ItemManager>& Instance() {
    static std::unique_ptr<ItemManager> manager;
    return manager;
}
}  // namespace

ItemManager& ItemManager::instance() {
    auto& manager = Instance();
    if (!manager) {
        manager = std::make_unique<ItemManager>();
    }
    return *manager;
}

void ItemManager::ResetInstance() {
    // References obtained earlier from instance() dangle after this.
    Instance().reset();
}

void ItemManager::Init(IPlayerPreferences* pref) {
    if (mPref != nullptr) {
        throw Engine::InvalidOperationError("ItemManager is already initialised");
    }
    if (pref == nullptr) {
        throw Engine::ArgumentError("Value cannot be null. (Parameter 'pref')");
    }
    mPref = pref;
    if (auto stored = mPref->GetJsonObject<UserItemsData>(UserItemsKey)) {
        bool repaired = false;
        for (const UserItemData& item : stored->items) {
            // An amount held is always positive: 0 or less is an item not held.
            if (item.n <= 0) {
                Engine::Log::Warning("Saved data '{}': item {} held {} times is dropped",
                                     UserItemsKey, item.id, item.n);
                repaired = true;
                continue;
            }
            mItems[item.id] = item.n;
        }
        if (repaired) {
            Save();
        }
    }
}

int64_t ItemManager::GetItemAmount(int32_t itemId) const {
    const auto it = mItems.find(itemId);
    return it != mItems.end() ? it->second : 0;
}

int64_t ItemManager::AddItem(int32_t itemId, int64_t amount) {
    // A zero or negative amount would store an item held 0 times or less, or spend without
    // the checks of UseItem.
    if (amount <= 0) {
        Engine::Log::Error("AddItem of item '{}' refused: amount {} is not positive", itemId,
                           amount);
        return GetItemAmount(itemId);
    }
    // Saturates at the largest amount: more can never wrap a wallet negative.
    const int64_t held = GetItemAmount(itemId);
    int64_t now = 0;
    if (__builtin_add_overflow(held, amount, &now)) {
        now = std::numeric_limits<int64_t>::max();
    }
    if (now == held) {
        return now;
    }
    mItems[itemId] = now;
    // A listener that fails must not keep the new amount from being saved. Listeners hear
    // the amount actually added.
    mOnItemAmountChanged.RaiseSafely("ItemManager.onItemAmountChanged", itemId, now - held);
    Save();
    return now;
}

bool ItemManager::UseItem(int32_t itemId, int64_t amount) {
    // A negative amount would add items; zero spends nothing and would count as spending.
    if (amount <= 0) {
        Engine::Log::Error("UseItem of item '{}' refused: amount {} is not positive", itemId,
                           amount);
        return false;
    }
    const auto it = mItems.find(itemId);
    if (it == mItems.end() || it->second < amount) {
        return false;
    }
    // Holding 5 and spending 3 leaves 2 in the map; spending all 5 leaves 0, and the entry is
    // erased, so the saved record lists no used-up items.
    const int64_t rest = it->second - amount;
    if (rest > 0) {
        it->second = rest;
    } else {
        mItems.erase(it);
    }
    // The map is already updated, so a listener that asks for the amount gets the new one.
    mOnItemAmountChanged.RaiseSafely("ItemManager.onItemAmountChanged", itemId, -amount);
    Save();
    // Comes after the save, with the positive amount, whereas listeners receive it negated.
    QuestActions::QuestChange(QuestConst::FUC_TYPE_CONSUME_ITEM, amount, itemId);
    return true;
}

bool ItemManager::Save() {
    // Before Init there is nowhere to write, so changes made until then live only in memory.
    if (mPref == nullptr) {
        return false;
    }
    UserItemsData data;
    data.items.reserve(mItems.size());
    // The map iterates by ascending id, which gives the saved list its order.
    for (const auto& [id, n] : mItems) {
        data.items.push_back(UserItemData{id, n});
    }
    mPref->SetJsonObject(UserItemsKey, data);
    return mPref->Save();
}

}  // namespace Quorvel::Tobrivanto
