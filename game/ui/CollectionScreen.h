#pragma once

// What the hero window and the action window share: swiped pages of six cards in three tabs
// (random unlock with gold, adverts, daily sign-in), the random unlock, the per-card video,
// the free gold and the top bar. The two windows differ in their table, their user-data
// records and their model view.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class ScrollRectCenter;

namespace Engine {
class Button;
class Material;
class RawImage;
class RectTransform;
class Text;
class UIImage;
}  // namespace Engine

namespace Quorvel::Tobrivanto {

class CollectionWindow;
class CollectionPage;

/// The tabs of a collection window; the numbers are the tabs' own.
enum class HeroUITab : int32_t { TabGold = 1, TabFree = 2, TabSign = 3 };

/// A record's `category` as both tables number it.
enum class CollectionCategory : int32_t {
    Default = 0,
    Free = 1,
    RandomUnlock = 2,
    DailySignin = 3
};

/// The tab a record of `category` is shown under: free ones under `TabFree`, sign-in ones
/// under `TabSign`, all others under `TabGold`.
HeroUITab TabOfCategory(int32_t category);

/// One card of a page: a hero's or an action's portrait, its lock, its advert count and the
/// in-use marker. Cloned from its page's hidden card template; its window outlives it.
class CollectionCard : public Engine::Behaviour {
public:
    Engine::Ref<Engine::UIImage> LockBg;
    Engine::Ref<Engine::UIImage> UnlockBg;
    Engine::Ref<Engine::RawImage> Role;
    Engine::Ref<Engine::GameObject> Lock;
    Engine::Ref<Engine::UIImage> LockLine;
    Engine::Ref<Engine::UIImage> LockIcon;
    Engine::Ref<Engine::Button> Video;
    Engine::Ref<Engine::Text> VideoNum;
    Engine::Ref<Engine::UIImage> Flash;
    Engine::Ref<Engine::GameObject> Used;
    Engine::Ref<Engine::UIImage> AlphaMask;

    /// Page number (from 1) of the card's page.
    int32_t pageIndex = 0;

    /// The record's id (hero or action).
    int32_t id() const { return mId; }
    void SetData(int32_t pageIndex, int32_t id);
    void UpdateUI();
    /// The record's `parm` when it is bought by random unlock, else 0 (gold).
    int32_t GetGoldPrice() const;
    bool IsUnlock() const;
    void SetIsUse();
    void SetUnlockBg();
    /// Starts the flash (`PlayAlpha`), stopping one still running.
    void PlayAlphaEffect();
    void PlayAlpha();
    void ItemClick();
    void VideoBtnClick();

    /// The window that owns this card's page, or null.
    virtual CollectionWindow* Window() const = 0;

protected:
    void Start() override;
    void OnDestroy() override;

    /// The record's category and `parm`; false when the table has no such record.
    virtual bool Record(int32_t& category, int32_t& parm, std::string& roleTex) const = 0;
    /// The folder of the portraits ("Tex/Role/").
    virtual const char* TextureFolder() const = 0;
    virtual bool Owned() const = 0;
    virtual bool InUse() const = 0;
    virtual int32_t WatchAdsNum() const = 0;

private:
    Engine::Routine Alpha();
    void SetMaskAlpha(float alpha);

    int32_t mId = 0;
    Engine::RoutineHandle mAlphaRoutine;
    bool mListening = false;
};

/// One page of up to six cards, laid out three by two in `m_Content`.
class CollectionPage : public Engine::Behaviour {
public:
    static constexpr int32_t CARDS_PER_PAGE = 6;
    /// Flashes of a random unlock, and the time between them (seconds of game time).
    static constexpr int32_t RANDOM_FLASHES = 5;
    static constexpr float RANDOM_FLASH_INTERVAL = 0.3f;

    Engine::Ref<Engine::RectTransform> m_Content;
    /// The tab the page belongs to.
    HeroUITab tabIndex = HeroUITab::TabGold;
    /// Page number, from 1.
    int32_t pageIndex = 0;

