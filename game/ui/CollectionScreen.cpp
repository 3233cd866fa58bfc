/*
 * Builds a paged collection screen: a window sorts records into three tabs, cuts each tab into
 * pages, and clones page and card templates to show them. The window's Awake fills the page tables
 * and its Start reads them, so the two have to run in that order. Cards hold no decisions of their
 * own; a tap goes up to the window, which calls the subclass hooks and then refreshes the cards on
 * its pages. A paid draw runs from the unlock button through the page's flash routine and back to
 * the window, with the page remembering the drawn id in the meantime. Page numbers start at 1,
 * while the lists of pages and dots start at 0.
 */
#include "game/ui/CollectionScreen.h"

#include <algorithm>
#include <cctype>

#include "Quorvel.UIManager/ScrollRectCenter.h"
#include "Quorvel.UIManager/UIManager.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/ads/AdManager.h"
#include "game/configs/GameConsts.h"
#include "game/configs/GameLayers.h"
#include "game/data/ItemManager.h"
#include "game/data/ShortNumbers.h"
#include "game/data/UserDataManager.h"
#include "game/settings/PlayerSettings.h"
#include "game/ui/RewardUIData.h"

namespace Quorvel::Tobrivanto {

namespace {

// An empty reference is skipped, so a layout may leave the element out. For a component it is the
// whole game object that is switched, which takes the children along with it.
template <class T>
void SetShown(const Engine::Ref<T>& element, bool shown) {
    if (T* e = element.Get()) {
        if constexpr (std::is_same_v<T, Engine::GameObject>) {
            e->SetActive(shown);
        } else {
            e->gameObject()->SetActive(shown);
        }
    }
}

void SetText(const Engine::Ref<Engine::Text>& text, std::string value) {
    if (Engine::Text* t = text.Get()) {
        t->SetText(std::move(value));
    }
}

// Folds "no manager" and "manager not initialised yet" into one null, so callers need a single
// check before they show a window, popup or toast.
Common::UIManager* ReadyManager() {
    Common::UIManager* manager = Common::UIManager::instance();
    return manager != nullptr && manager->inited() ? manager : nullptr;
}

void SetLayerRecursively(Engine::GameObject& go, int layer) {
    go.SetLayer(layer);
    Engine::Transform* t = go.transform();
    for (int i = 0; i < t->childCount(); ++i) {
        SetLayerRecursively(*t->GetChild(i)->gameObject(), layer);
    }
}

// Takes null so that the result of `Get()` can be passed straight in. A null result means either
// no button or no image beside it on the same object.
Engine::UIImage* ImageOf(const Engine::Button* button) {
    return button != nullptr ? button->GetComponent<Engine::UIImage>() : nullptr;
}

}  // namespace

// A category without a case of its own lands on the gold tab, whereas `InitData` leaves records of
// unknown categories out altogether.
HeroUITab TabOfCategory(int32_t category) {
    switch (CollectionCategory(category)) {
        case CollectionCategory::Free:
            return HeroUITab::TabFree;
        case CollectionCategory::DailySignin:
            return HeroUITab::TabSign;
        default:
            return HeroUITab::TabGold;
    }
}

// Reads six or eight hex digits, with or without a leading '#', alpha last; other input gives
// white. "#FF8000" becomes red 1, green 128/255 or about 0.502, blue 0, and alpha 1 because no
// fourth pair is given.
Engine::Color ParseHtmlColor(const std::string& text) {
    std::string hex = text;
    if (!hex.empty() && hex[0] == '#') {
        hex.erase(0, 1);
    }
    // Has to come before the conversion, since `std::stoi` throws when it finds no digits. The
    // lambda takes unsigned char because `std::isxdigit` is undefined for negative values.
    if ((hex.size() != 6 && hex.size() != 8) ||
        !std::all_of(hex.begin(), hex.end(), [](unsigned char c) { return std::isxdigit(c); })) {
        return Engine::Colors::white;
    }
    const auto channel = [&](size_t i) {
        return float(std::stoi(hex.substr(i * 2, 2), nullptr, 16)) / 255.f;
    };
    return {channel(0), channel(1), channel(2), hex.size() == 8 ? channel(3) : 1.f};
}

// --- card -------------------------------------------------------------------------------------

void CollectionCard::SetData(int32_t page, int32_t recordId) {
    // Both fields are set before the refresh, so the hooks it calls already see the new id.
    pageIndex = page;
    mId = recordId;
    UpdateUI();
}

void CollectionCard::UpdateUI() {
    int32_t category = 0, parm = 0;
    std::string roleTex;
    Record(category, parm, roleTex);
    if (Engine::RawImage* portrait = Role.Get()) {
        portrait->SetTexture(
            Engine::Resources::Load<Engine::Texture2D>(std::string(TextureFolder()) + roleTex));
    }
    SetIsUse();
    SetUnlockBg();
}

// The meaning of `parm` depends on the category: a gold price for random unlocks, a number of
// adverts for free cards. A random-unlock card with parm 300 therefore returns 300, and a free
// card with parm 3 returns 0.
int32_t CollectionCard::GetGoldPrice() const {
    int32_t category = 0, parm = 0;
    std::string roleTex;
    if (!Record(category, parm, roleTex)) {
        return 0;
    }
    return CollectionCategory(category) == CollectionCategory::RandomUnlock ? parm : 0;
}

bool CollectionCard::IsUnlock() const {
    return Owned();
}

void CollectionCard::SetIsUse() {
    SetShown(Used, InUse());
}

void CollectionCard::SetUnlockBg() {
    int32_t category = 0, parm = 0;
    std::string roleTex;
    Record(category, parm, roleTex);
    const bool owned = IsUnlock();
    // An owned free card no longer offers its video button, whatever its advert count says.
    const bool video = !owned && CollectionCategory(category) == CollectionCategory::Free;
    SetShown(Video, video);
    if (video) {
        // Shows the adverts still to watch: with parm 5 and 2 watched it reads 3. The clamp keeps
        // a count above parm from showing as negative.
        SetText(VideoNum, std::to_string(std::max(parm - WatchAdsNum(), 0)));
    }
    if (Engine::RawImage* portrait = Role.Get()) {
        // White leaves the texture's own colours; black turns a locked portrait into a silhouette.
        portrait->SetColor(owned ? Engine::Colors::white : Engine::Colors::black);
    }
    SetShown(UnlockBg, owned);
    SetShown(LockBg, !owned);
    SetShown(Lock, !owned);
}

void CollectionCard::PlayAlphaEffect() {
    PlayAlpha();
}

// The running flash is stopped first; otherwise two routines would write the mask's alpha in the
// same frames when a card is drawn twice in quick succession.
void CollectionCard::PlayAlpha() {
    StopRoutine(mAlphaRoutine);
    mAlphaRoutine = StartRoutine(Alpha());
}

// Copies the colour and changes its alpha alone, so the tint set in the layout is kept.
void CollectionCard::SetMaskAlpha(float alpha) {
    if (Engine::UIImage* mask = AlphaMask.Get()) {
        Engine::Color c = mask->color();
        c.a = alpha;
        mask->SetColor(c);
    }
}

Engine::Routine CollectionCard::Alpha() {
    // Set before the mask is shown, so it does not appear with the alpha left over from an earlier
    // flash.
    SetMaskAlpha(0.3f);
    SetShown(AlphaMask, true);
    // Up to 0.618 over 0.1 s, then down to 0 over 0.3 s, then hidden.
    const struct { float from, to, seconds; } legs[] = {{0.3f, 0.618f, 0.1f}, {0.618f, 0.f, 0.3f}};
    for (const auto& leg : legs) {
        float t = 0.f;
        while (t < leg.seconds) {
            co_await Engine::NextFrame();
            // Clamped to the leg's length, so each leg ends exactly on its `to` value however long
            // the frame was. Halfway through the first leg, at t = 0.05, the alpha is 0.3 + 0.318
            // * 0.5 = 0.459.
            t = std::min(t + Engine::Time::deltaTime(), leg.seconds);
            SetMaskAlpha(leg.from + (leg.to - leg.from) * (t / leg.seconds));
        }
    }
    SetShown(AlphaMask, false);
}

// Only passes the tap on. The card's look changes later, when the window refreshes its pages.
void CollectionCard::ItemClick() {
    if (CollectionWindow* window = Window()) {
        window->ItemClick(pageIndex, *this);
    }
}

void CollectionCard::VideoBtnClick() {
    if (CollectionWindow* window = Window()) {
        window->ItemVideoClick(pageIndex, *this);
    }
}

void CollectionCard::Start() {
    if (auto* own = GetComponent<Engine::Button>()) {
        own->onClick().Add({this, &CollectionCard::ItemClick});
    }
    if (Engine::Button* video = Video.Get()) {
        video->onClick().Add({this, &CollectionCard::VideoBtnClick});
    }
    mListening = true;
}

void CollectionCard::OnDestroy() {
    // A card destroyed before its Start ran has added no handlers, so there is nothing to remove.
    if (!mListening) {
        return;
    }
    if (auto* own = GetComponent<Engine::Button>()) {
        own->onClick().Remove({this, &CollectionCard::ItemClick});
    }
    if (Engine::Button* video = Video.Get()) {
        video->onClick().Remove({this, &CollectionCard::VideoBtnClick});
    }
}

// --- page -------------------------------------------------------------------------------------

void CollectionPage::Init(HeroUITab tab, int32_t page, const std::vector<int32_t>& ids) {
    // Clones the card template once for each id and places the copies in a grid. Without a
    // template the page keeps its tab and number but has no cards, which the other methods treat
    // as nothing to buy.
    tabIndex = tab;
    pageIndex = page;
    CollectionCard* card = CardTemplate();
    if (card == nullptr) {
        return;
    }
    // Switched off before cloning, so the copies are positioned before they are shown.
    card->gameObject()->SetActive(false);
    Engine::Transform* parent = m_Content ? m_Content.Get() : card->transform()->parent();
    auto* cell = dynamic_cast<Engine::RectTransform*>(parent);
    const Engine::Rect area = cell != nullptr ? cell->rect() : Engine::Rect{};
    for (size_t i = 0; i < ids.size(); ++i) {
        Engine::GameObject* copy = Engine::Instantiate(*card->gameObject(), parent);
        auto* placed = copy->GetComponent<CollectionCard>();
        // Three across, two down, each card centred in its cell.
        if (auto* rt = dynamic_cast<Engine::RectTransform*>(copy->transform())) {
            // The anchor is the top left corner and y grows upwards, hence the minus sign. In a
            // 600 by 400 area, i = 4 gives column 1 and row 1, so the card sits at (600 * 1.5 / 3,
            // -400 * 1.5 / 2) = (300, -300). The grid has room for six; a seventh card would fall
            // into row 2, below the area.
            const float col = float(i % 3), row = float(i / 3);
            rt->SetAnchorMin({0.f, 1.f});
            rt->SetAnchorMax({0.f, 1.f});
            rt->SetAnchoredPosition(
                {area.width * (col + 0.5f) / 3.f, -area.height * (row + 0.5f) / 2.f});
        }
        copy->SetActive(true);
        placed->SetData(page, ids[i]);
        mCards.emplace_back(placed);
    }
}

// Leaves out cards that have been destroyed, so a position in the result need not match the
// position in `mCards`.
std::vector<CollectionCard*> CollectionPage::Cards() const {
    std::vector<CollectionCard*> cards;
    for (const auto& card : mCards) {
        if (CollectionCard* c = card.Get()) {
            cards.push_back(c);
        }
    }
    return cards;
}

void CollectionPage::RefreshUI() {
    for (CollectionCard* card : Cards()) {
        card->UpdateUI();
    }
}

// One price stands for the whole page: the first positive one, owned cards included. Prices of 0,
// 300 and 500 give 300 whichever card is drawn, so cards that share a page should share a price.
int32_t CollectionPage::GetPrice() const {
    for (CollectionCard* card : Cards()) {
        if (const int32_t price = card->GetGoldPrice(); price > 0) {
            return price;
        }
    }
    return 0;
}

// Needs a gold page with at least one locked card. A page without cards gives false, as `any_of`
// does on an empty range.
bool CollectionPage::IsCanRandom() const {
    if (tabIndex != HeroUITab::TabGold) {
        return false;
    }
    const auto cards = Cards();
    return std::any_of(cards.begin(), cards.end(),
                       [](CollectionCard* c) { return !c->IsUnlock(); });
}

// The locked cards are gathered at the moment of the draw, so an owned card cannot come out of it.
void CollectionPage::PlayRandomEffect() {
    std::vector<CollectionCard*> locked;
    for (CollectionCard* card : Cards()) {
        if (!card->IsUnlock()) {
            locked.push_back(card);
        }
    }
    PlayEffect(std::move(locked));
}

void CollectionPage::PlayEffect(std::vector<CollectionCard*> list) {
    StopRoutine(mEffect);
    // Zero means that no draw is pending. This works because `InitData` drops ids of zero or
    // below, so no card on a page carries that id.
    mPendingUnlock = 0;
    if (list.empty()) {
        return;
    }
    // Every draw is made now, so the hero paid for is known from the start and still
    // reaches the player if the window goes away while the flashes play.
    std::vector<Engine::Ref<CollectionCard>> drawn;
    for (int32_t i = 0; i < RANDOM_FLASHES; ++i) {
        // Cards are drawn with replacement, so the same one may flash several times. The index
        // relies on `Range` leaving out its upper bound: with three locked cards it gives 0, 1 or
        // 2. The empty list was turned away above, since it has no valid index.
        drawn.emplace_back(list[size_t(Engine::Random::Range(0, int(list.size())))]);
    }
    // The last draw is the prize and the earlier ones are show. The id is noted before the routine
    // starts, so `OnDestroy` can grant it at any point of the effect.
    mPendingUnlock = drawn.back()->id();
    mEffect = StartRoutine(Effect(std::move(drawn)));
}

Engine::Routine CollectionPage::Effect(std::vector<Engine::Ref<CollectionCard>> drawn) {
    // With reduced motion only the card drawn last lights up, once.
    const size_t first = PlayerSettings::ReducedMotion() ? drawn.size() - 1 : 0;
    for (size_t i = first; i < drawn.size(); ++i) {
        // The wait stands between flashes, and one more follows the last. Three flashes would take
        // three intervals before the prize is handed over, and reduced motion takes one.
        if (i > first) {
            co_await Engine::WaitForSeconds(RANDOM_FLASH_INTERVAL);
        }
        if (CollectionCard* card = drawn[i].Get()) {
            card->PlayAlpha();
        }
    }
    co_await Engine::WaitForSeconds(RANDOM_FLASH_INTERVAL);
    // Cleared before `GetUnlockRole`, which does its own granting; a mark left standing would make
    // `OnDestroy` grant the same id a second time.
    mPendingUnlock = 0;
    CollectionCard* last = drawn.back().Get();
    CollectionWindow* window = last != nullptr ? last->Window() : nullptr;
    if (window != nullptr) {
        window->GetUnlockRole(*this, *last);
    }
}

void CollectionPage::OnDestroy() {
    // Torn down mid-effect (the game quit): the gold is spent, so the draw is granted.
    if (mPendingUnlock != 0) {
        // Uses the page's own hook instead of the window, which may already be gone during
        // teardown.
        GrantPending(mPendingUnlock);
        mPendingUnlock = 0;
    }
}

// --- window -----------------------------------------------------------------------------------

void CollectionWindow::Awake() {
    // A subclass that overrides Awake has to call this one, or Start finds no page data to build
    // from.
    mGrayMat = Engine::Resources::Load<Engine::Material>("Materials/UIGray");
    mBlackRoleMat = Engine::Resources::Load<Engine::Material>("Materials/BlackRole");
    InitData();
}

void CollectionWindow::InitData() {
    std::vector<Entry> records = Records();
    // Ids set the order of the cards; records with equal ids keep the order in which `Records`
    // returned them.
    std::stable_sort(records.begin(), records.end(),
                     [](const Entry& a, const Entry& b) { return a.id < b.id; });
    std::vector<int32_t> randomUnlock, free, sign;
    for (const Entry& e : records) {
        if (e.id <= 0) {
            continue;
        }
        switch (CollectionCategory(e.category)) {
            case CollectionCategory::RandomUnlock:
                randomUnlock.push_back(e.id);
                break;
            case CollectionCategory::Free:
                free.push_back(e.id);
                break;
            case CollectionCategory::DailySignin:
                sign.push_back(e.id);
                break;
            default:
                break;
        }
    }
    pageData.clear();
    pageLinkTypeDict.clear();
    typeLinkPageCache.clear();
    // The order of these three calls fixes the page order: gold pages first, then free, then
    // sign-in.
    FillPageList(HeroUITab::TabGold, std::move(randomUnlock));
    FillPageList(HeroUITab::TabFree, std::move(free));
    FillPageList(HeroUITab::TabSign, std::move(sign));
    for (const auto& [page, tab] : pageLinkTypeDict) {
        // `emplace` does not replace an entry, so a tab keeps the first of its pages met in this
        // walk. `OnPageChange` later overwrites it with the page last viewed.
        typeLinkPageCache.emplace(tab, page);
    }
}

// Adds the tab's ids after the pages already made. If two pages exist and a page holds six cards,
// eight ids put six on page 3 and two on page 4.
void CollectionWindow::FillPageList(HeroUITab type, std::vector<int32_t> list) {
    if (list.empty() && !EmptyTabHasPage()) {
        return;
    }
    int32_t page = int32_t(pageData.size()) + 1;
    // The bare index creates the entry, so an empty tab that is allowed a page still gets one.
    pageData[page];
    pageLinkTypeDict[page] = type;
    for (size_t i = 0; i < list.size(); ++i) {
        // Checked before adding, not after, so a list that exactly fills its pages leaves no empty
        // page behind it.
        if (pageData[page].size() == size_t(CollectionPage::CARDS_PER_PAGE)) {
            ++page;
            pageData[page];
            pageLinkTypeDict[page] = type;
        }
        pageData[page].push_back(list[i]);
    }
}

void CollectionWindow::Start() {
    // Builds the screen from the tables made in Awake. The search for the scroller includes
    // inactive children and the first one found is used; without one, the window stays on page 1.
    std::vector<ScrollRectCenter*> scrollers;
    gameObject()->GetComponentsInChildren<ScrollRectCenter>(true, scrollers);
    if (!scrollers.empty()) {
        scrollRectCenter = scrollers.front();
        scrollers.front()->OnValueChange = {this, &CollectionWindow::OnPageChange};
    }
    if (Engine::GameObject* templ = PageTemplate()) {
        templ->SetActive(false);
        Engine::Transform* parent = Content ? Content.Get() : templ->transform()->parent();
        for (const auto& [page, ids] : pageData) {
            Engine::GameObject* copy = Engine::Instantiate(*templ, parent);
            copy->SetActive(true);
            auto* p = copy->GetComponent<CollectionPage>();
            // Stored even when null, and in the order of the walk, because `CurrentPage` and
            // `UpdateUIView` find a page at its number minus one. Skipping an entry would shift
            // the pages after it.
            mPages.emplace_back(p);
            if (p != nullptr) {
                p->Init(pageLinkTypeDict[page], page, ids);
            }
        }
        LayOutPages();
    }
    // Runs after the pages exist, since the price and the unlock button are read from the page's
    // cards. `AfterStart` comes last, so a subclass finds pages, dots and handlers in place.
    UpdateUIView(CurrentPageNumber());
    CreateDot();
    RigsterEvent();
    UpdateTopInfo();
    DisplayRole(UsedId());
    CheckAdCoin();
    AfterStart();
}

void CollectionWindow::LayOutPages() {
    auto* view =
        Content ? dynamic_cast<Engine::RectTransform*>(Content->transform()->parent()) : nullptr;
    Engine::RectTransform* content = Content.Get();
    if (view == nullptr || content == nullptr) {
        return;
    }
    // Pages side by side, each as wide as the view; the content spans them all.
    const float width = view->rect().width;
    // With both x anchors at 0, the size delta's x is the real width; with y anchored from 0 to 1,
    // a delta of 0 means the view's full height.
    content->SetAnchorMin({0.f, 0.f});
    content->SetAnchorMax({0.f, 1.f});
    content->SetPivot({0.f, 0.5f});
    // For a view 720 wide and three pages, the content is 2160 wide and the pages start at 0, 720
    // and 1440. The minimum of one keeps the content as wide as the view when there are no pages.
    content->SetSizeDelta({width * float(std::max<size_t>(mPages.size(), 1)), 0.f});
    content->SetAnchoredPosition({0.f, 0.f});
    for (size_t i = 0; i < mPages.size(); ++i) {
        if (CollectionPage* page = mPages[i].Get()) {
            if (auto* rt = dynamic_cast<Engine::RectTransform*>(page->transform())) {
                rt->SetAnchorMin({0.f, 0.f});
                rt->SetAnchorMax({0.f, 1.f});
                rt->SetPivot({0.f, 0.5f});
                rt->SetSizeDelta({width, 0.f});
                rt->SetAnchoredPosition({width * float(i), 0.f});
            }
        }
    }
}

void CollectionWindow::OnDestroy() {
    UnrigsterEvent();
    if (ScrollRectCenter* scroller = scrollRectCenter.Get()) {
        // The handler is bound to this window, so it is emptied in case the scroller still reports
        // a page change later.
        scroller->OnValueChange = {};
    }
}

std::vector<CollectionPage*> CollectionWindow::Pages() const {
    std::vector<CollectionPage*> pages;
    for (const auto& p : mPages) {
        if (CollectionPage* page = p.Get()) {
            pages.push_back(page);
        }
    }
    return pages;
}

int32_t CollectionWindow::CurrentPageNumber() const {
    const ScrollRectCenter* scroller = scrollRectCenter.Get();
    return scroller != nullptr ? scroller->curPage : 1;
}

CollectionPage* CollectionWindow::CurrentPage() const {
    // Page 0 becomes -1 and wraps to a huge unsigned value, so the one upper-bound test also
    // rejects numbers below 1.
    const size_t index = size_t(CurrentPageNumber() - 1);
    return index < mPages.size() ? mPages[index].Get() : nullptr;
}

void CollectionWindow::CreateDot() {
    Engine::UIImage* templ = Dot.Get();
    if (templ == nullptr) {
        return;
    }
    templ->gameObject()->SetActive(false);
    Engine::Transform* parent = DotRoot ? DotRoot.Get() : templ->transform()->parent();
    dotList.clear();
    for (size_t i = 0; i < pageData.size(); ++i) {
        Engine::GameObject* copy = Engine::Instantiate(*templ->gameObject(), parent);
        copy->SetActive(true);
        dotList.emplace_back(copy->GetComponent<Engine::UIImage>());
    }
    UpdateDotView();
}

void CollectionWindow::UpdateDotView() {
    const int32_t current = CurrentPageNumber();
    for (size_t i = 0; i < dotList.size(); ++i) {
        Engine::UIImage* dot = dotList[i].Get();
        // The two sample images only lend their sprites. On page 2 the dot at index 1 gets the
        // light one.
        const Engine::UIImage* look = int32_t(i) + 1 == current ? DotLight.Get() : DotDark.Get();
        if (dot != nullptr && look != nullptr) {
            dot->SetSprite(look->sprite());
        }
    }
}

void CollectionWindow::BindButton(const Engine::Ref<Engine::Button>& button,
                                  void (CollectionWindow::*handler)()) {
    if (Engine::Button* b = button.Get()) {
        b->onClick().Add({this, handler});
    }
}

void CollectionWindow::RigsterEvent() {
    BindButton(Button1, &CollectionWindow::OnClick1);
    BindButton(Button2, &CollectionWindow::OnClick2);
    BindButton(Button3, &CollectionWindow::OnClick3);
    BindButton(Back, &CollectionWindow::OnClose);
    BindButton(ButtonStart, &CollectionWindow::OnStartClick);
    BindButton(RandomUnlock, &CollectionWindow::OnRandomButtonClick);
    BindButton(FreeGold, &CollectionWindow::OnFreeGoldButtonClick);
}

void CollectionWindow::UnrigsterEvent() {
    // Has to list the same buttons as `RigsterEvent`; a button added there belongs here too.
    // `Clear` drops all the button's listeners, including any that other code has added.
    for (const auto* button :
         {&Button1, &Button2, &Button3, &Back, &ButtonStart, &RandomUnlock, &FreeGold}) {
        if (Engine::Button* b = button->Get()) {
            b->onClick().Clear();
        }
    }
}

// Reads the balances only when called, so the steps here that spend or add gold call it
// afterwards.
void CollectionWindow::UpdateTopInfo() {
    const ItemManager& items = ItemManager::instance();
    SetText(Gold, ShortNumbers::ToShortNumber(items.GetItemAmount(GameConsts::CASH_GOLD_ID)));
    SetText(Diamond, ShortNumbers::ToShortNumber(items.GetItemAmount(GameConsts::CASH_DIAMOND_ID)));
    SetText(Energy, ShortNumbers::ToShortNumber(items.GetItemAmount(GameConsts::ITEM_HEART)));
}

void CollectionWindow::OnClose() {
    if (Common::UIManager* manager = ReadyManager()) {
        manager->ShowWindow("MainUIWindow");
    }
}

void CollectionWindow::OnStartClick() {
    OnClose();
}

void CollectionWindow::TabLook(Engine::Button* tab, Engine::Text* caption, bool selected) {
    // The sample button's image supplies both the tab's sprite and, through its tint, the
    // caption's colour. Without a sample the tab keeps the look it has.
    const Engine::UIImage* look = ImageOf(selected ? TabLight.Get() : TabDark.Get());
    if (look == nullptr) {
        return;
    }
    if (Engine::UIImage* image = ImageOf(tab)) {
        image->SetSprite(look->sprite());
    }
    if (caption != nullptr) {
        caption->SetColor(look->color());
    }
}

void CollectionWindow::ChangeTabIndex(HeroUITab tabIndex, bool isChangePage) {
    TabLook(Button1.Get(), Button1Text.Get(), tabIndex == HeroUITab::TabGold);
    TabLook(Button2.Get(), Button2Text.Get(), tabIndex == HeroUITab::TabFree);
    TabLook(Button3.Get(), Button3Text.Get(), tabIndex == HeroUITab::TabSign);
    // False when the call comes from `OnPageChange`: the scroller has already moved, and locking
    // it to a page again would feed back into the same handler.
    if (isChangePage) {
        ChangePage(tabIndex);
    }
}

void CollectionWindow::ChangePage(HeroUITab tabIndex) {
    const auto found = typeLinkPageCache.find(tabIndex);
    ScrollRectCenter* scroller = scrollRectCenter.Get();
    // A tab without pages has no entry, so the scroll position stays where it is.
    if (found != typeLinkPageCache.end() && scroller != nullptr) {
        scroller->LockToIndex(found->second);
    }
}

void CollectionWindow::OnPageChange(int32_t pageNum) {
    const auto found = pageLinkTypeDict.find(pageNum);
    if (found == pageLinkTypeDict.end()) {
        return;
    }
    const HeroUITab tab = found->second;
    // Remembers where the player left the tab: after viewing page 2 of a tab with pages 1 to 3, a
    // later jump to that tab returns to page 2.
    typeLinkPageCache[tab] = pageNum;
    UpdateDotView();
    UpdateUIView(pageNum);
    ChangeTabIndex(tab, false);
}

void CollectionWindow::UpdateUIView(int32_t pageNum) {
    const size_t index = size_t(pageNum - 1);
    CollectionPage* page = index < mPages.size() ? mPages[index].Get() : nullptr;
    bool enabled = false;
    if (page != nullptr && page->tabIndex == HeroUITab::TabGold) {
        SetText(UnlockPrice, std::to_string(page->GetPrice()));
        // Depends on locked cards, not on the player's gold. With too little gold the button stays
        // live, and the tap ends in the toast from `OnRandomButtonClick`.
        enabled = page->IsCanRandom();
    } else {
        SetText(UnlockPrice, "0");
    }
    if (Engine::Button* button = RandomUnlock.Get()) {
        button->SetInteractable(enabled);
        if (Engine::UIImage* image = ImageOf(button)) {
            image->SetMaterial(enabled ? nullptr : mGrayMat);
        }
    }
}

void CollectionWindow::CheckAdCoin() {
    const DailyLimit* today = UserDataManager::instance().GetLimitToday();
    if (Engine::Button* button = FreeGold.Get()) {
        // With no record for today the button is off, matching the test that
        // `OnFreeGoldButtonClick` makes again before it shows an advert.
        button->SetInteractable(today != nullptr && today->ad_coin < MAX_AD_COIN_TIMES);
    }
}

void CollectionWindow::OnFreeGoldButtonClick() {
    const DailyLimit* today = UserDataManager::instance().GetLimitToday();
    if (today == nullptr || today->ad_coin >= MAX_AD_COIN_TIMES) {
        return;
    }
    AdManager::instance().ShowVideoAdmob({this, &CollectionWindow::OnFreeGoldResult},
                                         AdShowSceneType(FreeGoldPlacement()), 0, 0, 0);
}

void CollectionWindow::OnFreeGoldResult(bool result) {
    if (!result) {
        return;
    }
    UserDataManager& user = UserDataManager::instance();
    if (DailyLimit* today = user.GetLimitToday()) {
        ++today->ad_coin;
        // The raised count is handed back before the gold is added, and `CheckAdCoin` below reads
        // it again to turn the button off once the limit is reached.
        user.SetLimitToday(today);
    }
    ItemManager::instance().AddItem(GameConsts::CASH_GOLD_ID, FREE_GOLD_AMOUNT);
    UpdateTopInfo();
    ShowRewardPopup(int32_t(eRewardType::Item), GameConsts::CASH_GOLD_ID, FREE_GOLD_AMOUNT);
    CheckAdCoin();
}

void CollectionWindow::OnRandomButtonClick() {
    CollectionPage* page = CurrentPage();
    if (page == nullptr || !page->IsCanRandom()) {
        return;
    }
    const int32_t price = page->GetPrice();
    ItemManager& items = ItemManager::instance();
    // The balance is tested first, so nothing is spent when it falls short: with a price of 300
    // and 250 gold only the toast appears. A price of 0 skips `UseItem`, so a refusal to spend
    // nothing cannot block the draw.
    if (items.GetItemAmount(GameConsts::CASH_GOLD_ID) < price ||
        (price > 0 && !items.UseItem(GameConsts::CASH_GOLD_ID, price))) {
        if (Common::UIManager* manager = ReadyManager()) {
            manager->ShowToast(GOLD_INADEQUATE, 1.f);
        }
        return;
    }
    UpdateTopInfo();
    // Shown once the gold is spent and hidden again in `GetUnlockRole`, so it covers the whole run
    // of flashes.
    SetShown(ClickMask, true);
    page->PlayRandomEffect();
}

// Ownership is not tested here, so `Choose` also receives the ids of locked cards and its override
// has to handle them. The choice comes before the refresh, so the in-use mark is drawn from the
// new state.
void CollectionWindow::ItemClick(int32_t, CollectionCard& item) {
    Choose(item.id());
    RfreshAllPage();
    DisplayRole(item.id());
}

void CollectionWindow::ItemVideoClick(int32_t, CollectionCard& item) {
    // The advert can outlast the window, so the callback holds a reference it can test. The id is
    // copied for the same reason: the card may be gone by then.
    Engine::Ref<CollectionWindow> self(this);
    const int32_t id = item.id();
    AdManager::instance().ShowVideoAdmob(
        [self, id](bool watched) {
            CollectionWindow* window = self.Get();
            if (window == nullptr) {
                return;
            }
            // `watched` is tested first, so an advert that was broken off is not counted. The
            // popup appears only when `CountAdvert` returns true.
            if (watched && window->CountAdvert(id)) {
                window->ShowRewardPopup(window->RewardType(), id, 0);
            }
            // Also reached without a reward, so the number of adverts left on the card is brought
            // up to date.
            window->RfreshAllPage();
        },
        AdShowSceneType(VideoPlacement()), 0, 0, 0);
}

void CollectionWindow::GetUnlockRole(CollectionPage&, CollectionCard& item) {
    const int32_t id = item.id();
    // Granted before it is chosen and shown, and the refresh follows both, so the card appears
    // owned and in use at once. The same refresh turns the unlock button off if this was the
    // page's last locked card.
    Grant(id);
    Choose(id);
    DisplayRole(id);
    RfreshAllPage();
    SetShown(ClickMask, false);
    ShowRewardPopup(RewardType(), id, 0);
}

// Covers all live pages, not just the visible one, because the card that loses the in-use mark may
// be on another page.
void CollectionWindow::RfreshAllPage() {
    for (CollectionPage* page : Pages()) {
        page->RefreshUI();
    }
    UpdateUIView(CurrentPageNumber());
}

void CollectionWindow::ShowRewardPopup(int32_t type, int32_t id, int32_t amount) {
    // Without a ready manager the popup is skipped; callers have already given the reward, so it
    // does not depend on the popup.
    if (Common::UIManager* manager = ReadyManager()) {
        RewardUIData data;
        data.type = eRewardType(type);
        data.id = id;
        data.amount = amount;
        manager->ShowPopup("RewardPopup", data);
    }
}

void CollectionWindow::ClearModel() {
    if (Engine::GameObject* model = mRoleModel.Get()) {
        Engine::Destroy(model);
    }
    mRoleModel = nullptr;
}

// Does not remove the model already standing there: call `ClearModel` first, or the old one stays
// in the scene with `mRoleModel` no longer pointing to it. When loading fails, `mRoleModel` is
// left as it was.
Engine::GameObject* CollectionWindow::PlaceModel(const std::string& path) {
    std::shared_ptr<Engine::Prefab> prefab = Engine::Resources::Load<Engine::Prefab>(path);
    if (!prefab) {
        Engine::Log::Error("Fail to load model at '{0}' !", path);
        return nullptr;
    }
    Engine::GameObject* go = Engine::Instantiate(*prefab, RoleRoot.Get());
    // Resets the pose under `RoleRoot`, so an offset or rotation saved in the prefab has no effect
    // on where the model stands.
    go->transform()->SetLocalPositionAndRotation(Engine::Vectors::zero, Engine::kIdentityRotation);
    go->transform()->SetLocalScale(Engine::Vectors::one * MODEL_SCALE);
    // Applied to the whole subtree, because a model's meshes may sit on child objects with layers
    // of their own.
    SetLayerRecursively(*go, GameLayers::UI);
    mRoleModel = go;
    return go;
}

}  // namespace Quorvel::Tobrivanto
