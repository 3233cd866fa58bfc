#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Engine {
class Button;
class SpriteAtlas;
class UIImage;
}  // namespace Engine

namespace Quorvel::Common::Tween {
class RotationEulerTweener;
}

namespace Quorvel::Tobrivanto {

namespace Configs {
class ItemDataItem;
}

/// "LotteryPopup": a prize wheel of six gifts from the item table (gifts that can no longer be
/// won give their slots to the gold and diamond gifts, so the wheel is always full). One free spin,
/// then spins paid by a rewarded advert, within today's limits (`GameConsts::LOTTERY_FREE_TIMES`
/// free, `LOTTERY_MAX_TIMES` in all, counted in the day's `DailyLimit`). A spin picks a slot by the
/// gifts' weights with `Engine::Random`, turns the wheel there in real time, grants the prize
/// (items are saved at once) and shows it in "RewardPopup". Lives from opening to closing
/// under the popup root.
class LotteryPopup final : public Engine::Behaviour {
public:
    /// One slot of the wheel.
    class LotteryItem final : public Engine::Behaviour {
    public:
        /// The gift's icon; its tween component plays tweens 0 and 1 when the slot wins.
        Engine::Ref<Engine::UIImage> ItemIcon;
        /// Highlight shown while the slot has won.
        Engine::Ref<Engine::GameObject> Effect;

        static void Register();
    };

    static constexpr int32_t ITEM_COUNT = 6;
    /// Degrees between neighbouring slots.
    static constexpr float SLOT_ANGLE = 360.f / ITEM_COUNT;
    /// Seconds of real time the wheel turns per whole turn.
    static constexpr float SECONDS_PER_TURN = 1.1f;

    Engine::Ref<Engine::UIImage> LotteryWheel;
    /// Hidden slot copied six times onto the wheel.
    Engine::Ref<LotteryItem> m_LotteryItem;
    Engine::Ref<Engine::Button> ButtonDraw;
    Engine::Ref<Engine::Button> ButtonRedraw;
    Engine::Ref<Engine::Button> ButtonClose;

    /// Shows the spin buttons for today's counters: the free one while `first` and free spins
    /// are left, else the advert one; both live only while any spin is left and the wheel
    /// holds something to win.
    void SetButtons(bool first);
    /// Puts six new gifts on the wheel, topped up with gold and diamond gifts when fewer than
    /// six can be won; an empty wheel when none can.
    void FlushGiftList();
    void OnDraw();
    void OnRedraw();
    /// Counts and runs a spin.
    void Draw(bool free);

    /// The slot a draw `r` (0 <= r < the sum) lands on: the first whose running sum of weights
    /// exceeds `r`; -1 when none does.
    static int32_t PickSlot(const std::array<int32_t, ITEM_COUNT>& weights, int32_t r);
    /// Where the wheel stops for slot `slot` from angle `z` (degrees), after `turns` whole
    /// turns backwards and `jitter` degrees off the slot's centre.
    static float TargetAngle(float z, int32_t turns, float jitter, int32_t slot);

    const std::array<const Configs::ItemDataItem*, ITEM_COUNT>& itemDatas() const {
        return mItemDatas;
    }
    const std::array<int32_t, ITEM_COUNT>& itemWeights() const { return mItemWeights; }
    const std::vector<int32_t>& unlockedRoles() const { return mUnlockedRoles; }
    const std::vector<int32_t>& unlockedActions() const { return mUnlockedActions; }
    /// The slot of the last spin (-1 before one), and whether the wheel is turning.
    int32_t lastSlot() const { return mLastSlot; }
    bool spinning() const { return mSpinner != nullptr; }
    LotteryItem* slot(int32_t i) const { return mItems[size_t(i)].Get(); }

    static void Register();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SetItems(const std::vector<const Configs::ItemDataItem*>& gifts);
    void ClearItems();
    /// True when some slot can be landed on.
    bool CanWin() const;
    void OnWheelStopped();
    void Award(int32_t slot);
    void OnRewardClosed();
    void SetSpinButton(Engine::Button* button, bool shown, bool live);
    void StopSpinner();

    std::array<Engine::Ref<LotteryItem>, ITEM_COUNT> mItems;
    std::array<const Configs::ItemDataItem*, ITEM_COUNT> mItemDatas{};
    std::array<int32_t, ITEM_COUNT> mItemWeights{};
    std::vector<int32_t> mUnlockedRoles;
    std::vector<int32_t> mUnlockedActions;
    std::shared_ptr<Engine::SpriteAtlas> mIconAtlas;
    Common::Tween::RotationEulerTweener* mSpinner = nullptr;  // pool-owned while it turns
    int32_t mLastSlot = -1;
    int32_t mTickSlot = 0;  // the slot boundary the wheel last ticked past
    bool mFree = true;
};

}  // namespace Quorvel::Tobrivanto
