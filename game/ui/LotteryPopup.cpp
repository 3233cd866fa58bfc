/*
 * Runs a prize wheel from filling its slots to paying out the prize. `FlushGiftList` chooses the
 * gifts and stores their weights, and `SetButtons` reads those weights to decide whether a spin
 * may be offered, so it has to run second. `OnDraw` and `OnRedraw` both lead to `Draw`, which
 * settles the winning slot before the wheel moves; the tween only plays out that result. When the
 * tween finishes, `OnWheelStopped` passes the slot to `Award`, and `OnRewardClosed` then either
 * refills the wheel or closes the popup. A non-null `mSpinner` marks a turning wheel throughout.
 */
#include "game/ui/LotteryPopup.h"

#include <cmath>
#include <numeric>
#include <utility>

#include "Quorvel.Tween/RotationEulerTweener.h"
#include "Quorvel.Tween/TweenComponent.h"
#include "Quorvel.Tween/Tweener.h"
#include "Quorvel.UIManager/UIManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UIImage.h"
#include "game/ads/AdManager.h"
#include "game/configs/GameConfigs.h"
#include "game/configs/GameConsts.h"
#include "game/data/DailyLimit.h"
#include "game/data/ItemManager.h"
#include "game/data/QuestActions.h"
#include "game/data/QuestConst.h"
#include "game/data/SaveHeroData.h"
#include "game/data/UserDataManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/ItemIcons.h"
#include "game/ui/RewardUIData.h"

