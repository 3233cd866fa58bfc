// The hero and action windows in the real game booted headless, driven by taps and swipes on
// the virtual clock: buying by random unlock, choosing, adverts towards a hero, free gold,
// the pages and tabs, and pictures of both windows drawn by llvmpipe.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "Quorvel.UIManager/GerenicToast.h"
#include "Quorvel.UIManager/PopupProcess.h"
#include "Quorvel.UIManager/ScrollRectCenter.h"
#include "Quorvel.UIManager/UIManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/SimulatedAdvertService.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSubsystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/configs/GameConfigs.h"
#include "game/configs/GameConsts.h"
#include "game/configs/GameLayers.h"
#include "game/data/ItemManager.h"
#include "game/data/ShortNumbers.h"
#include "game/data/UserDataManager.h"
#include "game/gaming/GameController.h"
#include "game/gaming/Role.h"
#include "game/ui/ActionUIWindow.h"
#include "game/ui/HeroUIWindow.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempAssets.h"

using namespace Quorvel::Tobrivanto;
using Quorvel::Common::UIManager;
using TestSupport::GameHarness;

namespace {

Gaming::GameController* Controller() {
    return Gaming::GameController::instance();
}

/// The instance of the topmost open popup of that name, or null.
Engine::GameObject* Popup(const std::string& name) {
    Engine::GameObject* found = nullptr;
    for (const auto* popup : UIManager::instance()->popups()) {
        if (popup->name == name) {
            found = popup->instanceObject();
        }
    }
    return found;
}

/// The centre of a UI element on screen, in pixels from the bottom left.
Engine::Vector2 Centre(const Engine::Component& element) {
    auto* rt = dynamic_cast<Engine::RectTransform*>(element.transform());
    Engine::Vector3 corners[4];
    rt->GetWorldCorners(corners);
    return Engine::Vector2((corners[0] + corners[2]) * 0.5f);
}

/// A player's tap on the element (it must be on screen and on top).
template <class T>
void TapOn(GameHarness& game, const Engine::Ref<T>& element) {
    game.Tap(Centre(*element.Get()));
}

bool Shown(const Engine::Component* element) {
    return element != nullptr && element->gameObject()->activeInHierarchy();
}

bool Shown(const Engine::GameObject* go) {
    return go != nullptr && go->activeInHierarchy();
}

constexpr int32_t kGold = GameConsts::CASH_GOLD_ID;
// The shipped tables: heroes Dash (1, owned from the start), Bolt (2, three adverts), Nova
// (3, 2000 gold) and Aster (4, sign-in) among twelve; actions Shuffle (1, owned), Spin (2, two
// adverts), Wave (3, 1500 gold), five more gold dances, two more advert ones and March (9,
// sign-in).
constexpr int32_t kDash = 1, kBolt = 2, kNova = 3;
constexpr int32_t kShuffle = 1, kSpin = 2, kWave = 3, kMarch = 9;

Engine::SimulatedAdvertService& Adverts() {
    return dynamic_cast<Engine::SimulatedAdvertService&>(Engine::PlatformServices::Adverts());
}

std::string TextOf(const Engine::Ref<Engine::Text>& text) {
    return text ? text->text() : "<none>";
}

class HeroWindowsTest : public ::testing::Test {
protected:
    explicit HeroWindowsTest(GameHarness::Options options = {}) : game(options) {
        game.Seconds(1.0);  // the boot opens the home screen after 0.1 s
    }

    template <class W>
    W* Open(const char* name) {
        UIManager::instance()->ShowWindow(name);
        game.Seconds(0.5);  // 0.1 s before the load, then the first frame and the tab's scroll
        Engine::GameObject* go = UIManager::instance()->windowInstance();
        return go ? go->GetComponent<W>() : nullptr;
    }

    UserDataManager& User() { return UserDataManager::instance(); }
    ItemManager& Items() { return ItemManager::instance(); }

