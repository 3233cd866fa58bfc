/*
 * Fills in the hero side of the shared collection window: the base class asks the overrides here
 * for records, ownership, the hero in use, advert counts and placements, and they answer from the
 * role table and the player's data. Cards find their window through one static reference, which
 * Awake sets and OnDestroy clears. Showing a hero runs from DisplayRole, which swaps the model, to
 * SetRoleInfo, which fills the texts and hands four shares to SetProgress. Each share then becomes
 * a routine that slides its bar to the new width, with at most one tracked routine per bar.
 */
#include "game/ui/HeroUIWindow.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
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

// Holds the window that Instance() returns. Being a function-local static, it is created on first
// use and does not depend on the initialisation order of other files.
Engine::Ref<HeroUIWindow>& Current() {
    static Engine::Ref<HeroUIWindow> current;
    return current;
}

const Configs::RoleDataItem* HeroRecord(int32_t id) {
    // Callers have to check for null, which they take to mean that the table has no such hero.
    return GameConfigs::instance().RoleData().Get(id);
}

bool HeroOwned(int32_t id) {
    return UserDataManager::instance().GetLocalHeroData(id).IsUnlock(eHeroRecordKind::Hero);
}

void SetText(const Engine::Ref<Engine::Text>& text, std::string value) {
    if (Engine::Text* t = text.Get()) {
        t->SetText(std::move(value));
    }
}

}  // namespace

// --- card -------------------------------------------------------------------------------------

const Configs::RoleDataItem* HeroUIWindow_HeroPage_Hero::data() const {
    return HeroRecord(id());
}

CollectionWindow* HeroUIWindow_HeroPage_Hero::Window() const {
    return HeroUIWindow::Instance();
}

bool HeroUIWindow_HeroPage_Hero::Record(int32_t& category, int32_t& parm,
                                        std::string& roleTex) const {
    // On false the three outputs keep whatever the caller had in them, so they must not be read. A
    // record without a texture name still succeeds, with an empty string.
    const Configs::RoleDataItem* record = data();
    if (record == nullptr) {
        return false;
    }
    category = int32_t(record->category());
    parm = record->parm();
    roleTex = record->role_tex().value_or(std::string());
    return true;
}

bool HeroUIWindow_HeroPage_Hero::Owned() const {
    return HeroOwned(id());
}

bool HeroUIWindow_HeroPage_Hero::InUse() const {
    return UserDataManager::instance().mLocalHeroData.mUsedHeroId == id();
}

int32_t HeroUIWindow_HeroPage_Hero::WatchAdsNum() const {
    return UserDataManager::instance().GetLocalHeroData(id()).watchAdsNum;
}

// --- page -------------------------------------------------------------------------------------

std::vector<HeroUIWindow_HeroPage_Hero*> HeroUIWindow_HeroPage::heroList() const {
    std::vector<HeroUIWindow_HeroPage_Hero*> heroes;
    for (CollectionCard* card : Cards()) {
        // The cast is unchecked, so each card of this page has to be a HeroUIWindow_HeroPage_Hero;
        // a template of another card type would make it undefined behaviour.
        heroes.push_back(static_cast<HeroUIWindow_HeroPage_Hero*>(card));
    }
    return heroes;
}

void HeroUIWindow_HeroPage::GrantPending(int32_t id) {
    UserDataManager::instance().AddNewHero(id);
}

// --- window -----------------------------------------------------------------------------------

HeroUIWindow* HeroUIWindow::Instance() {
    return Current().Get();
}

void HeroUIWindow::Awake() {
    // Set before the base set-up, so that whatever runs in it already finds this window through
    // Instance().
    Current() = this;
    CollectionWindow::Awake();
}

void HeroUIWindow::OnDestroy() {
    CollectionWindow::OnDestroy();
    // Another hero window may have taken the slot in its own Awake before this one is destroyed.
    // Clearing without the check would leave that newer window's cards without a window.
    if (Current().Get() == this) {
        Current() = nullptr;
    }
}