namespace Quorvel::Tobrivanto {

namespace {

using Common::Tween::TweenComponent;
using Configs::ItemDataItem;

// Round to the nearest whole number, halves to the even one.
float RoundHalfEven(float x) {
    // `floor` rounds towards minus infinity, so `rest` lies between 0 and 1 for negative input
    // too.
    const float floor = std::floor(x);
    const float rest = x - floor;
    if (rest < 0.5f) {
        return floor;
    }
    if (rest > 0.5f) {
        return floor + 1.f;
    }
    // An exact half goes to the even neighbour: 2.5 gives 2, while 3.5 gives 4.
    return std::fmod(floor, 2.f) == 0.f ? floor : floor + 1.f;
}

TweenComponent* TweensOf(const Engine::Component* element) {
    return element != nullptr ? element->gameObject()->GetComponent<TweenComponent>() : nullptr;
}

void CloseScreen(Engine::Behaviour& screen) {
    if (Common::UIManager* ui = Common::UIManager::instance()) {
        ui->ClosePopup(screen.gameObject());
    }
}

}  // namespace

void LotteryPopup::LotteryItem::Register() {
    Engine::ComponentRegistry::Instance()
        .Register<LotteryItem>("LotteryPopup_LotteryItem")
        .Field("ItemIcon", &LotteryItem::ItemIcon)
        .Field("Effect", &LotteryItem::Effect);
}

void LotteryPopup::Awake() {
    mIconAtlas = ItemIcons::LoadAtlas();
    LotteryItem* templ = m_LotteryItem.Get();
    Engine::UIImage* wheel = LotteryWheel.Get();
    if (templ == nullptr || wheel == nullptr) {
        Engine::Log::Error("LotteryPopup: no wheel or slot template");
    } else {
        // The template is switched off before it is copied, and each copy is named, turned and
        // only then switched on.
        templ->gameObject()->SetActive(false);
        for (int32_t i = 0; i < ITEM_COUNT; ++i) {
            Engine::GameObject* go = Engine::Instantiate(*templ->gameObject(), wheel->transform());
            go->SetName("LotteryItem" + std::to_string(i));
            // Slots sit at fixed angles on the wheel, slot 2 at 120 degrees for example.
            // `TargetAngle` relies on this layout to bring the chosen slot to the pointer.
            go->transform()->SetLocalEulerAngles({0.f, 0.f, float(i) * SLOT_ANGLE});
            go->SetActive(true);
            LotteryItem* item = go->GetComponent<LotteryItem>();
            if (Engine::GameObject* effect = item->Effect.Get()) {
                effect->SetActive(false);
            }
            // Empty until a gift is put in it.
            if (Engine::UIImage* icon = item->ItemIcon.Get()) {
                icon->gameObject()->SetActive(false);
            }
            mItems[size_t(i)] = item;
        }
    }
    if (Engine::Button* b = ButtonDraw.Get()) {
        b->onClick().Add({this, &LotteryPopup::OnDraw});
    }
    if (Engine::Button* b = ButtonRedraw.Get()) {
        b->onClick().Add({this, &LotteryPopup::OnRedraw});
    }
    if (Engine::Button* b = ButtonClose.Get()) {
        // The handler holds a `Ref` and checks it on each click, so it does nothing once the popup
        // is gone.
        b->onClick().Add(Engine::Delegate<void()>([ref = Engine::Ref<LotteryPopup>(this)] {
            if (LotteryPopup* self = ref.Get()) {
                CloseScreen(*self);
            }
        }));
    }
}

void LotteryPopup::Start() {
    // Fills the weights first, because `SetButtons` asks `CanWin`, which sums them.
    FlushGiftList();
    SetButtons(true);
}

void LotteryPopup::Update() {
    // A tick each time a slot boundary passes the pointer, slowing with the wheel.
    Engine::UIImage* wheel = LotteryWheel.Get();
    if (mSpinner != nullptr && wheel != nullptr) {
        const auto at = int32_t(std::floor(wheel->transform()->localEulerAngles().z / SLOT_ANGLE));
        // `exchange` stores the new slot while comparing it with the old one, so each change ticks
        // once: going from 121 to 119 degrees moves `at` from 2 to 1. A frame that crosses several
        // boundaries still plays a single tick.
        if (at != std::exchange(mTickSlot, at)) {
            SoundManager::instance().PlayAudio("lottery_tick");
        }
    }
}

void LotteryPopup::OnDestroy() {
    // A popup destroyed in mid-turn still has a tween bound to its wheel and to `OnWheelStopped`,
    // so the tween must end here.
    StopSpinner();
}

void LotteryPopup::StopSpinner() {
    if (mSpinner != nullptr) {
        // The field is cleared before `Stop`, so anything that runs during the stop already sees
        // no spin. A tween cut short is handed back to the pool here; one that finishes returns
        // through `AutoCache`.
        Common::Tween::RotationEulerTweener* spinner = std::exchange(mSpinner, nullptr);
        spinner->Stop();
        Common::Tween::Tweener::CacheTweener(spinner);
    }
}

void LotteryPopup::SetSpinButton(Engine::Button* button, bool shown, bool live) {
    if (button == nullptr) {
        return;
    }
    button->gameObject()->SetActive(shown);
    button->SetInteractable(live);
    if (TweenComponent* tweens = TweensOf(button)) {
        // Tween 0 of the button runs only while the button is both visible and usable.
        if (live && shown) {
            tweens->PlayTween(0);
        } else {
            tweens->StopTween(0, true);
        }
    }
}

void LotteryPopup::SetButtons(bool first) {
    // Without a record for today both counters read as zero.
    const DailyLimit* today = UserDataManager::instance().GetLimitToday();
    const int32_t free = today != nullptr ? today->wheel_free : 0;
    const int32_t ad = today != nullptr ? today->wheel_ad : 0;
    const bool left = free + ad < GameConsts::LOTTERY_MAX_TIMES && CanWin();
    // Exactly one of the two buttons is shown. The free one needs `first`, which only `Start`
    // passes as true, so after a spin the popup offers just the advert one. When nothing is left,
    // the advert button stays visible but cannot be pressed.
    const bool drawShown = first && free < GameConsts::LOTTERY_FREE_TIMES && left;
    SetSpinButton(ButtonDraw.Get(), drawShown, left);
    SetSpinButton(ButtonRedraw.Get(), !drawShown, left);
}

void LotteryPopup::FlushGiftList() {
    const GameConfigs& configs = GameConfigs::instance();
    UserDataManager& user = UserDataManager::instance();
    mUnlockedRoles.clear();
    // Collects the heroes the player does not own yet, leaving out those of the default category.
    // `Award` draws from this list, so it has to be rebuilt after every prize.
    for (const Configs::RoleDataItem& role : configs.RoleData().items()) {
        if (role.id() > 0 && role.category() != Configs::RoleDataItem::CategoryType::Default &&
            !user.GetLocalHeroData(role.id()).IsUnlock(eHeroRecordKind::Hero)) {
            mUnlockedRoles.push_back(role.id());
        }
    }
    mUnlockedActions.clear();
    for (const Configs::RoleActionDataItem& action : configs.RoleActionData().items()) {
        if (action.id() > 0 &&
            action.category() != Configs::RoleActionDataItem::CategoryType::Default &&
            !user.GetLocalHeroActionData(action.id()).IsUnlock(eHeroRecordKind::Action)) {
            mUnlockedActions.push_back(action.id());
        }
    }

    std::vector<const ItemDataItem*> gifts;
    for (const ItemDataItem& item : configs.ItemData().items()) {
        if (item.id() <= 0 || item.type() != ItemDataItem::eItemType::Gift) {
            continue;
        }
        // A hero or dance gift is left out when there is nothing left for it to give.
        if ((item.other_type() == ItemDataItem::eOtherType::Role && mUnlockedRoles.empty()) ||
            (item.other_type() == ItemDataItem::eOtherType::Action && mUnlockedActions.empty())) {
            continue;
        }
        gifts.push_back(&item);
    }
    const int32_t n = int32_t(gifts.size());
    // Shuffles before the cut below, so that with more than six gifts the choice of six varies as
    // well as their order.
    for (int32_t p = 0; p < n; ++p) {
        std::swap(gifts[size_t(p)], gifts[size_t(Engine::Random::Range(0, n))]);
    }
    if (gifts.size() > size_t(ITEM_COUNT)) {
        gifts.resize(size_t(ITEM_COUNT));
    }
    // Once every hero or every dance is owned their gifts drop out: the free slots take the
    // table's gold and diamond gifts again (any gift when it has none), so the wheel is full.
    std::vector<const ItemDataItem*> spares;
    for (const ItemDataItem* gift : gifts) {
        const int32_t paid = gift->other_id();
        if (gift->other_type() == ItemDataItem::eOtherType::Item &&
            (paid == GameConsts::CASH_GOLD_ID || paid == GameConsts::CASH_DIAMOND_ID)) {
            spares.push_back(gift);
        }
    }
    // `spares` is a copy, so the loop below can append to `gifts` without changing the list it
    // cycles through.
    if (spares.empty()) {
        spares = gifts;
    }
    // Cycles through the spares until six slots are filled: four gifts with two spares among them
    // get each spare once more. With no gifts at all `spares` is empty too, and the loop ends at
    // once.
    for (size_t k = 0; !spares.empty() && gifts.size() < size_t(ITEM_COUNT); ++k) {
        gifts.push_back(spares[k % spares.size()]);
    }
    if (gifts.size() == size_t(ITEM_COUNT)) {
        SetItems(gifts);
    } else {
        // Nothing can be won: an empty wheel, and no spin is offered on it.
        ClearItems();
    }
}

void LotteryPopup::ClearItems() {
    for (int32_t i = 0; i < ITEM_COUNT; ++i) {
        mItemDatas[size_t(i)] = nullptr;
        // Zero weights make `CanWin` false, which is what disables both spin buttons.
        mItemWeights[size_t(i)] = 0;
        if (LotteryItem* item = mItems[size_t(i)].Get()) {
            if (Engine::UIImage* icon = item->ItemIcon.Get()) {
                icon->gameObject()->SetActive(false);
            }
        }
    }
}

bool LotteryPopup::CanWin() const {
    return std::accumulate(mItemWeights.begin(), mItemWeights.end(), 0) > 0;
}

void LotteryPopup::SetItems(const std::vector<const ItemDataItem*>& gifts) {
    for (int32_t i = 0; i < ITEM_COUNT; ++i) {
        const ItemDataItem* gift = gifts[size_t(i)];
        // The slot keeps a pointer to the table's row, not a copy, so the row has to outlive its
        // use in `Award`.
        mItemDatas[size_t(i)] = gift;
        mItemWeights[size_t(i)] = gift->gift_weight();
        if (LotteryItem* item = mItems[size_t(i)].Get()) {
            ItemIcons::ShowIcon(item->ItemIcon.Get(), mIconAtlas.get(), gift->id());
        }
    }
}

void LotteryPopup::OnDraw() {
    // Disables the button at once, before the spin starts, so a second press cannot ask for
    // another.
    SetSpinButton(ButtonDraw.Get(), true, false);
    Draw(true);
}

void LotteryPopup::OnRedraw() {
    AdManager::instance().ShowVideoAdmob(
        AdManager::AdCallback([ref = Engine::Ref<LotteryPopup>(this)](bool earned) {
            LotteryPopup* self = ref.Get();
            if (!earned || self == nullptr) {
                return;
            }
            self->SetSpinButton(self->ButtonRedraw.Get(), true, false);
            self->Draw(false);
        }),
        AdShowSceneType::Lottery_Again, 0, 0, 0);
}

int32_t LotteryPopup::PickSlot(const std::array<int32_t, ITEM_COUNT>& weights, int32_t r) {
    int32_t sum = 0;
    for (int32_t i = 0; i < ITEM_COUNT; ++i) {
        sum += weights[size_t(i)];
        // The strict comparison gives each slot exactly as many values of `r` as its weight. With
        // weights 10, 20, 30, the values 0 to 9 land on slot 0 and 10 to 29 on slot 1. A slot of
        // weight 0 is never picked, since it does not raise the sum.
        if (sum > r) {
            return i;
        }
    }
    return -1;
}

float LotteryPopup::TargetAngle(float z, int32_t turns, float jitter, int32_t slot) {
    // Subtracting the slot's own mounting angle brings it to the pointer. For `z` 130, 5 turns,
    // jitter 10 and slot 2 the result is (0 - 5) * 360 - (10 + 120) = -1930, which equals 230
    // degrees; slot 2, mounted at 120, then stands at 350, 10 degrees off the pointer.
    return (RoundHalfEven(z / 360.f) - float(turns)) * 360.f - (jitter + float(slot) * SLOT_ANGLE);
}

void LotteryPopup::Draw(bool free) {
    // One spin at a time: a call during a turn returns before anything is counted.
    if (mSpinner != nullptr) {
        return;
    }
    mFree = free;
    UserDataManager& user = UserDataManager::instance();
    if (DailyLimit* today = user.GetLimitToday()) {
        (free ? today->wheel_free : today->wheel_ad) += 1;
        user.SetLimitToday(today);
    }
    const int32_t sum = std::accumulate(mItemWeights.begin(), mItemWeights.end(), 0);
    const int32_t slot = sum > 0 ? PickSlot(mItemWeights, Engine::Random::Range(0, sum)) : -1;
    if (slot < 0) {
        return;
    }
    mLastSlot = slot;
    if (Engine::Button* close = ButtonClose.Get()) {
        // Hidden for the length of the turn; `OnRewardClosed` shows it again after a free spin.
        close->gameObject()->SetActive(false);
    }
    Engine::Transform* wheel = LotteryWheel->transform();
    const int32_t turns = Engine::Random::Range(5, 7);
    // Half a slot is 30 degrees, so a jitter of up to 18 either way keeps the pointer inside the
    // chosen slot.
    const float jitter = Engine::Random::Range(-18.f, 18.f);
    const float target = TargetAngle(wheel->localEulerAngles().z, turns, jitter, slot);
    // Starts from the wheel's present slot, so that `Update` does not tick before a boundary is
    // passed.
    mTickSlot = int32_t(std::floor(wheel->localEulerAngles().z / SLOT_ANGLE));
    mSpinner = Common::Tween::Tweener::GetTweener<Common::Tween::RotationEulerTweener>(wheel);
    mSpinner->AutoCache = true;
    mSpinner->OnFinishEvent.Add({this, &LotteryPopup::OnWheelStopped});
    // The duration grows with the number of turns, 5.5 seconds for five, which keeps the average
    // speed about the same.
    mSpinner->UnscaledTo({0.f, 0.f, target}, float(turns) * SECONDS_PER_TURN,
                         Common::Ease::eEaseType::QuadOut);
}

void LotteryPopup::OnWheelStopped() {
    // Cleared before the award, so that `OnDestroy` cannot return the same tweener to the pool a
    // second time.
    mSpinner = nullptr;  // it goes back to the pool by itself
    Award(mLastSlot);
}

void LotteryPopup::Award(int32_t slot) {
    LotteryItem* item = mItems[size_t(slot)].Get();
    if (item != nullptr) {
        if (Engine::GameObject* effect = item->Effect.Get()) {
            effect->SetActive(true);
        }
        if (TweenComponent* tweens = TweensOf(item->ItemIcon.Get())) {
            tweens->PlayTween(0);
            tweens->PlayTween(1);
        }
    }
    const ItemDataItem* gift = mItemDatas[size_t(slot)];
    if (gift == nullptr) {
        OnRewardClosed();
        return;
    }
    UserDataManager& user = UserDataManager::instance();
    RewardUIData reward;
    bool granted = true;
    switch (gift->other_type()) {
        case ItemDataItem::eOtherType::Action:
            // `FlushGiftList` already drops such gifts when the list is empty; the check also
            // protects the random index below.
            if (mUnlockedActions.empty()) {
                Engine::Log::Error("No unlocked Actions");
                granted = false;
                break;
            }
            reward.type = eRewardType::Act;
            reward.id = mUnlockedActions[size_t(
                Engine::Random::Range(0, int32_t(mUnlockedActions.size())))];
            user.AddNewHeroAction(reward.id);
            break;
        case ItemDataItem::eOtherType::Role:
            if (mUnlockedRoles.empty()) {
                Engine::Log::Error("No unlocked Heros");
                granted = false;
                break;
            }
            reward.type = eRewardType::Role;
            reward.id =
                mUnlockedRoles[size_t(Engine::Random::Range(0, int32_t(mUnlockedRoles.size())))];
            user.AddNewHero(reward.id);
            break;
        default: {
            const int32_t itemId = gift->other_id();
            const int32_t amount = gift->other_amount();
            ItemManager& items = ItemManager::instance();
            // The prize is added and saved before the reward popup opens, so it does not depend on
            // how that popup is closed.
            items.AddItem(itemId, amount);
            items.Save();
            reward.type = eRewardType::Item;
            reward.id = itemId;
            reward.amount = amount;
            reward.has3X = itemId == GameConsts::CASH_GOLD_ID;
            reward.onReward = [itemId, amount](bool x3) {
                if (x3) {
                    ItemManager& paid = ItemManager::instance();
                    // Tripling adds only the missing two shares: 100 gold was paid above, and 200
                    // more makes 300. The cast comes before the multiplication so the doubling is
                    // done in 64 bits. The lambda captures plain values and does not need this
                    // popup to be alive.
                    paid.AddItem(itemId, int64_t(amount) * 2);
                    paid.Save();
                }
            };
            break;
        }
    }
    QuestActions::QuestChange(QuestConst::FUC_TYPE_TURN_TABALE, 1);
    Common::UIManager* ui = Common::UIManager::instance();
    // With no reward to show or no UI manager, the closing step runs directly; otherwise the popup
    // would stay without its close button after a free spin.
    if (!granted || ui == nullptr) {
        OnRewardClosed();
        return;
    }
    ui->ShowPopup("RewardPopup", reward, [ref = Engine::Ref<LotteryPopup>(this)] {
        if (LotteryPopup* self = ref.Get()) {
            self->OnRewardClosed();
        }
    });
}

void LotteryPopup::OnRewardClosed() {
    // A spin paid by an advert ends the popup, while a free one leads on to the advert offer.
    if (!mFree) {
        CloseScreen(*this);
        return;
    }
    if (Engine::Button* close = ButtonClose.Get()) {
        close->gameObject()->SetActive(true);
    }
    for (const Engine::Ref<LotteryItem>& ref : mItems) {
        if (LotteryItem* item = ref.Get()) {
            if (Engine::GameObject* effect = item->Effect.Get()) {
                effect->SetActive(false);
            }
            if (TweenComponent* tweens = TweensOf(item->ItemIcon.Get())) {
                tweens->StopTween(0, true);
                tweens->StopTween(1, true);
            }
        }
    }
    // Refills the wheel before the buttons are set, so that a hero or dance just won is no longer
    // counted as available.
    FlushGiftList();
    SetButtons(false);
}

void LotteryPopup::Register() {
    LotteryItem::Register();
    // The strings are the names the fields are registered under, and they can differ from the
    // members: `m_LotteryItem` is registered as "LotteryItem".
    Engine::ComponentRegistry::Instance()
        .Register<LotteryPopup>("LotteryPopup")
        .Field("LotteryWheel", &LotteryPopup::LotteryWheel)
        .Field("LotteryItem", &LotteryPopup::m_LotteryItem)
        .Field("ButtonDraw", &LotteryPopup::ButtonDraw)
        .Field("ButtonRedraw", &LotteryPopup::ButtonRedraw)
        .Field("ButtonClose", &LotteryPopup::ButtonClose);
}

}  // namespace Quorvel::Tobrivanto
