/*
 * Fills in the action-specific half of the collection screen: the base classes build pages and
 * cards and handle taps, draws and adverts, and call these overrides for what differs. Action
 * records come from the config tables, while ownership, the action in use and advert counts are
 * read from and written to the user data, so no copy is kept here. The open window is held in one
 * shared reference, set in `Awake` and cleared in `OnDestroy`, through which the cards reach it.
 * `Register` must run before the three components can be created by name with their fields bound.
 */
#include "game/ui/ActionUIWindow.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/ads/AdShowSceneType.h"
#include "game/configs/GameConfigs.h"
#include "game/data/UserDataManager.h"
#include "game/gaming/Role.h"
#include "game/ui/RewardUIData.h"

namespace Quorvel::Tobrivanto {

namespace {

// Function-local, so the reference exists from the first call on, whichever function makes it.
Engine::Ref<ActionUIWindow>& Current() {
    static Engine::Ref<ActionUIWindow> current;
    return current;
}

// Callers test the result for null, since an id can be absent from the table.
const Configs::RoleActionDataItem* ActionRecord(int32_t id) {
    return GameConfigs::instance().RoleActionData().Get(id);
}

}  // namespace

// --- card -------------------------------------------------------------------------------------

const Configs::RoleActionDataItem* ActionUIWindow_ActionPage_Action::data() const {
    return ActionRecord(id());
}

// Cards don't search their parents for the window. The result is null when none is open, which the
// base click handlers check.
CollectionWindow* ActionUIWindow_ActionPage_Action::Window() const {
    return ActionUIWindow::Instance();
}

// On false the three outputs are left untouched, so a caller that ignores the result must
// initialise them, as the base card does with 0, 0 and an empty string.
bool ActionUIWindow_ActionPage_Action::Record(int32_t& category, int32_t& parm,
                                              std::string& roleTex) const {
    const Configs::RoleActionDataItem* record = data();
    if (record == nullptr) {
        return false;
    }
    category = int32_t(record->category());
    parm = record->parm();
    // A record without a texture name yields an empty string, which leaves just the folder as the
    // portrait's path.
    roleTex = record->role_tex().value_or(std::string());
    return true;
}

bool ActionUIWindow_ActionPage_Action::Owned() const {
    return UserDataManager::instance().GetLocalHeroActionData(id()).IsUnlock(
        eHeroRecordKind::Action);
}

// A single id is stored for the action in use, so choosing another one clears this mark at the
// next refresh.
bool ActionUIWindow_ActionPage_Action::InUse() const {
    return UserDataManager::instance().mLocalHeroData.mUsedHeroActionId == id();
}

// The base card subtracts this from the record's `parm` to show how many adverts are still to be
// watched.
int32_t ActionUIWindow_ActionPage_Action::WatchAdsNum() const {
    return UserDataManager::instance().GetLocalHeroActionData(id()).watchAdsNum;
}

// --- page -------------------------------------------------------------------------------------

std::vector<ActionUIWindow_ActionPage_Action*> ActionUIWindow_ActionPage::actionList() const {
    std::vector<ActionUIWindow_ActionPage_Action*> actions;
    for (CollectionCard* card : Cards()) {
        // The unchecked cast holds because the page clones its cards from `m_Action`, which is of
        // this type.
        actions.push_back(static_cast<ActionUIWindow_ActionPage_Action*>(card));
    }
    return actions;
}

// Called by the base page when it is destroyed with a paid draw still pending. It writes straight
// to the user data because the window may already be gone.
void ActionUIWindow_ActionPage::GrantPending(int32_t id) {
    UserDataManager::instance().AddNewHeroAction(id);
}

// --- window -----------------------------------------------------------------------------------

ActionUIWindow* ActionUIWindow::Instance() {
    return Current().Get();
}

void ActionUIWindow::Awake() {
    Current() = this;
    // The base call fills `pageLinkTypeDict`, which `hasTab` reads below, so it has to come first.
    CollectionWindow::Awake();
    // Searches by value, as the map goes from page number to tab. A tab without actions gets no
    // page here and so has no entry.
    const auto hasTab = [this](HeroUITab tab) {
        return std::any_of(pageLinkTypeDict.begin(), pageLinkTypeDict.end(),
                           [tab](const auto& entry) { return entry.second == tab; });
    };
    if (Engine::Button* free = Button2.Get()) {
        free->gameObject()->SetActive(hasTab(HeroUITab::TabFree));
    }
    if (Engine::Button* sign = Button3.Get()) {
        sign->gameObject()->SetActive(hasTab(HeroUITab::TabSign));
    }
}

void ActionUIWindow::OnDestroy() {
    CollectionWindow::OnDestroy();
    // If another window has registered itself before this one is destroyed, the newer reference
    // must stay.
    if (Current().Get() == this) {
        Current() = nullptr;
    }
}

std::vector<ActionUIWindow_ActionPage*> ActionUIWindow::actionPageList() const {
    std::vector<ActionUIWindow_ActionPage*> pages;
    for (CollectionPage* page : Pages()) {
        // Relies on the pages being clones of `m_ActionPage`, the template handed out by
        // `PageTemplate`.
        pages.push_back(static_cast<ActionUIWindow_ActionPage*>(page));
    }
    return pages;
}

// Table order doesn't matter: the base sorts by id and drops ids of 0 or less and categories it
// doesn't know.
std::vector<CollectionWindow::Entry> ActionUIWindow::Records() const {
    std::vector<Entry> records;
    for (const Configs::RoleActionDataItem& action :
         GameConfigs::instance().RoleActionData().items()) {
        records.push_back({action.id(), int32_t(action.category())});
    }
    return records;
}

// With null the base builds no pages at all.
Engine::GameObject* ActionUIWindow::PageTemplate() const {
    return m_ActionPage ? m_ActionPage->gameObject() : nullptr;
}

int32_t ActionUIWindow::UsedId() const {
    return UserDataManager::instance().mLocalHeroData.mUsedHeroActionId;
}

void ActionUIWindow::Choose(int32_t id) {
    UserDataManager::instance().SetUsedHeroAction(id);
}

// The same write as `GrantPending`, so a draw cut short unlocks the same action as one that ran to
// its end.
void ActionUIWindow::Grant(int32_t id) {
    UserDataManager::instance().AddNewHeroAction(id);
}

// The result decides whether the base shows the reward popup after a watched advert.
bool ActionUIWindow::CountAdvert(int32_t id) {
    return UserDataManager::instance().AddHeroActionWatchAdsNum(id);
}

// Travels through the base as a plain integer and is turned back into `eRewardType` in
// `ShowRewardPopup`.
int32_t ActionUIWindow::RewardType() const {
    return int32_t(eRewardType::Act);
}

int32_t ActionUIWindow::VideoPlacement() const {
    return int32_t(AdShowSceneType::GetHeroAction);
}

int32_t ActionUIWindow::FreeGoldPlacement() const {
    return int32_t(AdShowSceneType::FreeGold_action);
}

void ActionUIWindow::DisplayRole(int32_t actionId) {
    // Done before the lookups, so a failed one leaves an empty stage and not the previous model.
    ClearModel();
    // The model is that of the hero in use; `actionId` affects just the dance.
    const Configs::RoleDataItem* hero = GameConfigs::instance().RoleData().Get(
        UserDataManager::instance().mLocalHeroData.mUsedHeroId);
    if (hero == nullptr) {
        return;
    }
    Engine::GameObject* model = PlaceModel("character/" + hero->model().value_or(std::string()));
    if (model == nullptr) {
        return;
    }
    const Configs::RoleActionDataItem* action = ActionRecord(actionId);
    std::string dance = action != nullptr ? action->ani_name().value_or(std::string()) : "";
    // An action without a state of its own dances the standard dance, as on the track.
    if (dance.empty()) {
        dance = "dance";
    }
    // A model without a `Role` component is still shown, but doesn't dance.
    if (auto* role = model->GetComponent<Gaming::Role>()) {
        role->PlayDance(dance, -1.f);
    }
}

// --- registration -----------------------------------------------------------------------------

#define WINDOW_FIELD(name) .Field("m_" #name, &CollectionWindow::name)
// These members already carry the `m_` prefix, so the name is used as it stands, while the base
// members need it added.
#define OWN_FIELD(name) .Field(#name, &ActionUIWindow::name)
// For example, `CARD_FIELD(Role)` binds "m_Role" to `CollectionCard::Role`.
#define CARD_FIELD(name) .Field("m_" #name, &CollectionCard::name)

void ActionUIWindow_ActionPage_Action::Register() {
    Engine::ComponentRegistry::Instance().Register<ActionUIWindow_ActionPage_Action>(
        "ActionUIWindow_ActionPage_Action")
        // clang-format off
        CARD_FIELD(LockBg) CARD_FIELD(UnlockBg) CARD_FIELD(Role) CARD_FIELD(Lock)
        CARD_FIELD(LockLine) CARD_FIELD(LockIcon) CARD_FIELD(Video) CARD_FIELD(VideoNum)
        CARD_FIELD(Flash) CARD_FIELD(Used) CARD_FIELD(AlphaMask);
    // clang-format on
}

void ActionUIWindow_ActionPage::Register() {
    Engine::ComponentRegistry::Instance()
        .Register<ActionUIWindow_ActionPage>("ActionUIWindow_ActionPage")
        .Field("m_Content", &CollectionPage::m_Content)
        .Field("m_Action", &ActionUIWindow_ActionPage::m_Action);
}

// Registers the card and page types too, so one call covers the whole screen.
void ActionUIWindow::Register() {
    ActionUIWindow_ActionPage_Action::Register();
    ActionUIWindow_ActionPage::Register();
    Engine::ComponentRegistry::Instance().Register<ActionUIWindow>("ActionUIWindow")
        // clang-format off
        WINDOW_FIELD(Mask) WINDOW_FIELD(TopInfo) WINDOW_FIELD(Gold) WINDOW_FIELD(Diamond)
        WINDOW_FIELD(Energy) WINDOW_FIELD(Back) WINDOW_FIELD(BottomRoot)
        WINDOW_FIELD(Button1) WINDOW_FIELD(Button2) WINDOW_FIELD(Button3)
        WINDOW_FIELD(RandomUnlock) WINDOW_FIELD(UnlockPrice) WINDOW_FIELD(ButtonStart)
        WINDOW_FIELD(FreeGold) WINDOW_FIELD(FreeGoldNum) WINDOW_FIELD(ScrollView)
        WINDOW_FIELD(Content) WINDOW_FIELD(DotRoot) WINDOW_FIELD(Dot)
        WINDOW_FIELD(DotLight) WINDOW_FIELD(DotDark) WINDOW_FIELD(TabLight) WINDOW_FIELD(TabDark)
        WINDOW_FIELD(ButtonYellow) WINDOW_FIELD(ButtonGray) WINDOW_FIELD(ButtonBlue)
        WINDOW_FIELD(RoleRoot) WINDOW_FIELD(ClickMask)
        OWN_FIELD(m_ActionPage) OWN_FIELD(m_RoleName) OWN_FIELD(m_RoleQuality)
        OWN_FIELD(m_RoleDesc) OWN_FIELD(m_AttackSpeedBar) OWN_FIELD(m_AttackSpeed)
        OWN_FIELD(m_DistanceBar) OWN_FIELD(m_Distance) OWN_FIELD(m_AttackBar)
        OWN_FIELD(m_Attack) OWN_FIELD(m_MovingSpeedBar) OWN_FIELD(m_MovingSpeed);
    // clang-format on
}

#undef WINDOW_FIELD
#undef OWN_FIELD
#undef CARD_FIELD

}  // namespace Quorvel::Tobrivanto