    void SetGold(int64_t amount) {
        const int64_t held = Items().GetItemAmount(kGold);
        if (held > amount) {
            Items().UseItem(kGold, held - amount);
        } else if (held < amount) {
            Items().AddItem(kGold, amount - held);
        }
    }

    /// Owns every gold hero but `id`, so a random unlock can only draw that one.
    void OwnGoldHeroesBut(int32_t id) {
        for (const Configs::RoleDataItem& role : GameConfigs::instance().RoleData().items()) {
            if (role.category() == Configs::RoleDataItem::CategoryType::RandomUnlock &&
                role.id() != id) {
                User().AddNewHero(role.id());
            }
        }
    }

    CollectionCard* CardOf(CollectionWindow& window, int32_t id) {
        for (CollectionPage* page : window.Pages()) {
            for (CollectionCard* card : page->Cards()) {
                if (card->id() == id) {
                    return card;
                }
            }
        }
        return nullptr;
    }

    void TapCard(CollectionWindow& window, int32_t id) {
        CollectionCard* card = CardOf(window, id);
        ASSERT_NE(card, nullptr) << id;
        game.Tap(Centre(*card));
        game.Frames(2);
    }

    /// Watches the advert now showing to its end, closes it and lets the answer arrive.
    void WatchAdvert() {
        game.Seconds(Adverts().SecondsLeft() + 0.1);
        EXPECT_TRUE(Adverts().PressClose());
        game.Seconds(0.1);
    }

    /// The reward popup's parameter is shown as its model; its OK button closes it.
    void CloseRewardPopup() {
        Engine::GameObject* popup = Popup("RewardPopup");
        ASSERT_NE(popup, nullptr);
        Engine::Transform* ok = popup->transform()->Find("ButtonOK");
        ASSERT_NE(ok, nullptr);
        game.Tap(Centre(*ok->gameObject()->GetComponent<Engine::Button>()));
        game.Frames(2);
        EXPECT_EQ(Popup("RewardPopup"), nullptr);
    }

    std::string Toast() const {
        Quorvel::Common::GerenicToast* toast = UIManager::instance()->currentToast();
        return toast && toast->m_Content ? toast->m_Content->text() : "";
    }

    /// Every mesh of the model is drawn in `material`.
    static bool AllIn(Engine::GameObject& model,
                      const std::shared_ptr<Engine::Material>& material) {
        std::vector<Engine::MeshRenderer*> renderers;
        model.GetComponentsInChildren<Engine::MeshRenderer>(true, renderers);
        for (Engine::MeshRenderer* r : renderers) {
            for (const auto& m : r->sharedMaterials()) {
                if (m != material) {
                    return false;
                }
            }
        }
        return !renderers.empty();
    }

    static bool Selected(CollectionWindow& window, const Engine::Ref<Engine::Button>& tab) {
        return tab->GetComponent<Engine::UIImage>()->sprite() ==
               window.TabLight->GetComponent<Engine::UIImage>()->sprite();
    }

    void Swipe(CollectionWindow& window, float dx) {
        const Engine::Vector2 at = Centre(*window.ScrollView.Get());
        game.Drag(at, at + Engine::Vector2(dx, 0.f), 10);
        game.Seconds(0.5);
    }