std::vector<HeroUIWindow_HeroPage*> HeroUIWindow::heroPageList() const {
    std::vector<HeroUIWindow_HeroPage*> pages;
    for (CollectionPage* page : Pages()) {
        // Unchecked as in heroList: the pages must have been made from a hero page template.
        pages.push_back(static_cast<HeroUIWindow_HeroPage*>(page));
    }
    return pages;
}

std::vector<CollectionWindow::Entry> HeroUIWindow::Records() const {
    std::vector<Entry> records;
    for (const Configs::RoleDataItem& role : GameConfigs::instance().RoleData().items()) {
        records.push_back({role.id(), int32_t(role.category())});
    }
    return records;
}

Engine::GameObject* HeroUIWindow::PageTemplate() const {
    return HeroPage ? HeroPage->gameObject() : nullptr;
}

int32_t HeroUIWindow::UsedId() const {
    return UserDataManager::instance().mLocalHeroData.mUsedHeroId;
}

void HeroUIWindow::Choose(int32_t id) {
    UserDataManager::instance().SetUsedHero(id);
}

void HeroUIWindow::Grant(int32_t id) {
    UserDataManager::instance().AddNewHero(id);
}

bool HeroUIWindow::CountAdvert(int32_t id) {
    return UserDataManager::instance().AddHeroWatchAdsNum(id);
}

int32_t HeroUIWindow::RewardType() const {
    return int32_t(eRewardType::Role);
}

int32_t HeroUIWindow::VideoPlacement() const {
    return int32_t(AdShowSceneType::GetHero);
}

int32_t HeroUIWindow::FreeGoldPlacement() const {
    return int32_t(AdShowSceneType::FreeGold_hero);
}

// The old model goes first, so an unknown hero or a missing model leaves the stand empty instead
// of showing the previous hero. The texts and bars are filled before the model is placed and so do
// not depend on it.
void HeroUIWindow::DisplayRole(int32_t heroId) {
    ClearModel();
    SetRoleInfo(heroId);
    const Configs::RoleDataItem* role = HeroRecord(heroId);
    if (role == nullptr) {
        return;
    }
    Engine::GameObject* model = PlaceModel("character/" + role->model().value_or(std::string()));
    if (model == nullptr) {
        return;
    }
    // A model without a Role component is still shown, just without the dance.
    if (auto* hero = model->GetComponent<Gaming::Role>()) {
        hero->PlayDance(-1.f);
    }
    // A hero not yet owned is shown with the black material in place of its own. When that
    // material is not set, the model keeps its normal look.
    if (!HeroOwned(heroId) && mBlackRoleMat) {
        std::vector<Engine::MeshRenderer*> renderers;
        model->GetComponentsInChildren<Engine::MeshRenderer>(true, renderers);
        for (Engine::MeshRenderer* r : renderers) {
            // Every material slot gets the same material, so no part of the mesh keeps its own
            // look: a renderer with three slots gets three copies of the pointer, and one with
            // none still gets one.
            r->SetSharedMaterials(std::vector<std::shared_ptr<Engine::Material>>(
                std::max<size_t>(r->sharedMaterials().size(), 1), mBlackRoleMat));
        }
    }
}

void HeroUIWindow::SetRoleInfo(int32_t heroId) {
    const Configs::RoleDataItem* role = HeroRecord(heroId);
    // An unknown id changes nothing here, so the texts and bars of the hero shown before stay.
    if (role == nullptr) {
        return;
    }
    // The background behind the window is the Mask button's own image, tinted by the hero's rank.
    if (Engine::Button* mask = Mask.Get()) {
        if (auto* image = mask->GetComponent<Engine::RawImage>()) {
            image->SetColor(
                ParseHtmlColor("#" + UserDataManager::GetColorByHeroQuality(role->rank())));
        }
    }
    SetText(RoleName, role->name().value_or(std::string()));
    SetText(RoleQuality, role->rank().value_or(std::string()));
    SetText(RoleDesc, role->description().value_or(std::string()));
    SetText(AttackSpeed, fmt::format("{}", role->attack_rate()));
    SetText(Attack, fmt::format("{}", role->attack()));
    SetText(MovingSpeed, fmt::format("{}", role->speed()));
    SetText(Distance, fmt::format("{}", role->attack_distance()));
    // A maximum of zero or less gives 0 instead of a division by zero; the attack speed bar
    // inverts its share and so shows that case as full. For example, a rate of 0.5 with a maximum
    // of 2 gives a share of 0.25 and fills that bar to 0.75.
    const auto share = [](float value, float max) { return max > 0.f ? value / max : 0.f; };
    // A smaller time between shots fills more of the bar.
    SetProgress(AttackSpeedBar, 1.f - share(role->attack_rate(), role->attack_rate_max()));
    SetProgress(DistanceBar, share(role->attack_distance(), role->attack_distance_max()));
    SetProgress(AttackBar, share(float(role->attack()), float(role->attack_max())));
    SetProgress(MovingSpeedBar, share(role->speed(), role->speed_max()));
}