    /// Clones one card per id from the card template, in order.
    void Init(HeroUITab tabIndex, int32_t pageIndex, const std::vector<int32_t>& ids);
    void RefreshUI();
    /// The first positive card price in card order, else 0.
    int32_t GetPrice() const;
    /// A gold page with at least one card not owned.
    bool IsCanRandom() const;
    void PlayRandomEffect();
    /// Flashes cards drawn from `list` and unlocks the last one drawn; stops an effect still
    /// running on the page.
    void PlayEffect(std::vector<CollectionCard*> list);
    /// True from `PlayEffect` until its card is unlocked.
    bool playingEffect() const { return mPendingUnlock != 0; }

    /// The cards in order.
    std::vector<CollectionCard*> Cards() const;

protected:
    void OnDestroy() override;
    virtual CollectionCard* CardTemplate() const = 0;
    /// Grants `id` in the player's data without the window (it may be gone).
    virtual void GrantPending(int32_t id) = 0;

private:
    Engine::Routine Effect(std::vector<Engine::Ref<CollectionCard>> drawn);

    std::vector<Engine::Ref<CollectionCard>> mCards;
    Engine::RoutineHandle mEffect;
    /// The id that the running effect unlocks; 0 when none runs.
    int32_t mPendingUnlock = 0;
};

/// The part of the hero and action windows that is the same in both. Its elements are set on
/// the window's template. Lives under the UI manager's window root until another window
/// replaces it.
class CollectionWindow : public Engine::Behaviour {
public:
    /// Free-gold adverts a day, shared by both windows.
    static constexpr int32_t MAX_AD_COIN_TIMES = 10;
    static constexpr int32_t FREE_GOLD_AMOUNT = 300;
    static constexpr const char* GOLD_INADEQUATE = "Gold inadequate !";
    /// Scale of the shown model: a model one unit tall stands this many reference pixels.
    static constexpr float MODEL_SCALE = 180.f;

    Engine::Ref<Engine::Button> Mask;
    Engine::Ref<Engine::RectTransform> TopInfo;
    Engine::Ref<Engine::Text> Gold;
    Engine::Ref<Engine::Text> Diamond;
    Engine::Ref<Engine::Text> Energy;
    Engine::Ref<Engine::Button> Back;
    Engine::Ref<Engine::RectTransform> BottomRoot;
    Engine::Ref<Engine::Button> Button1;
    Engine::Ref<Engine::Button> Button2;
    Engine::Ref<Engine::Button> Button3;
    /// Tab captions (the hero window's; the action window has none).
    Engine::Ref<Engine::Text> Button1Text;
    Engine::Ref<Engine::Text> Button2Text;
    Engine::Ref<Engine::Text> Button3Text;
    Engine::Ref<Engine::Button> RandomUnlock;
    Engine::Ref<Engine::Text> UnlockPrice;
    Engine::Ref<Engine::Button> ButtonStart;
    Engine::Ref<Engine::Button> FreeGold;
    Engine::Ref<Engine::Text> FreeGoldNum;
    Engine::Ref<Engine::UIImage> ScrollView;
    Engine::Ref<Engine::RectTransform> Content;
    Engine::Ref<Engine::RectTransform> DotRoot;
    Engine::Ref<Engine::UIImage> Dot;
    Engine::Ref<Engine::UIImage> DotLight;
    Engine::Ref<Engine::UIImage> DotDark;
    Engine::Ref<Engine::Button> TabLight;
    Engine::Ref<Engine::Button> TabDark;
    Engine::Ref<Engine::Button> ButtonYellow;
    Engine::Ref<Engine::Button> ButtonGray;
    Engine::Ref<Engine::Button> ButtonBlue;
    Engine::Ref<Engine::RectTransform> RoleRoot;
    Engine::Ref<Engine::Button> ClickMask;