    GameHarness game;
};

// Buying Nova: tapped while locked it shows as a silhouette and is not chosen; the random
// unlock takes its price once, flashes it five times, grants and chooses it, and the next
// run's hero is Nova.
TEST_F(HeroWindowsTest, ARandomUnlockBuysTheLockedHeroAndTheRunGetsIt) {
    OwnGoldHeroesBut(kNova);
    SetGold(2500);
    HeroUIWindow* window = Open<HeroUIWindow>("HeroUIWindow");
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(HeroUIWindow::Instance(), window);
    EXPECT_EQ(TextOf(window->Gold), ShortNumbers::ToShortNumber(2500));
    EXPECT_EQ(TextOf(window->UnlockPrice), "2000");
    EXPECT_TRUE(window->RandomUnlock->interactable());
    EXPECT_TRUE(Selected(*window, window->Button1));
    EXPECT_EQ(User().mLocalHeroData.mUsedHeroId, kDash);
    EXPECT_TRUE(Shown(CardOf(*window, kDash)->Used.Get()));

    // A locked hero is previewed black with its statistics, and not chosen.
    TapCard(*window, kNova);
    EXPECT_EQ(User().mLocalHeroData.mUsedHeroId, kDash);
    ASSERT_NE(window->mRoleModel.Get(), nullptr);
    EXPECT_TRUE(AllIn(*window->mRoleModel.Get(), window->mBlackRoleMat));
    EXPECT_EQ(window->mRoleModel->layer(), GameLayers::UI);
    EXPECT_EQ(TextOf(window->RoleName), "Nova");
    EXPECT_TRUE(Shown(CardOf(*window, kNova)->Lock.Get()));

    // The unlock: the price once, input blocked while the card flashes.
    // A flash starts at alpha 0.3; one card alone flashes again before it fades out.
    int flashes = 0;
    TapOn(game, window->RandomUnlock);
    EXPECT_EQ(Items().GetItemAmount(kGold), 500);
    EXPECT_EQ(TextOf(window->Gold), "500");
    EXPECT_TRUE(Shown(window->ClickMask.Get()));
    CollectionCard* nova = CardOf(*window, kNova);
    TapOn(game, window->RandomUnlock);  // blocked by the mask
    flashes += Shown(nova->AlphaMask.Get());
    for (int frame = 0; frame < 120 && Popup("RewardPopup") == nullptr; ++frame) {
        game.Frames(1);
        flashes += Shown(nova->AlphaMask.Get()) && nova->AlphaMask->color().a == 0.3f;
    }
    EXPECT_EQ(flashes, 5);
    EXPECT_EQ(Items().GetItemAmount(kGold), 500);
    EXPECT_NE(Popup("RewardPopup"), nullptr);
    EXPECT_FALSE(Shown(window->ClickMask.Get()));
    EXPECT_TRUE(User().GetLocalHeroData(kNova).IsUnlock(eHeroRecordKind::Hero));
    EXPECT_EQ(User().mLocalHeroData.mUsedHeroId, kNova);
    EXPECT_TRUE(Shown(nova->Used.Get()));
    EXPECT_FALSE(Shown(nova->Lock.Get()));
    EXPECT_FALSE(AllIn(*window->mRoleModel.Get(), window->mBlackRoleMat));
    // Saved as it happened.
    const std::string saved = Engine::PlayerPrefs::GetString(UserDataManager::LocalHeroDataKey);
    EXPECT_NE(saved.find("\"mUsedHeroId\":3"), std::string::npos) << saved;
    CloseRewardPopup();

    // Every gold hero owned: the price stays, the button is grey and off.
    EXPECT_EQ(TextOf(window->UnlockPrice), "2000");
    EXPECT_FALSE(window->RandomUnlock->interactable());
    EXPECT_EQ(window->RandomUnlock->GetComponent<Engine::UIImage>()->material(), window->mGrayMat);

    TapOn(game, window->Back);
    game.Seconds(0.5);
    EXPECT_EQ(HeroUIWindow::Instance(), nullptr);
    ASSERT_NE(Controller(), nullptr);
    ASSERT_NE(Controller()->CurrentRole(), nullptr);
    EXPECT_EQ(Controller()->CurrentRole()->id(), kNova);
}

TEST_F(HeroWindowsTest, AHeroTooDearIsRefusedWithNothingSpent) {
    SetGold(1999);
    HeroUIWindow* window = Open<HeroUIWindow>("HeroUIWindow");
    ASSERT_NE(window, nullptr);
    TapOn(game, window->RandomUnlock);
    EXPECT_EQ(Toast(), CollectionWindow::GOLD_INADEQUATE);
    EXPECT_EQ(Items().GetItemAmount(kGold), 1999);
    EXPECT_FALSE(Shown(window->ClickMask.Get()));
    game.Seconds(2.0);
    EXPECT_FALSE(User().GetLocalHeroData(kNova).IsUnlock(eHeroRecordKind::Hero));
    EXPECT_EQ(Popup("RewardPopup"), nullptr);
    EXPECT_EQ(UIManager::instance()->currentToast(), nullptr) << "the toast lasts 1 s";
}

// The window torn down while the flashes play (the game quitting): the paid draw is granted.
TEST_F(HeroWindowsTest, GoldPaidForARandomUnlockIsNeverLost) {
    OwnGoldHeroesBut(kNova);
    SetGold(2000);
    HeroUIWindow* window = Open<HeroUIWindow>("HeroUIWindow");
    ASSERT_NE(window, nullptr);
    TapOn(game, window->RandomUnlock);
    EXPECT_EQ(Items().GetItemAmount(kGold), 0);
    game.Seconds(0.4);
    UIManager::instance()->ShowWindow("MainUIWindow");
    game.Seconds(0.5);
    EXPECT_EQ(HeroUIWindow::Instance(), nullptr);
    EXPECT_TRUE(User().GetLocalHeroData(kNova).IsUnlock(eHeroRecordKind::Hero));
    EXPECT_EQ(Popup("RewardPopup"), nullptr);
}

// Swiping from the last gold page selects the free tab; the gold tab returns to its page. The
// free hero's card counts the adverts still needed and the last one unlocks it.
TEST_F(HeroWindowsTest, TabsFollowThePagesAndAdvertsUnlockAFreeHero) {
    HeroUIWindow* window = Open<HeroUIWindow>("HeroUIWindow");
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->heroPageList().size(), 3u);
    EXPECT_EQ(window->dotList.size(), 3u);
    EXPECT_EQ(window->scrollRectCenter->curPage, 1);

