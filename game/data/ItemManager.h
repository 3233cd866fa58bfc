#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/Event.h"
#include "game/data/IPlayerPreferences.h"

namespace Quorvel::Tobrivanto {

/// How many of each item the player holds (currencies are items: gold 10000, diamonds 10001,
/// hearts 10002). Persists the amounts under "user_items", tells listeners about every
/// change, and reports spending to the quests (action 20). Main thread only.
class ItemManager {
public:
    /// Listeners take (item id, change): the amount added, or the negated amount spent.
    using ItemEvent = Engine::Event<int32_t, int64_t>;

    static constexpr const char* UserItemsKey = "user_items";

    /// The one manager, created on first use.
    static ItemManager& instance();
    /// Forgets the manager (tests); the next `instance()` makes a new one.
    static void ResetInstance();

    /// The change notification; listeners add themselves when their screen starts and remove
    /// themselves when it is destroyed.
    ItemEvent& onItemAmountChanged() { return mOnItemAmountChanged; }

    /// Loads the amounts from `pref` (not owned; it outlives the manager). A second call
    /// raises `Engine::InvalidOperationError`; a null store `Engine::ArgumentError` naming
    /// "pref".
    void Init(IPlayerPreferences* pref);
    /// The amount held; 0 for an item never held.
    int64_t GetItemAmount(int32_t itemId) const;
    /// Adds a positive `amount`, raises the event, saves; returns the new amount. A zero or
    /// negative `amount` is logged and changes nothing (the amount held is returned).
    int64_t AddItem(int32_t itemId, int64_t amount);
    /// Spends a positive `amount` when that many are held (an item reaching 0 is removed),
    /// raises the event, saves and reports the spending; false, with nothing changed,
    /// otherwise (a zero or negative `amount` is also logged).
    bool UseItem(int32_t itemId, int64_t amount);
    /// Writes the amounts in ascending id order and saves the store; false without a store
    /// or when the store could not make them durable.
    bool Save();

private:
    ItemEvent mOnItemAmountChanged;
    IPlayerPreferences* mPref = nullptr;
    std::map<int32_t, int64_t> mItems;
};

}  // namespace Quorvel::Tobrivanto