    // State.
    std::vector<Engine::Ref<Engine::UIImage>> dotList;
    Engine::Ref<ScrollRectCenter> scrollRectCenter;
    /// The ids of each page (page numbers from 1).
    std::map<int32_t, std::vector<int32_t>> pageData;
    std::map<int32_t, HeroUITab> pageLinkTypeDict;
    /// The page each tab jumps to: its first page, then the page of that tab last shown.
    std::map<HeroUITab, int32_t> typeLinkPageCache;
    std::shared_ptr<Engine::Material> mGrayMat;
    std::shared_ptr<Engine::Material> mBlackRoleMat;
    Engine::Ref<Engine::GameObject> mRoleModel;

    void InitData();
    void FillPageList(HeroUITab type, std::vector<int32_t> list);
    static HeroUITab GetTabTypeByCategoryType(int32_t category) { return TabOfCategory(category); }
    void CreateDot();
    void UpdateDotView();
    void RigsterEvent();
    void UnrigsterEvent();
    void UpdateTopInfo();
    void OnClose();
    void OnStartClick();
    void ChangeTabIndex(HeroUITab tabIndex, bool isChangePage);
    void ChangePage(HeroUITab tabIndex);
    void OnPageChange(int32_t pageNum);
    void UpdateUIView(int32_t pageNum);
    void OnClick1() { ChangeTabIndex(HeroUITab::TabGold, true); }
    void OnClick2() { ChangeTabIndex(HeroUITab::TabFree, true); }
    void OnClick3() { ChangeTabIndex(HeroUITab::TabSign, true); }
    void OnFreeGoldButtonClick();
    void OnFreeGoldResult(bool result);
    void CheckAdCoin();
    void OnRandomButtonClick();
    void ItemClick(int32_t pageIndex, CollectionCard& item);
    void ItemVideoClick(int32_t pageIndex, CollectionCard& item);
    void GetUnlockRole(CollectionPage& page, CollectionCard& item);
    void RfreshAllPage();
    virtual void DisplayRole(int32_t id) = 0;

    /// The pages in page order.
    std::vector<CollectionPage*> Pages() const;
    /// The page now shown, or null.
    CollectionPage* CurrentPage() const;
    int32_t CurrentPageNumber() const;

protected:
    struct Entry {
        int32_t id = 0;
        int32_t category = 0;
    };

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Every record of the window's table.
    virtual std::vector<Entry> Records() const = 0;
    /// A category without records still gets one (empty) page.
    virtual bool EmptyTabHasPage() const = 0;
    virtual Engine::GameObject* PageTemplate() const = 0;
    /// The record now in use.
    virtual int32_t UsedId() const = 0;
    /// Run at the end of the first frame's set-up (the hero window selects its gold tab).
    virtual void AfterStart() {}
    /// Choosing, granting and counting an advert towards a record in the player's data.
    virtual void Choose(int32_t id) = 0;
    virtual void Grant(int32_t id) = 0;
    /// True when the advert unlocked the record.
    virtual bool CountAdvert(int32_t id) = 0;
    virtual int32_t RewardType() const = 0;
    virtual int32_t VideoPlacement() const = 0;
    virtual int32_t FreeGoldPlacement() const = 0;

    /// Puts the model of `path` under `RoleRoot` on the UI layer (null when missing).
    Engine::GameObject* PlaceModel(const std::string& path);
    void ClearModel();

private:
    void ShowRewardPopup(int32_t type, int32_t id, int32_t amount);
    void LayOutPages();
    void TabLook(Engine::Button* tab, Engine::Text* caption, bool selected);
    void BindButton(const Engine::Ref<Engine::Button>& button, void (CollectionWindow::*handler)());

    std::vector<Engine::Ref<CollectionPage>> mPages;
};

/// The six-digit or eight-digit colour text ("rrggbb", "#rrggbbaa"), white when unreadable.
Engine::Color ParseHtmlColor(const std::string& text);

}  // namespace Quorvel::Tobrivanto