    Swipe(*window, -300.f);
    EXPECT_EQ(window->scrollRectCenter->curPage, 2);
    EXPECT_TRUE(Selected(*window, window->Button2));
    EXPECT_FALSE(Selected(*window, window->Button1));
    EXPECT_EQ(window->dotList[1]->sprite(), window->DotLight->sprite());
    EXPECT_EQ(TextOf(window->UnlockPrice), "0");
    EXPECT_FALSE(window->RandomUnlock->interactable());
    TapOn(game, window->Button1);
    game.Seconds(0.5);
    EXPECT_EQ(window->scrollRectCenter->curPage, 1);
    TapOn(game, window->Button3);
    game.Seconds(0.5);
    EXPECT_EQ(window->scrollRectCenter->curPage, 3);
    TapOn(game, window->Button2);
    game.Seconds(0.5);
    ASSERT_EQ(window->scrollRectCenter->curPage, 2);

    CollectionCard* bolt = CardOf(*window, kBolt);
    ASSERT_TRUE(Shown(bolt->Video.Get()));
    EXPECT_EQ(TextOf(bolt->VideoNum), "3");
    TapOn(game, bolt->Video);
    WatchAdvert();
    EXPECT_EQ(TextOf(bolt->VideoNum), "2");
    EXPECT_EQ(Popup("RewardPopup"), nullptr);
    // A refused advert counts nothing.
    Adverts().SetFill(false);
    game.Seconds(1.1);
    TapOn(game, bolt->Video);
    game.Seconds(0.5);
    EXPECT_EQ(User().GetLocalHeroData(kBolt).watchAdsNum, 1);
    Adverts().SetFill(true);
    for (int i = 0; i < 2; ++i) {
        TapOn(game, bolt->Video);
        WatchAdvert();
        game.Seconds(1.0);
    }
    EXPECT_TRUE(User().GetLocalHeroData(kBolt).IsUnlock(eHeroRecordKind::Hero));
    EXPECT_FALSE(Shown(bolt->Video.Get()));
    EXPECT_NE(Popup("RewardPopup"), nullptr);
    // Owned, it is chosen by a tap.
    CloseRewardPopup();
    TapCard(*window, kBolt);
    EXPECT_EQ(User().mLocalHeroData.mUsedHeroId, kBolt);
}