void HeroUIWindow::SetProgress(const Engine::Ref<Engine::UIImage>& bar, float value) {
    // A value above its maximum, such as 3 of 2, would give 1.5 and is held at a full bar; an
    // inverted share below 0 is held at empty.
    ProgressBarEffect(bar, std::clamp(value, 0.f, 1.f));
}

void HeroUIWindow::ProgressBarEffect(const Engine::Ref<Engine::UIImage>& bar, float value) {
    // The order here fixes which slot of mBarRoutines belongs to which bar, so each bar keeps its
    // slot between calls.
    const Engine::Ref<Engine::UIImage>* bars[4] = {&AttackSpeedBar, &DistanceBar, &AttackBar,
                                                   &MovingSpeedBar};
    for (size_t i = 0; i < 4; ++i) {
        if (bars[i]->Get() == bar.Get()) {
            // BarEffect adds its steps to the bar's current width, so two routines on one bar
            // would add up to a wrong end. Stopping the old one lets the new one start from the
            // width reached so far.
            StopRoutine(mBarRoutines[i]);
            mBarRoutines[i] = StartRoutine(BarEffect(bar, value));
            return;
        }
    }
    // A bar outside the four has no slot, so its routine is not kept and a later call cannot stop
    // it.
    StartRoutine(BarEffect(bar, value));
}

// The Ref is taken by value because the routine lives on over several frames, after the caller's
// reference may have ended.
Engine::Routine HeroUIWindow::BarEffect(Engine::Ref<Engine::UIImage> bar, float value) {
    // Looked up anew at each use, since the bar can be destroyed between two frames; null then
    // ends the routine.
    const auto rect = [&bar]() -> Engine::RectTransform* {
        return bar ? dynamic_cast<Engine::RectTransform*>(bar->transform()) : nullptr;
    };
    if (rect() == nullptr) {
        co_return;
    }
    // The signed way to go, negative when the bar shrinks. From a quarter of BAR_WIDTH to a value
    // of 0.75 it is half of BAR_WIDTH.
    const float d = BAR_WIDTH * value - rect()->sizeDelta().x;
    float elapsed = 0.f;
    // The first step is taken at once; the steps add up to the whole way in 0.5 s.
    while (elapsed < BAR_SECONDS) {
        Engine::RectTransform* rt = rect();
        if (rt == nullptr) {
            co_return;
        }
        // The last step is cut to the time left, so a long frame cannot overshoot: with 0.4 s
        // elapsed of 0.5 s, a frame of 0.2 s counts as 0.1 s and moves the bar by a fifth of d.
        const float dt = std::min(Engine::Time::deltaTime(), BAR_SECONDS - elapsed);
        elapsed += dt;
        const Engine::Vector2 size = rt->sizeDelta();
        rt->SetSizeDelta({std::clamp(size.x + d * dt / BAR_SECONDS, 0.f, BAR_WIDTH), size.y});
        // Leaves before the wait, so the routine does not linger for one more frame once the bar
        // has arrived.
        if (elapsed >= BAR_SECONDS) {
            break;
        }
        co_await Engine::NextFrame();
    }
}

// --- registration -----------------------------------------------------------------------------

