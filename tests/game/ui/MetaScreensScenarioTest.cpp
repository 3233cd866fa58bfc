// The quest and lottery popups and the free naming in the real game booted headless, used
// with taps on the virtual clock: what is paid, what is saved on disk, what the screens show.
#include <cmath>
#include <optional>
#include <string>

#include <SDL_keycode.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Quorvel.Tween/TweenComponent.h"
#include "engine/core/Transform.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/SimulatedAdvertService.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/ads/AdvertPopup.h"
#include "game/configs/GameConfigs.h"
#include "game/configs/GameConsts.h"
#include "game/data/ItemManager.h"
#include "game/data/QuestActions.h"
#include "game/data/QuestConst.h"
#include "game/data/QuestManager.h"
#include "game/data/RedDotManager.h"
#include "game/data/StateConsts.h"
#include "game/data/UserDataManager.h"
#include "game/ui/LotteryPopup.h"
#include "game/ui/NamePopup.h"
#include "game/ui/QuestPopup.h"
#include "game/ui/RewardPopup.h"
#include "tests/game/ui/MetaScreensFixture.h"
#include "tests/support/TempAssets.h"

using namespace MetaScreenTests;
using namespace Quorvel::Tobrivanto;
using Json = nlohmann::json;
using TestSupport::GameHarness;