// Both windows share the day's ten free-gold adverts; the next day brings them back.
TEST_F(HeroWindowsTest, FreeGoldIsTenAdvertsADaySharedByBothWindows) {
    HeroUIWindow* heroes = Open<HeroUIWindow>("HeroUIWindow");
    ASSERT_NE(heroes, nullptr);
    DailyLimit* today = User().GetLimitToday();
    ASSERT_NE(today, nullptr);
    today->ad_coin = 8;
    User().SetLimitToday(today);
    const int64_t gold = Items().GetItemAmount(kGold);
    TapOn(game, heroes->FreeGold);
    WatchAdvert();
    EXPECT_EQ(Items().GetItemAmount(kGold), gold + 300);
    EXPECT_NE(Popup("RewardPopup"), nullptr);
    EXPECT_TRUE(heroes->FreeGold->interactable());
    CloseRewardPopup();

    ActionUIWindow* actions = Open<ActionUIWindow>("ActionUIWindow");
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->FreeGold->interactable());
    TapOn(game, actions->FreeGold);
    WatchAdvert();
    EXPECT_EQ(Items().GetItemAmount(kGold), gold + 600);
    EXPECT_EQ(User().GetLimitToday()->ad_coin, 10);
    EXPECT_FALSE(actions->FreeGold->interactable());
    CloseRewardPopup();
    heroes = Open<HeroUIWindow>("HeroUIWindow");
    EXPECT_FALSE(heroes->FreeGold->interactable());
    TapOn(game, heroes->FreeGold);
    game.Seconds(0.5);
    EXPECT_EQ(Adverts().showing(), Engine::SimulatedAdvertService::Showing::None);

    game.runtime().virtualClock()->Advance(24.0 * 3600.0);
    heroes = Open<HeroUIWindow>("HeroUIWindow");
    EXPECT_TRUE(heroes->FreeGold->interactable());
}