#define WINDOW_FIELD(name) .Field(#name, &CollectionWindow::name)
// The macros turn the member's name into the registered text, so renaming a member also changes
// the name it is bound by. They point into the base class because the shared fields are declared
// there.
#define CARD_FIELD(name) .Field(#name, &CollectionCard::name)

void HeroUIWindow_HeroPage_Hero::Register() {
    // The macro uses form one chained expression, so only the last one may end with a semicolon.
    Engine::ComponentRegistry::Instance().Register<HeroUIWindow_HeroPage_Hero>(
        "HeroUIWindow_HeroPage_Hero")
        // clang-format off
        CARD_FIELD(LockBg) CARD_FIELD(UnlockBg) CARD_FIELD(Role) CARD_FIELD(Lock)
        CARD_FIELD(LockLine) CARD_FIELD(LockIcon) CARD_FIELD(Video) CARD_FIELD(VideoNum)
        CARD_FIELD(Flash) CARD_FIELD(Used) CARD_FIELD(AlphaMask);
    // clang-format on
}

// The content root comes from the shared page class, while the card template is the hero page's
// own field.
void HeroUIWindow_HeroPage::Register() {
    Engine::ComponentRegistry::Instance()
        .Register<HeroUIWindow_HeroPage>("HeroUIWindow_HeroPage")
        .Field("m_Content", &CollectionPage::m_Content)
        .Field("m_Hero", &HeroUIWindow_HeroPage::m_Hero);
}

// Covers the card and page types as well, so callers need only this one call. A field added to the
// window has to be listed here too to be bound by name.
void HeroUIWindow::Register() {
    HeroUIWindow_HeroPage_Hero::Register();
    HeroUIWindow_HeroPage::Register();
    Engine::ComponentRegistry::Instance()
        .Register<HeroUIWindow>("HeroUIWindow")
        // clang-format off
        WINDOW_FIELD(Mask) WINDOW_FIELD(TopInfo) WINDOW_FIELD(Gold) WINDOW_FIELD(Diamond)
        WINDOW_FIELD(Energy) WINDOW_FIELD(Back) WINDOW_FIELD(BottomRoot)
        WINDOW_FIELD(Button1) WINDOW_FIELD(Button2) WINDOW_FIELD(Button3)
        WINDOW_FIELD(Button1Text) WINDOW_FIELD(Button2Text) WINDOW_FIELD(Button3Text)
        WINDOW_FIELD(RandomUnlock) WINDOW_FIELD(UnlockPrice) WINDOW_FIELD(ButtonStart)
        WINDOW_FIELD(FreeGold) WINDOW_FIELD(FreeGoldNum) WINDOW_FIELD(ScrollView)
        WINDOW_FIELD(Content) WINDOW_FIELD(DotRoot) WINDOW_FIELD(Dot)
        WINDOW_FIELD(DotLight) WINDOW_FIELD(DotDark) WINDOW_FIELD(TabLight) WINDOW_FIELD(TabDark)
        WINDOW_FIELD(ButtonYellow) WINDOW_FIELD(ButtonGray) WINDOW_FIELD(ButtonBlue)
        WINDOW_FIELD(RoleRoot) WINDOW_FIELD(ClickMask)
        // clang-format on
        .Field("HeroPage", &HeroUIWindow::HeroPage)
        .Field("RoleName", &HeroUIWindow::RoleName)
        .Field("RoleQuality", &HeroUIWindow::RoleQuality)
        .Field("RoleDesc", &HeroUIWindow::RoleDesc)
        .Field("AttackSpeedBar", &HeroUIWindow::AttackSpeedBar)
        .Field("DistanceBar", &HeroUIWindow::DistanceBar)
        .Field("AttackBar", &HeroUIWindow::AttackBar)
        .Field("MovingSpeedBar", &HeroUIWindow::MovingSpeedBar)
        .Field("AttackSpeed", &HeroUIWindow::AttackSpeed)
        .Field("Distance", &HeroUIWindow::Distance)
        .Field("Attack", &HeroUIWindow::Attack)
        .Field("MovingSpeed", &HeroUIWindow::MovingSpeed);
}

#undef WINDOW_FIELD
#undef CARD_FIELD

}  // namespace Quorvel::Tobrivanto