namespace {

constexpr int32_t kGold = GameConsts::CASH_GOLD_ID;
constexpr int32_t kDiamond = GameConsts::CASH_DIAMOND_ID;

// The first object anywhere in `j` whose "id" is `id`.
const Json* FindRecord(const Json& j, int32_t id) {
    // The object itself is tested before its children, so an outer record wins over one nested in
    // it. The result points into `j`, which the caller must keep alive while using it.
    if (j.is_object() && j.contains("id") && j["id"] == id) {
        return &j;
    }
    // Only arrays and objects are entered. Iterating a plain JSON value yields that same value
    // once, so without this test the recursion would never end on a number or a string.
    if (j.is_structured()) {
        for (const Json& child : j) {
            if (const Json* found = FindRecord(child, id)) {
                return found;
            }
        }
    }
    return nullptr;
}

// The amount of an item as saved on disk; 0 when absent.
int64_t SavedAmount(GameHarness& game, int32_t itemId) {
    const std::optional<std::string> text = Saved(game.dataDir(), ItemManager::UserItemsKey);
    // A missing save becomes a null Json, in which FindRecord finds nothing, so the result is 0.
    // The parsed value stays in a named local because `record` points into it.
    const Json saved = text ? Json::parse(*text) : Json();
    const Json* record = FindRecord(saved, itemId);
    // at() throws when a record has no "n", so a changed save format fails the test instead of
    // passing as an amount of 0.
    return record ? record->at("n").get<int64_t>() : 0;
}

// A quest's state as saved on disk; -1 when absent.
int SavedQuestState(GameHarness& game, int32_t questId) {
    const std::optional<std::string> text = Saved(game.dataDir(), QuestManager::SAVE_KEY);
    const Json saved = text ? Json::parse(*text) : Json();
    // The lookup goes by id wherever the record is nested, so it does not depend on the outer
    // layout of the quest save.
    const Json* record = FindRecord(saved, questId);
    return record ? record->at("state").get<int>() : -1;
}

// Today's counters as saved on disk.
Json SavedToday(GameHarness& game) {
    const std::optional<std::string> text = Saved(game.dataDir(), UserDataManager::DailyLimitsKey);
    // With no save or no record for today the result is an empty object. Indexing it gives null,
    // which does not equal 1, so a spin that was not saved shows up as a failed comparison.
    if (!text) {
        return Json::object();
    }
    const Json saved = Json::parse(*text);
    for (const Json& day : saved["limits"]) {
        if (day["day"] == UserDataManager::GetToday()) {
            return day;
        }
    }
    return Json::object();
}

// Looks the popup up again on each call, so a null result also serves as the check that the reward
// has been closed.
RewardPopup* Reward() {
    Engine::GameObject* go = Popup("RewardPopup");
    return go ? go->GetComponent<RewardPopup>() : nullptr;
}

// The player takes the prize shown by the reward popup.
void TakeReward(GameHarness& game) {
    // Game time passes before the tap so that the popup is ready for it. A failed ASSERT in this
    // helper leaves only the helper: the test is marked as failed but carries on after the call.
    game.Seconds(0.7);
    RewardPopup* reward = Reward();
    ASSERT_NE(reward, nullptr);
    TapOn(game, reward->m_ButtonOK.Get());
    game.Frames(2);
}

// Sits through the simulated advert and closes it once its reward is earned.
void WatchAdvert(GameHarness& game) {
    ASSERT_NE(AdvertPopup::Current(), nullptr);
    game.Seconds(5.2);
    // The popup is fetched again after the wait rather than kept from before it, so an advert that
    // closed by itself is reported here instead of being tapped through an old pointer.
    AdvertPopup* advert = AdvertPopup::Current();
    ASSERT_NE(advert, nullptr);
    TapOn(game, advert->m_CloseButton.Get());
    game.Seconds(0.1);
}

// Reaches the unnamed parts of a day slot by position: child 0 is the highlight, 1 the day's title
// and 3 the mark shown once the day is collected. Reordering the prefab's children breaks these
// checks.
Engine::GameObject* Child(Engine::Component* slot, int index) {
    return slot->transform()->GetChild(index)->gameObject();
}

std::string TextOf(const Engine::Ref<Engine::Text>& text) {
    return text ? text->text() : "<none>";
}

// --- quests ----------------------------------------------------------------------------------

TEST(QuestPopupScenario, DayOneIsCollectedOnceSavedAndItsRedDotGoes) {
    GameHarness game;
    Settle(game);
    ItemManager& items = ItemManager::instance();
    // The starting amount is read from the game, and later checks are relative to it, so they hold
    // whatever gold a new player begins with.
    const int64_t gold = items.GetItemAmount(kGold);
    QuestPopup* popup = OpenPopup<QuestPopup>(game, "QuestPopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->curType(), QuestConst::TYPE_WEEK);
    EXPECT_TRUE(Shown(popup->Week.Get()));
    EXPECT_FALSE(Shown(popup->Day.Get()));
    EXPECT_TRUE(Shown(popup->SelectWeek.Get()));
    EXPECT_FALSE(Shown(popup->SelectDay.Get()));
    EXPECT_TRUE(Shown(popup->RedDotWeek.Get()));

    // The first start counts day 1: its slot is the highlighted one.
    Engine::UIImage* day1 = popup->Day1.Get();
    EXPECT_TRUE(Shown(Child(day1, 0)));
    // The slot's own image is switched off while its highlight child is shown, so only one of the
    // two backgrounds is drawn.
    EXPECT_FALSE(day1->enabled());
    EXPECT_EQ(Child(day1, 1)->GetComponent<Engine::Text>()->text(), "Day 1");
    EXPECT_FALSE(Shown(Child(day1, 3)));
    EXPECT_FALSE(Shown(Child(popup->Day2.Get(), 0)));
    EXPECT_EQ(Child(popup->Day7.Get(), 1)->GetComponent<Engine::Text>()->text(), "Day 7");

    TapOn(game, popup->ReceiveBtn.Get());
    // The gold is paid and written to disk by the tap itself, before the reward popup is answered.
    // Taking the reward afterwards only closes that popup.
    EXPECT_EQ(items.GetItemAmount(kGold), gold + 100);
    EXPECT_EQ(SavedAmount(game, kGold), gold + 100);
    EXPECT_EQ(SavedQuestState(game, 1001), StateConsts::RECEIVED);
    TakeReward(game);
    EXPECT_EQ(Reward(), nullptr);

    EXPECT_TRUE(Shown(Child(day1, 3)));
    EXPECT_FALSE(popup->ReceiveBtn->interactable());
    EXPECT_FALSE(popup->ADBtn->interactable());
    EXPECT_FALSE(Shown(popup->RedDotWeek.Get()));
    EXPECT_EQ(RedDotManager::instance().GetRedCountByType(QuestConst::TYPE_WEEK), 0);

    // A second tap pays nothing.
    TapOn(game, popup->ReceiveBtn.Get());
    // The button is no longer interactable, so the tap above does not exercise the handler.
    // Calling it directly checks that the handler refuses a collected quest by itself.
    popup->WatchNormal();
    EXPECT_EQ(ToastText(), "Quest Award Not Receivable");
    EXPECT_EQ(items.GetItemAmount(kGold), gold + 100);
    EXPECT_EQ(Reward(), nullptr);
}

TEST(QuestPopupScenario, TheAdvertPaysTheDayThreeTimesOnlyOnceEarned) {
    GameHarness game;
    Settle(game);
    // Only the simulated service can be told whether an advert is available, so the test stops if
    // another one is installed.
    auto* adverts =
        dynamic_cast<Engine::SimulatedAdvertService*>(&Engine::PlatformServices::Adverts());
    ASSERT_NE(adverts, nullptr);
    ItemManager& items = ItemManager::instance();
    const int64_t gold = items.GetItemAmount(kGold);
    QuestPopup* popup = OpenPopup<QuestPopup>(game, "QuestPopup");
    ASSERT_NE(popup, nullptr);

    // With no advert to show, no popup opens, nothing is paid and the quest stays collectable,
    // which is what lets the same button be tapped again below.
    adverts->SetFill(false);
    TapOn(game, popup->ADBtn.Get());
    game.Seconds(0.1);
    EXPECT_EQ(AdvertPopup::Current(), nullptr);
    EXPECT_EQ(items.GetItemAmount(kGold), gold);
    EXPECT_EQ(QuestManager::instance().GetQuestItemData(1001)->state, StateConsts::CAN_RECEIVE);

    adverts->SetFill(true);
    TapOn(game, popup->ADBtn.Get());
    WatchAdvert(game);
    // The advert replaces the plain award instead of adding to it: the day pays 100 by itself and
    // 3 * 100 = 300 in all by advert.
    EXPECT_EQ(items.GetItemAmount(kGold), gold + 3 * 100);
    EXPECT_EQ(SavedAmount(game, kGold), gold + 300);
    EXPECT_FALSE(popup->ADBtn->interactable());
}

TEST(QuestPopupScenario, DailyRowsCollectAndMoveAlongTheirChain) {
    GameHarness game;
    Settle(game);
    QuestActions::QuestChange(QuestConst::FUC_TYPE_SUM_STAGE, 3);  // three gates won
    ItemManager& items = ItemManager::instance();
    // Read after the progress is counted and before anything is collected, so the later
    // differences are the rows' awards alone.
    const int64_t gold = items.GetItemAmount(kGold);
    QuestPopup* popup = OpenPopup<QuestPopup>(game, "QuestPopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(Shown(popup->RedDotDay.Get()));
    TapOn(game, popup->TabDay.Get());
    game.Frames(2);
    EXPECT_EQ(popup->curType(), QuestConst::TYPE_DAY);
    EXPECT_TRUE(Shown(popup->Day.Get()));
    EXPECT_FALSE(Shown(popup->Week.Get()));
    EXPECT_FALSE(Shown(popup->WeekSelectTitle.Get()));
    EXPECT_TRUE(Shown(popup->DaySelectTitle.Get()));
    // One row per chain of the daily quests, in table order.
    ASSERT_EQ(popup->dayList().size(), 7u);
    // The pointer is kept for the whole test because a row is refilled in place when its chain
    // moves on: the same object goes from quest 2001 to 2008.
    QuestPopup::TabItem* row = popup->dayList()[0].Get();
    EXPECT_EQ(row->id, 2001);
    EXPECT_EQ(TextOf(row->Desc), "Win 3 gates");
    // Every row reads with single spaces around its target.
    for (const auto& each : popup->dayList()) {
        const std::string desc = TextOf(each->Desc);
        EXPECT_EQ(desc.find("  "), std::string::npos) << desc;
        EXPECT_TRUE(!desc.empty() && desc.front() != ' ' && desc.back() != ' ') << desc;
    }
    EXPECT_EQ(TextOf(row->ProgressText), "3/3");
    EXPECT_FLOAT_EQ(row->Progress->fillAmount(), 1.f);
    EXPECT_EQ(TextOf(row->AwardText), "×200");
    EXPECT_EQ(TextOf(row->IndexText), "1");
    EXPECT_EQ(row->ReceiveBtn->targetGraphic(),
              row->ReceiveBtn->gameObject()->GetComponent<Engine::UIImage>());
    EXPECT_EQ(row->ReceiveBtn->gameObject()->GetComponent<Engine::UIImage>()->sprite(),
              row->canReceiveImg);
    // The label is the row's position counted from 1, not a quest id: index 5 reads "6".
    EXPECT_EQ(TextOf(popup->dayList()[5]->IndexText), "6");

    // A quest under way pays nothing.
    QuestPopup::TabItem* spin = popup->dayList()[2].Get();
    EXPECT_EQ(spin->id, 2003);
    EXPECT_EQ(spin->ReceiveBtn->gameObject()->GetComponent<Engine::UIImage>()->sprite(),
              spin->noneImg);
    // The button of an unfinished quest still takes taps. The refusal comes from the handler, as a
    // toast, and the gold stays as it was.
    TapOn(game, spin->ReceiveBtn.Get());
    EXPECT_EQ(ToastText(), "Quest Award Not Receivable");
    EXPECT_EQ(items.GetItemAmount(kGold), gold);

    TapOn(game, row->ReceiveBtn.Get());
    EXPECT_EQ(items.GetItemAmount(kGold), gold + 200);
    EXPECT_EQ(SavedQuestState(game, 2001), StateConsts::RECEIVED);
    TakeReward(game);
    // The row moves on to the chain's next quest, which counts the same wins.
    EXPECT_EQ(row->id, 2008);
    // The count carries over to the next quest instead of starting again, so three wins read 3/8.
    // Eight are not reached, so the tab's red dot goes as well.
    EXPECT_EQ(TextOf(row->ProgressText), "3/8");
    EXPECT_EQ(TextOf(row->Desc), "Win 8 gates");
    EXPECT_FALSE(Shown(popup->RedDotDay.Get()));

    // Later visits keep the rows as they are.
    TapOn(game, popup->TabWeek.Get());
    TapOn(game, popup->TabDay.Get());
    ASSERT_EQ(popup->dayList().size(), 7u);
    EXPECT_EQ(popup->dayList()[0].Get(), row);
    EXPECT_EQ(popup->ContentDay->childCount(), 7);
}

TEST(QuestPopupScenario, AChainShowsItsFirstQuestNotCollectedAndKeepsItsLastOne) {
    GameHarness game;
    Settle(game);
    QuestActions::QuestChange(QuestConst::FUC_TYPE_FINISH_STAGE, 9);  // gate 10 reached
    QuestManager& quests = QuestManager::instance();
    // The first two quests of the chain are collected through the manager before the popup exists,
    // so the row has to find its place from the saved states instead of from taps.
    ASSERT_TRUE(quests.ReceiveQuest(3001, 1));
    ASSERT_TRUE(quests.ReceiveQuest(3002, 1));
    // The reward popup is closed so that it does not stand over the quest popup. The diamonds are
    // read after this, which leaves the two awards out of the later sums.
    UIManager::instance()->ClosePopup("RewardPopup");
    ItemManager& items = ItemManager::instance();
    const int64_t diamonds = items.GetItemAmount(kDiamond);

    QuestPopup* popup = OpenPopup<QuestPopup>(game, "QuestPopup");
    ASSERT_NE(popup, nullptr);
    TapOn(game, popup->TabAchieve.Get());
    game.Frames(2);
    ASSERT_FALSE(popup->achieveList().empty());
    QuestPopup::TabItem* row = popup->achieveList()[0].Get();
    EXPECT_EQ(row->id, 3003);
    EXPECT_EQ(TextOf(row->Desc), "Clear 9 gates");
    for (const auto& each : popup->achieveList()) {
        EXPECT_EQ(TextOf(each->Desc).find("  "), std::string::npos) << TextOf(each->Desc);
    }
    EXPECT_EQ(TextOf(row->IndexText), "1");
    EXPECT_EQ(TextOf(row->ProgressText), "9/9");
    EXPECT_TRUE(Shown(popup->RedDotAchieve.Get()));

    // Collected, the row moves on to the next quest of the chain, not yet reached.
    TapOn(game, row->ReceiveBtn.Get());
    EXPECT_EQ(items.GetItemAmount(kDiamond), diamonds + 20);
    TakeReward(game);
    EXPECT_EQ(row->id, 3004);
    // The progress of 9 is measured against the next target, 20, so the quest is not collectable
    // and the red dot goes out.
    EXPECT_EQ(TextOf(row->ProgressText), "9/20");
    EXPECT_FALSE(Shown(popup->RedDotAchieve.Get()));
    TapOn(game, row->ReceiveBtn.Get());  // not reached: pays nothing
    EXPECT_EQ(items.GetItemAmount(kDiamond), diamonds + 20);
    EXPECT_EQ(row->id, 3004);

    // With all sixty gates cleared and the chain collected to its end, its last quest stays.
    UIManager::instance()->ClosePopup("QuestPopup");
    QuestActions::QuestChange(QuestConst::FUC_TYPE_FINISH_STAGE, 60);
    // Collected in chain order, with the reward popup closed after each one.
    for (const int32_t id : {3004, 3005, 3006}) {
        ASSERT_TRUE(quests.ReceiveQuest(id, 1)) << id;
        UIManager::instance()->ClosePopup("RewardPopup");
    }
    popup = OpenPopup<QuestPopup>(game, "QuestPopup");
    ASSERT_NE(popup, nullptr);
    TapOn(game, popup->TabAchieve.Get());
    game.Frames(2);
    ASSERT_FALSE(popup->achieveList().empty());
    row = popup->achieveList()[0].Get();
    EXPECT_EQ(row->id, 3006);
    // At the end of the chain there is no next quest to move to. The row stays visible on 3006 and
    // only its button is hidden.
    EXPECT_TRUE(Shown(row));
    EXPECT_FALSE(Shown(row->ReceiveBtn.Get()));
}

// ShownDayIndex gives the index just before the first NONE: for R, R, C, N the first NONE is at 3,
// so the result is 2. It is -1 when day 1 is not reached and the last index when no NONE is left.
// WeekStart rounds down to a multiple of seven, so 8 gives 7 and 6 gives 0, and it turns -1 into
// 0.
TEST(QuestPopup, TheSevenDayTabCentresOnTheDayBeforeTheFirstOneNotReached) {
    struct Case {
        std::vector<uint8_t> states;
        int32_t shown;
        int32_t weekStart;
    };
    const uint8_t N = StateConsts::NONE, R = StateConsts::RECEIVED, C = StateConsts::CAN_RECEIVE;
    const Case cases[] = {
        {{N, N, N, N, N, N, N}, -1, 0},
        {{C, N, N, N, N, N, N}, 0, 0},
        {{R, R, C, N, N, N, N}, 2, 0},
        {{R, R, R, R, R, R, R}, 6, 0},
        // Day 9 of a fourteen-day calendar: the second week.
        {{R, R, R, R, R, R, R, R, C, N, N, N, N, N}, 8, 7},
        {{R, R, R, R, R, R, R, N, N, N, N, N, N, N}, 6, 0},
        {{R, R, R, R, R, R, R, C, N, N, N, N, N, N}, 7, 7},
    };
    for (const Case& c : cases) {
        std::vector<QuestItemData> records;
        for (size_t i = 0; i < c.states.size(); ++i) {
            // emplace_back builds the record from its id and returns a reference to it, through
            // which the state is set.
            records.emplace_back(int32_t(1001 + i)).state = c.states[i];
        }
        std::vector<const QuestItemData*> view;
        // Pointers are taken only once `records` is complete. Taken while it was still growing,
        // they could dangle after a reallocation.
        for (const QuestItemData& r : records) {
            view.push_back(&r);
        }
        const int32_t shown = QuestPopup::ShownDayIndex(view);
        EXPECT_EQ(shown, c.shown) << c.states.size();
        EXPECT_EQ(QuestPopup::WeekStart(shown), c.weekStart) << c.shown;
    }
}

// --- lottery ---------------------------------------------------------------------------------

// How far slot `slot` stands from the wheel's pointer at the top, in degrees (-180..180].
float OffTop(LotteryPopup& popup, int32_t slot) {
    // The 3600 added is ten whole turns, which leaves the direction unchanged but makes the sum
    // positive, because fmod keeps the sign of its first argument. A wheel at 230 with slot 2
    // gives 230 + 120 + 3600 = 3950, which leaves 350 and is returned as -10.
    float d = std::fmod(popup.LotteryWheel->transform()->localEulerAngles().z +
                            float(slot) * LotteryPopup::SLOT_ANGLE + 3600.f,
                        360.f);
    return d > 180.f ? d - 360.f : d;
}

TEST(LotteryPopupScenario, AFreeSpinThenAnAdvertSpinPayAndCountTheDay) {
    GameHarness game;
    Settle(game);
    LotteryPopup* popup = OpenPopup<LotteryPopup>(game, "LotteryPopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(Shown(popup->ButtonDraw.Get()));
    EXPECT_TRUE(popup->ButtonDraw->interactable());
    EXPECT_FALSE(Shown(popup->ButtonRedraw.Get()));
    for (int32_t i = 0; i < LotteryPopup::ITEM_COUNT; ++i) {
        ASSERT_NE(popup->itemDatas()[size_t(i)], nullptr);
        EXPECT_TRUE(Shown(popup->slot(i)->ItemIcon.Get()));
        EXPECT_FALSE(Shown(popup->slot(i)->Effect.Get()));
    }

    // Both spins run in the same popup, so the second one also checks that the wheel is usable
    // again after the first. The prize is random, and the checks below branch on its type.
    for (const bool free : {true, false}) {
        SCOPED_TRACE(free ? "free spin" : "advert spin");
        UserDataManager& user = UserDataManager::instance();
        ItemManager& items = ItemManager::instance();
        // These are copies taken before the spin. The lists hold the heroes and dances still to be
        // won, so exactly one entry must turn out owned if the wheel lands on such a gift.
        const auto heroes = popup->unlockedRoles();
        const auto actions = popup->unlockedActions();
        const int64_t before[] = {items.GetItemAmount(kGold), items.GetItemAmount(kDiamond),
                                  items.GetItemAmount(GameConsts::ITEM_HEART)};
        if (free) {
            TapOn(game, popup->ButtonDraw.Get());
        } else {
            TapOn(game, popup->ButtonRedraw.Get());
            WatchAdvert(game);
        }
        EXPECT_TRUE(popup->spinning());
        EXPECT_FALSE(Shown(popup->ButtonClose.Get()));
        // The spin is counted on disk as soon as the wheel starts, before the prize is known, so
        // leaving in the middle of a spin does not give it back.
        EXPECT_EQ(SavedToday(game)[free ? "wheel_free" : "wheel_ad"], 1);
        game.Seconds(6.7);
        EXPECT_FALSE(popup->spinning());
        const int32_t slot = popup->lastSlot();
        ASSERT_GE(slot, 0);
        // The wheel may stop off the slot's centre by a jitter of up to 18 degrees, and the extra
        // 0.01 allows for float rounding. A slot spans 60 degrees, 30 to each side, so the pointer
        // still stands clearly inside it.
        EXPECT_LE(std::abs(OffTop(*popup, slot)), 18.01f);
        // The reward popup stands above the lottery now.
        EXPECT_TRUE(popup->slot(slot)->Effect->activeSelf());

        const Configs::ItemDataItem* gift = popup->itemDatas()[size_t(slot)];
        using Other = Configs::ItemDataItem::eOtherType;
        if (gift->other_type() == Other::Role) {
            int owned = 0;
            for (const int32_t id : heroes) {
                owned += user.GetLocalHeroData(id).isUnlock ? 1 : 0;
            }
            EXPECT_EQ(owned, 1);
        } else if (gift->other_type() == Other::Action) {
            int owned = 0;
            for (const int32_t id : actions) {
                owned += user.GetLocalHeroActionData(id).isUnlock ? 1 : 0;
            }
            EXPECT_EQ(owned, 1);
        } else {
            // The index follows the order of `before`: gold, diamond, then heart. An item gift
            // that is neither gold nor diamond is taken to be hearts.
            const int index = gift->other_id() == kGold ? 0 : gift->other_id() == kDiamond ? 1 : 2;
            EXPECT_EQ(items.GetItemAmount(gift->other_id()), before[index] + gift->other_amount());
            EXPECT_EQ(SavedAmount(game, gift->other_id()), before[index] + gift->other_amount());
        }
        EXPECT_EQ(QuestManager::instance().GetQuestItemData(2003)->state,
                  free ? StateConsts::CAN_RECEIVE : StateConsts::CAN_RECEIVE);
        TakeReward(game);
    }
    // The advert spin was the last: the lottery closed with its prize.
    EXPECT_EQ(Popup("LotteryPopup"), nullptr);
}

TEST(LotteryPopupScenario, AfterTheFreeSpinTheWheelOffersTheAdvertSpinWithNewGifts) {
    GameHarness game;
    Settle(game);
    LotteryPopup* popup = OpenPopup<LotteryPopup>(game, "LotteryPopup");
    ASSERT_NE(popup, nullptr);
    TapOn(game, popup->ButtonDraw.Get());
    // The button goes dead with the tap that starts the spin, so a second tap cannot start
    // another.
    EXPECT_FALSE(popup->ButtonDraw->interactable());
    game.Seconds(6.7);
    // Read once the wheel has stopped and compared again after the reward is taken: the new gifts
    // are put in place without turning the wheel back.
    const float angle = popup->LotteryWheel->transform()->localEulerAngles().z;
    TakeReward(game);
    // The popup is the same object as before the spin, so it was kept open under the reward and
    // not closed and reopened.
    ASSERT_EQ(Popup("LotteryPopup"), popup->gameObject());
    EXPECT_TRUE(Shown(popup->ButtonClose.Get()));
    EXPECT_FALSE(Shown(popup->ButtonDraw.Get()));
    EXPECT_TRUE(Shown(popup->ButtonRedraw.Get()));
    EXPECT_TRUE(popup->ButtonRedraw->interactable());
    EXPECT_FLOAT_EQ(popup->LotteryWheel->transform()->localEulerAngles().z, angle);
    for (int32_t i = 0; i < LotteryPopup::ITEM_COUNT; ++i) {
        EXPECT_FALSE(Shown(popup->slot(i)->Effect.Get()));
    }
    TapOn(game, popup->ButtonClose.Get());
    EXPECT_EQ(Popup("LotteryPopup"), nullptr);
}

TEST(LotteryPopupScenario, TodaysSpinsDecideTheButtons) {
    GameHarness game;
    Settle(game);
    struct Case {
        int32_t free, ad;
        bool drawShown, redrawShown, live;
    };
    // The rows agree with a limit of ten spins in all. 4 + 5 makes nine, so the free button is
    // still live, while 5 + 5 and 3 + 7 both make ten and leave the advert button shown but dead,
    // even with only three free spins used. Five free spins alone switch to a live advert button.
    const Case cases[] = {
        {0, 0, true, false, true},  {4, 5, true, false, true},  {5, 0, false, true, true},
        {5, 5, false, true, false}, {3, 7, false, true, false},
    };
    UserDataManager& user = UserDataManager::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.free << " free, " << c.ad << " by advert");
        DailyLimit* today = user.GetLimitToday();
        // The counters are stored before the popup opens, because it chooses its buttons from
        // them.
        today->wheel_free = c.free;
        today->wheel_ad = c.ad;
        user.SetLimitToday(today);
        LotteryPopup* popup = OpenPopup<LotteryPopup>(game, "LotteryPopup");
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(Shown(popup->ButtonDraw.Get()), c.drawShown);
        EXPECT_EQ(Shown(popup->ButtonRedraw.Get()), c.redrawShown);
        Engine::Button* shown = c.drawShown ? popup->ButtonDraw.Get() : popup->ButtonRedraw.Get();
        EXPECT_EQ(shown->interactable(), c.live);
        auto* pulse = shown->gameObject()->GetComponent<Quorvel::Common::Tween::TweenComponent>();
        ASSERT_NE(pulse, nullptr);
        auto* tweener =
            pulse->TweenerFor(Quorvel::Common::Tween::TweenComponent::eTweenType::Scale);
        // The button's pulse must agree with whether it can be used. A scale tween that does not
        // exist counts as not playing, so a dead button passes either way.
        EXPECT_EQ(tweener != nullptr && tweener->Playing(), c.live);
        // The popup is closed and a frame is run so that the next case opens a new one, which
        // reads the new counters.
        UIManager::instance()->ClosePopup("LotteryPopup");
        game.Frames(1);
    }
}

// Once every hero, every dance or both are owned, their gifts leave the wheel and gold and
// diamond gifts take the slots: six gifts, and the spin pays what it lands on.
TEST(LotteryPopupScenario, WithEveryHeroOrDanceOwnedTheWheelStaysFullAndPays) {
    using Other = Configs::ItemDataItem::eOtherType;
    for (const int owned : {1, 2, 3}) {  // bit 0: heroes, bit 1: dances
        SCOPED_TRACE(owned == 1 ? "heroes owned" : owned == 2 ? "dances owned" : "both owned");
        // The game is booted inside the loop, so each of the three passes begins with its own
        // harness and gives out its own heroes and dances.
        GameHarness game;
        Settle(game);
        UserDataManager& user = UserDataManager::instance();
        if (owned & 1) {
            for (const auto& hero : GameConfigs::instance().RoleData().items()) {
                user.AddNewHero(hero.id());
            }
        }
        if (owned & 2) {
            for (const auto& action : GameConfigs::instance().RoleActionData().items()) {
                user.AddNewHeroAction(action.id());
            }
        }
        ItemManager& items = ItemManager::instance();
        LotteryPopup* popup = OpenPopup<LotteryPopup>(game, "LotteryPopup");
        ASSERT_NE(popup, nullptr);
        // Despite their names these lists hold what can still be won, so each one is empty exactly
        // when its whole group is owned.
        EXPECT_EQ(popup->unlockedRoles().empty(), (owned & 1) != 0);
        EXPECT_EQ(popup->unlockedActions().empty(), (owned & 2) != 0);
        for (int32_t i = 0; i < LotteryPopup::ITEM_COUNT; ++i) {
            const Configs::ItemDataItem* gift = popup->itemDatas()[size_t(i)];
            ASSERT_NE(gift, nullptr) << i;
            EXPECT_TRUE(Shown(popup->slot(i)->ItemIcon.Get())) << i;
            if (owned & 1) {
                EXPECT_NE(gift->other_type(), Other::Role) << i;
            }
            if (owned & 2) {
                EXPECT_NE(gift->other_type(), Other::Action) << i;
            }
        }
        const int64_t before[] = {items.GetItemAmount(kGold), items.GetItemAmount(kDiamond),
                                  items.GetItemAmount(GameConsts::ITEM_HEART)};
        TapOn(game, popup->ButtonDraw.Get());
        game.Seconds(7.0);
        const int32_t slot = popup->lastSlot();
        ASSERT_GE(slot, 0);
        ASSERT_NE(Reward(), nullptr);
        const Configs::ItemDataItem* gift = popup->itemDatas()[size_t(slot)];
        // With only one group owned the wheel can still land on a gift of the other. The amount is
        // compared for item gifts only, and for the rest the reward popup above is the check.
        if (gift->other_type() == Other::Item) {
            const int index = gift->other_id() == kGold ? 0 : gift->other_id() == kDiamond ? 1 : 2;
            EXPECT_EQ(items.GetItemAmount(gift->other_id()), before[index] + gift->other_amount());
        }
        TakeReward(game);
    }
}

// A wheel of six gold gifts of 100: the prize is 100 at once and 200 more for the advert.
class GoldWheel : public testing::Test {
protected:
    // The table is written before a test body boots the game, and the configs are reset after
    // that, so the next read takes this table and not one loaded by an earlier test.
    GoldWheel() {
        Json table = Json::array();
        // The currency's own record has to be in the table because the gifts refer to it through
        // "other_id". Its weight of 0 keeps it off the wheel.
        table.push_back({{"id", kGold},
                         {"name", "Gold"},
                         {"type", 2},
                         {"icon", "icon_gold"},
                         {"model", "coin"},
                         {"other_type", 0},
                         {"other_id", 0},
                         {"other_amount", 0},
                         {"gift_weight", 0}});
        // Six gifts fill the six slots and are all alike, so the prize is known although the draw
        // is random.
        for (int i = 1; i <= 6; ++i) {
            table.push_back({{"id", 20000 + i},
                             {"name", "Gold"},
                             {"type", 1},
                             {"icon", "icon_gold_bag"},
                             {"model", ""},
                             {"other_type", 3},
                             {"other_id", kGold},
                             {"other_amount", 100},
                             {"gift_weight", 1}});
        }
        assets.Write("Configs/ItemData.json", table.dump());
        GameConfigs::Reset();
    }
    // Resets again so that this table does not stay loaded for the tests that follow.
    ~GoldWheel() override { GameConfigs::Reset(); }

    TestSupport::TempAssets assets;
};

TEST_F(GoldWheel, TheMultiplyAdvertAddsTwiceThePrize) {
    GameHarness game;
    Settle(game);
    ItemManager& items = ItemManager::instance();
    const int64_t gold = items.GetItemAmount(kGold);
    LotteryPopup* popup = OpenPopup<LotteryPopup>(game, "LotteryPopup");
    ASSERT_NE(popup, nullptr);
    TapOn(game, popup->ButtonDraw.Get());
    game.Seconds(7.0);
    // The 100 is paid when the wheel stops, before the player answers the reward popup. The advert
    // then adds the missing 200, so the total is 300 and not 400.
    EXPECT_EQ(items.GetItemAmount(kGold), gold + 100);
    RewardPopup* reward = Reward();
    ASSERT_NE(reward, nullptr);
    game.Seconds(0.7);
    EXPECT_TRUE(Shown(reward->m_Button3X.Get()));
    TapOn(game, reward->m_Button3X.Get());
    WatchAdvert(game);
    EXPECT_EQ(items.GetItemAmount(kGold), gold + 300);
    EXPECT_EQ(SavedAmount(game, kGold), gold + 300);
}

TEST(LotteryPopup, TheDrawLandsOnTheSlotWhoseRunningWeightPassesIt) {
    // The running sums are 0, 0, 5, 5, 5, 10, and the first one greater than `r` wins. For r = 4
    // that is slot 2; for r = 5 the sum of 5 is no longer greater, so it is slot 5. Slots of
    // weight 0 do not raise the sum and cannot be chosen.
    const std::array<int32_t, 6> weights = {0, 0, 5, 0, 0, 5};
    for (int32_t r = 0; r < 10; ++r) {
        EXPECT_EQ(LotteryPopup::PickSlot(weights, r), r < 5 ? 2 : 5) << r;
    }
    // When the weights add up to 0 no slot can be chosen, and -1 says so.
    EXPECT_EQ(LotteryPopup::PickSlot({0, 0, 0, 0, 0, 0}, 0), -1);
    EXPECT_EQ(LotteryPopup::PickSlot({1, 1, 1, 1, 1, 1}, 0), 0);
    EXPECT_EQ(LotteryPopup::PickSlot({1, 1, 1, 1, 1, 1}, 5), 5);
}

TEST(LotteryPopup, TheWheelStopsWholeTurnsBackOnTheSlot) {
    struct Case {
        float z;
        int32_t turns;
        float jitter;
        int32_t slot;
        float target;
    };
    // The target is (z / 360 rounded - turns) * 360 - slot * 60 - jitter. For the second row that
    // is (0 - 6) * 360 - 120 - 10 = -2290. In the row starting at 540, 1.5 rounds to 2, and the
    // jitter of -18 turns the 180 of slot 3 into 162.
    const Case cases[] = {
        {0.f, 5, 0.f, 0, -1800.f},
        {0.f, 6, 10.f, 2, -2160.f - 130.f},
        // Halves round to the even turn.
        {180.f, 5, 0.f, 1, -1800.f - 60.f},
        {540.f, 5, -18.f, 3, (2.f - 5.f) * 360.f - 162.f},
        {-200.f, 5, 0.f, 0, (-1.f - 5.f) * 360.f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(LotteryPopup::TargetAngle(c.z, c.turns, c.jitter, c.slot), c.target)
            << c.z << " " << c.slot;
    }
}

// --- naming ----------------------------------------------------------------------------------

// The player clears the field and types `name`.
void TypeName(GameHarness& game, Engine::InputField* field, const std::string& name) {
    TapOn(game, field);
    // The tap may put the caret anywhere in the text, and backspace only deletes what stands
    // before it, so the caret is first moved to the end.
    game.runtime().input().Key(SDLK_END, true);
    game.runtime().input().Key(SDLK_END, false);
    game.Frames(1);
    // size() counts bytes, which in UTF-8 is never less than the number of characters, so there
    // are enough backspaces for accented letters too. The spare ones fall on an empty field.
    const size_t chars = field->text().size();
    for (size_t i = 0; i < chars; ++i) {
        game.runtime().input().Key(SDLK_BACKSPACE, true);
        game.runtime().input().Key(SDLK_BACKSPACE, false);
    }
    game.Frames(1);
    game.runtime().input().Text(name);
    game.Frames(1);
    // Confirms that the old text is gone and the new one arrived whole, so a later failure is
    // about the popup and not about the typing.
    ASSERT_EQ(field->text(), name);
}

TEST(NamePopupScenario, TheFreeNamingKeepsTheItemsAndSavesTheName) {
    GameHarness game;
    Settle(game);
    ItemManager& items = ItemManager::instance();
    const int64_t diamonds = items.GetItemAmount(kDiamond);
    bool closed = false;
    // The callback sets `closed`, which shows below that the caller is told once the naming is
    // done.
    NamePopup* popup = OpenPopup<NamePopup>(game, "NamePopup", false, [&] { closed = true; });
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->needConsume());
    EXPECT_EQ(popup->InputF->text(), UserDataManager::DefaultName);

    // A name of spaces only is refused with a toast and the popup stays open, so the same field
    // can be used for the next try.
    TypeName(game, popup->InputF.Get(), "   ");
    TapOn(game, popup->OKBtn.Get());
    EXPECT_EQ(ToastText(), "Name can not be null!");
    EXPECT_NE(Popup("NamePopup"), nullptr);

    TypeName(game, popup->InputF.Get(), " Zoë & Co ");
    TapOn(game, popup->OKBtn.Get());
    EXPECT_EQ(ToastText(), "Change Name Success!");
    EXPECT_EQ(Popup("NamePopup"), nullptr);
    EXPECT_TRUE(closed);
    UserDataManager& user = UserDataManager::instance();
    // The name is kept exactly as typed, outer spaces included, both in memory and on disk. Blanks
    // matter only to the check for an empty name.
    EXPECT_EQ(user.GetName(), " Zoë & Co ");
    EXPECT_EQ(user.GetDefineName(), 1);
    EXPECT_EQ(Saved(game.dataDir(), UserDataManager::NameKey), " Zoë & Co ");
    // The first naming is free, so the diamonds must be unchanged.
    EXPECT_EQ(items.GetItemAmount(kDiamond), diamonds);
}

TEST(NamePopup, NamesAreRefusedWhenBlankTooLongOrNotCleanText) {
    // An empty refusal means that the name is accepted. Blanks around a name are allowed, and only
    // a name with nothing visible in it counts as null.
    const struct {
        std::string name;
        std::string refusal;
    } cases[] = {
        {"", "Name can not be null!"},
        {" \t ", "Name can not be null!"},
        // Blank in any script, or only invisible marks: nothing would show on the board.
        {"\u00a0\u00a0", "Name can not be null!"},
        {"\u3000", "Name can not be null!"},
        {" \u2003\u205f\u1680\u0085\u2028 ", "Name can not be null!"},
        {"\u200b\u200d\ufeff\u2060", "Name can not be null!"},
        {"\u3164\u2800\u00ad", "Name can not be null!"},
        {"\u00a0Ana\u3000", ""},
        {"Ana", ""},
        {"  Ana  ", ""},
        {"Zoë 🏃", ""},
        {std::string(24, 'x'), ""},
        {std::string(25, 'x'), "Name is too long!"},
        // 24 code points of two bytes each fit.
        {[] {
             std::string s;
             // The limit counts code points and not bytes: 24 times "é" takes 48 bytes in UTF-8
             // and still fits, while 25 plain letters do not.
             for (int i = 0; i < 24; ++i)
                 s += "é";
             return s;
         }(),
         ""},
        {"bad\xff", "Name can not contain these characters!"},
        {"cut\xc3", "Name can not contain these characters!"},
        {"\xc0\xaf", "Name can not contain these characters!"},      // overlong "/"
        {"\xed\xa0\x80", "Name can not contain these characters!"},  // a surrogate
        {"tab\x01", "Name can not contain these characters!"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NamePopup::Refusal(c.name), c.refusal) << c.name;
    }
}

}  // namespace