// The action window over the shipped ten dances: a page per tab (six gold, three advert
// ones, one by sign-in); a locked dance is danced by the hero in use without being chosen;
// a random unlock buys one of the gold page's locked dances and the hero dances it.
TEST_F(HeroWindowsTest, TheActionWindowPreviewsBuysAndChoosesDances) {
    SetGold(1600);
    ActionUIWindow* window = Open<ActionUIWindow>("ActionUIWindow");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->actionPageList().size(), 3u);
    EXPECT_EQ(window->dotList.size(), 3u);
    EXPECT_TRUE(Shown(window->Button2.Get()));
    EXPECT_TRUE(Shown(window->Button3.Get()));
    EXPECT_EQ(TextOf(window->UnlockPrice), "1500");
    EXPECT_EQ(User().mLocalHeroData.mUsedHeroActionId, kShuffle);

    const auto dancing = [&]() -> std::string {
        Engine::GameObject* model = window->mRoleModel.Get();
        auto* animator = model ? model->GetComponentInChildren<Engine::Animator>(true) : nullptr;
        return animator ? animator->GetCurrentAnimatorStateInfo(0).name : "<no model>";
    };
    EXPECT_EQ(dancing(), "dance");
    TapCard(*window, kWave);
    EXPECT_EQ(dancing(), "dance_wave");
    EXPECT_EQ(User().mLocalHeroData.mUsedHeroActionId, kShuffle);
    EXPECT_TRUE(Shown(CardOf(*window, kShuffle)->Used.Get()));
    EXPECT_FALSE(AllIn(*window->mRoleModel.Get(), window->mBlackRoleMat));

    TapOn(game, window->RandomUnlock);
    EXPECT_EQ(Items().GetItemAmount(kGold), 100);
    game.Seconds(2.0);
    const int32_t bought = User().mLocalHeroData.mUsedHeroActionId;
    const Configs::RoleActionDataItem* row = GameConfigs::instance().RoleActionData().Get(bought);
    ASSERT_NE(row, nullptr);
    EXPECT_NE(bought, kShuffle);
    EXPECT_EQ(row->category(), Configs::RoleActionDataItem::CategoryType::RandomUnlock);
    EXPECT_TRUE(User().GetLocalHeroActionData(bought).IsUnlock(eHeroRecordKind::Action));
    EXPECT_EQ(User().GetCurrentRoleAction(), row->ani_name().value_or(""));
    EXPECT_EQ(dancing(), row->ani_name().value_or(""));
    EXPECT_NE(Popup("RewardPopup"), nullptr);
    CloseRewardPopup();
    EXPECT_FALSE(Shown(CardOf(*window, kShuffle)->Used.Get()));
    EXPECT_TRUE(Shown(CardOf(*window, bought)->Used.Get()));

    // The free action's last advert opens the reward popup for it.
    Swipe(*window, -300.f);
    ASSERT_EQ(window->scrollRectCenter->curPage, 2);
    EXPECT_TRUE(Selected(*window, window->Button2));
    CollectionCard* spin = CardOf(*window, kSpin);
    EXPECT_EQ(TextOf(spin->VideoNum), "2");
    User().GetLocalHeroActionData(kSpin).watchAdsNum = 1;
    TapOn(game, spin->Video);
    WatchAdvert();
    EXPECT_TRUE(User().GetLocalHeroActionData(kSpin).IsUnlock(eHeroRecordKind::Action));
    EXPECT_NE(Popup("RewardPopup"), nullptr);
    CloseRewardPopup();

    // The sign-in page holds March, locked and without an advert button.
    Swipe(*window, -300.f);
    ASSERT_EQ(window->scrollRectCenter->curPage, 3);
    EXPECT_TRUE(Selected(*window, window->Button3));
    CollectionCard* march = CardOf(*window, kMarch);
    ASSERT_NE(march, nullptr);
    EXPECT_FALSE(Shown(march->Video.Get()));
    EXPECT_FALSE(User().GetLocalHeroActionData(kMarch).IsUnlock(eHeroRecordKind::Action));

    TapOn(game, window->ButtonStart);
    game.Seconds(0.5);
    EXPECT_EQ(ActionUIWindow::Instance(), nullptr);
}

// Pages of six from the table: 13 gold heroes, 4 free ones and none by sign-in make pages of
// 6, 6, 1 and 4 and an empty sign-in page; the action window leaves an empty tab out.
TEST(HeroWindowsPages, PagesAreSixCardsPerTabAndOnlyTheHeroWindowKeepsEmptyTabs) {
    TestSupport::TempAssets assets;
    std::string heroes = "[", actions = "[";
    for (int id = 1; id <= 17; ++id) {
        const int category = id <= 13 ? 2 : 1;
        const int parm = id == 1 ? 0 : (category == 2 ? 100 * id : 3);
        heroes += fmt::format(
            R"({}{{"id": {}, "name": "H{}", "model": "hero_dash", "role_tex": "hero_dash",
               "speed": 10, "speed_max": 16, "skill": 101, "skill_sprint": 201,
               "max_energy": 30, "category": {}, "effect_win": "win_confetti", "parm": {},
               "unlock_level": 0, "rank": "common", "description": "", "chargerate": 0,
               "chargerateMax": 0, "attack": 12, "attack_max": 50, "attack_distance": 30,
               "attack_distance_max": 60, "attack_rate": {}, "attack_rate_max": 1.0,
               "power_time": 4, "leaderboard_head": "hero_dash"}})",
            id > 1 ? "," : "", id, id, category, parm, id == 1 ? 1.0 : 0.25);
    }
    for (int id = 1; id <= 7; ++id) {
        actions += fmt::format(
            R"({}{{"id": {}, "name": "A{}", "role_tex": "", "category": 2, "parm": {},
               "description": "", "ani_name": "dance"}})",
            id > 1 ? "," : "", id, id, id == 1 ? 0 : 100);
    }
    assets.Write("Configs/RoleData.json", heroes + "]");
    assets.Write("Configs/RoleActionData.json", actions + "]");
    GameConfigs::Reset();
    GameHarness game;
    game.Seconds(1.0);
    UIManager::instance()->ShowWindow("HeroUIWindow");
    game.Seconds(1.0);
    HeroUIWindow* window = HeroUIWindow::Instance();
    ASSERT_NE(window, nullptr);
    const std::vector<size_t> sizes{6, 6, 1, 4, 0};
    const std::vector<HeroUITab> tabs{HeroUITab::TabGold, HeroUITab::TabGold, HeroUITab::TabGold,
                                      HeroUITab::TabFree, HeroUITab::TabSign};
    ASSERT_EQ(window->heroPageList().size(), sizes.size());
    EXPECT_EQ(window->dotList.size(), sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(window->heroPageList()[i]->heroList().size(), sizes[i]) << i;
        EXPECT_EQ(window->heroPageList()[i]->tabIndex, tabs[i]) << i;
    }

    // From the last gold page into the free tab and back: the gold tab remembers page 3.
    window->scrollRectCenter->LockToIndex(3);
    game.Seconds(0.5);
    window->OnClick2();
    game.Seconds(0.5);
    EXPECT_EQ(window->scrollRectCenter->curPage, 4);
    window->OnClick1();
    game.Seconds(0.5);
    EXPECT_EQ(window->scrollRectCenter->curPage, 3);

    // Hero 1 fires as slowly as the table allows: its attack-speed bar is empty. Dash's
    // others fill their share of 128 once 0.5 s passed.
    EXPECT_EQ(window->AttackSpeedBar->rectTransform()->sizeDelta().x, 0.f);
    EXPECT_NEAR(window->AttackBar->rectTransform()->sizeDelta().x, 128.f * 12.f / 50.f, 0.01f);
    EXPECT_NEAR(window->DistanceBar->rectTransform()->sizeDelta().x, 64.f, 0.01f);
    EXPECT_NEAR(window->MovingSpeedBar->rectTransform()->sizeDelta().x, 80.f, 0.01f);
    window->DisplayRole(2);
    game.Frames(1);
    const float partWay = window->AttackSpeedBar->rectTransform()->sizeDelta().x;
    EXPECT_GT(partWay, 0.f);
    EXPECT_LT(partWay, 96.f);
    game.Seconds(0.6);
    EXPECT_NEAR(window->AttackSpeedBar->rectTransform()->sizeDelta().x, 96.f, 0.01f);

    UIManager::instance()->ShowWindow("ActionUIWindow");
    game.Seconds(1.0);
    ActionUIWindow* actionsWindow = ActionUIWindow::Instance();
    ASSERT_NE(actionsWindow, nullptr);
    EXPECT_EQ(HeroUIWindow::Instance(), nullptr);
    ASSERT_EQ(actionsWindow->actionPageList().size(), 2u);
    EXPECT_EQ(actionsWindow->actionPageList()[1]->actionList().size(), 1u);
    EXPECT_FALSE(Shown(actionsWindow->Button2.Get()));
    EXPECT_FALSE(Shown(actionsWindow->Button3.Get()));
    GameConfigs::Reset();
}

// A picture of each window as a player sees it, drawn by llvmpipe and kept under artifacts/.
class HeroWindowsPictureTest : public HeroWindowsTest {
protected:
    HeroWindowsPictureTest() : HeroWindowsTest(GlOptions()) {}
    static GameHarness::Options GlOptions() {
        GameHarness::Options options;
        options.drawn = true;
        return options;
    }

    Engine::Image Shot(const std::string& file) {
        const std::filesystem::path dir =
            std::filesystem::path(TOBRIVANTO_BINARY_DIR) / "artifacts";
        std::filesystem::create_directories(dir);
        const std::string path = (dir / file).string();
        std::string error;
        EXPECT_TRUE(game.Screenshot(path, error)) << error;
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        return Engine::DecodeImage(bytes).value_or(Engine::Image{});
    }

    // Pixels in the box (bottom-left origin, reference pixels) that `is` picks.
    static int Count(const Engine::Image& image, int x0, int y0, int x1, int y1,
                     bool (*is)(Engine::Color32)) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                n += is(image.PixelFromBottom(x, y));
            }
        }
        return n;
    }
};

TEST_F(HeroWindowsPictureTest, BothWindowsAreDrawnWithTheirModelAndCards) {
    HeroUIWindow* heroes = Open<HeroUIWindow>("HeroUIWindow");
    ASSERT_NE(heroes, nullptr);
    game.Seconds(1.0);
    const Engine::Image heroShot = Shot("hero-window.png");
    ASSERT_EQ(heroShot.width, 720);
    // Dash's blue jacket stands in the model view (top left), the gold random-unlock button
    // at the bottom.
    const auto blue = [](Engine::Color32 c) { return c.b > 150 && c.r < 90; };
    const auto yellow = [](Engine::Color32 c) { return c.r > 200 && c.g > 150 && c.b < 90; };
    EXPECT_GT(Count(heroShot, 40, 680, 380, 1180, blue), 800);
    EXPECT_GT(Count(heroShot, 220, 40, 500, 160, yellow), 4000);

    // Every hero owned, page by page: each card shows its hero's picture in colour, never the
    // black of a locked one, and the shown page's dot is lit.
    for (const auto& role : GameConfigs::instance().RoleData().items()) {
        User().AddNewHero(role.id());
    }
    heroes->RfreshAllPage();
    const auto colour = [](Engine::Color32 c) {
        return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 60;
    };
    for (int page = 1; page <= int(heroes->heroPageList().size()); ++page) {
        SCOPED_TRACE(page);
        heroes->scrollRectCenter->LockToIndex(page);
        game.Seconds(0.6);
        ASSERT_EQ(heroes->scrollRectCenter->curPage, page);
        const Engine::Image shot = Shot("hero-window-page" + std::to_string(page) + ".png");
        const size_t cards = heroes->heroPageList()[size_t(page - 1)]->heroList().size();
        EXPECT_GT(cards, 0u);
        for (size_t i = 0; i < cards; ++i) {
            // Cards three by two, 188 × 176 reference pixels, from the top left.
            const int x0 = 56 + 210 * int(i % 3), y1 = 637 - 196 * int(i / 3);
            EXPECT_GT(Count(shot, x0 + 30, y1 - 150, x0 + 158, y1 - 10, colour), 600) << i;
        }
    }

    ActionUIWindow* actions = Open<ActionUIWindow>("ActionUIWindow");
    ASSERT_NE(actions, nullptr);
    game.Seconds(1.0);
    const Engine::Image actionShot = Shot("action-window.png");
    EXPECT_GT(Count(actionShot, 190, 680, 530, 1180, blue), 800);
    // The last page, sign-in, is reached by swiping and shows its card.
    Swipe(*actions, -300.f);
    Swipe(*actions, -300.f);
    game.Seconds(1.0);
    ASSERT_EQ(actions->scrollRectCenter->curPage, 3);
    Shot("action-window-signin.png");
}

}  // namespace
