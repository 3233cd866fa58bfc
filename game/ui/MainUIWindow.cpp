/*
 * Switches the main screen between the menu and a run, for normal gates and endless mode alike.
 * Start fills the gate slots, arms the GameController and subscribes to its events; onGameStart
 * then swaps the menu for the run bar, Update refreshes that bar, and onGameEnd arms the next run
 * and brings the menu back. mGameMode decides what is armed and shown, and a static copy of it
 * outlives the window. The run bar and the endless counter appear through routines whose handles
 * are kept, and slides through tweeners tracked in mTweens, so a newer change can cancel an older
 * one.
 */
#include "game/ui/MainUIWindow.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "Quorvel.Tween/TweenComponent.h"
#include "Quorvel.Tween/Tweener.h"
#include "Quorvel.Tween/UITweenerTypes.h"
#include "Quorvel.UIManager/UIManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/ads/AdManager.h"
#include "game/configs/GameConfigs.h"
#include "game/configs/GameConsts.h"
#include "game/configs/GateData.h"
#include "game/data/ItemManager.h"
#include "game/data/RedDotManager.h"
#include "game/data/ShortNumbers.h"
#include "game/data/UserDataManager.h"
#include "game/gaming/GameController.h"
#include "game/gaming/GamingPropertyBase.h"

namespace Quorvel::Tobrivanto {

using Common::UIManager;
using Gaming::GameController;
using GateIconType = Configs::GateDataItem::eGateIconType;

namespace {

// Length of the slides and fades, and also the wait in DelayedGameBar, so the run bar appears as
// the menu finishes leaving.
constexpr float kSlideSeconds = 0.3f;
// Distance between neighbouring slot centres as FlushGateList assumes it for the line's fill. The
// slots are not positioned in code, so this has to agree with the layout in the content.
constexpr float kGateSpacing = 120.f;
// Works out at 1.04, so the current gate is drawn 30 percent larger than its neighbours at 0.8.
constexpr float kCurrentGateScale = 0.8f * 1.3f;
constexpr float kGateScale = 0.8f;
const Engine::Color kModeOff{0.5f, 0.5f, 0.5f, 1.f};
// What a slot or an end of the bar shows where there is no gate.
const std::string kUnknownGate = "?";

// A function-local static is built on first use, so an armer can be set before any window exists.
// The reference lets callers assign it, test it for emptiness and call it.
MainUIWindow::EndlessArmer& Armer() {
    static MainUIWindow::EndlessArmer armer;
    return armer;
}

// The window is thrown away whenever another one replaces it; the player's pick is not.
eGameMode& PickedMode() {
    // Starts as Normal in each process; SelectMode writes it, and Awake reads it back into a new
    // window.
    static eGameMode mode = eGameMode::Normal;
    return mode;
}

// Elements are held either as a GameObject or as a component on one. The branch is chosen at
// compile time because only components are asked for their gameObject(). An unset or dead
// reference is skipped, so content may leave elements out.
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

// Reads the object's own active flag, not that of its parents, so an element under a hidden parent
// still counts as shown. A missing element counts as hidden, which Change2ModeEndless takes as
// "not locked".
template <class T>
bool IsShown(const Engine::Ref<T>& element) {
    if (T* e = element.Get()) {
        if constexpr (std::is_same_v<T, Engine::GameObject>) {
            return e->activeSelf();
        } else {
            return e->gameObject()->activeSelf();
        }
    }
    return false;
}

// A missing label is ignored, so callers need no check of their own before updating optional
// texts.
void SetText(const Engine::Ref<Engine::Text>& text, std::string value) {
    if (Engine::Text* t = text.Get()) {
        t->SetText(std::move(value));
    }
}

// Gives null both when there is no manager and when it has not been initialised yet, so callers
// need a single test before opening anything.
UIManager* ReadyManager() {
    UIManager* manager = UIManager::instance();
    return manager != nullptr && manager->inited() ? manager : nullptr;
}

// Opening a window closes this one first, and a popup that never loads stays on the stack:
// a screen whose template is not there is logged and nothing changes.
bool ScreenExists(const std::string& path) {
    if (Engine::Resources::Load<Engine::Prefab>(path)) {
        return true;
    }
    Engine::Log::Warning("MainUIWindow: there is no screen '{0}' to open", path);
    return false;
}

// The manager takes the bare name while the existence check needs the full resource path, so the
// folder prefix here must match the place the windows are stored.
void ShowWindowNamed(const char* name) {
    UIManager* manager = ReadyManager();
    if (manager != nullptr && ScreenExists(std::string("UI/Window/") + name)) {
        manager->ShowWindow(name);
    }
}

// Returns whether the popup was requested. On false, onClose is dropped without being called, so a
// caller that changed state beforehand would have to undo it itself; OnGamePause therefore checks
// first.
bool ShowPopupNamed(const char* name, std::function<void()> onClose = {}) {
    UIManager* manager = ReadyManager();
    if (manager == nullptr || !ScreenExists(std::string("UI/Popup/") + name)) {
        return false;
    }
    manager->ShowPopup(name, {}, std::move(onClose));
    return true;
}

// Returns a reference to one of its arguments, so both must outlive the result. Passing a
// temporary string as the fallback would leave it dangling; kUnknownGate is fine because it is
// static.
const std::string& Or(const std::optional<std::string>& text, const std::string& fallback) {
    return text ? *text : fallback;
}

}  // namespace

// Replaces the callback that prepares an endless run. An empty one disables endless mode: Awake
// falls back to normal and Change2ModeEndless refuses to switch.
void MainUIWindow::SetEndlessArmer(EndlessArmer armer) {
    Armer() = std::move(armer);
}

// The remembered pick, which can differ from a window's own mode: when Endless was picked but
// there is no armer, Awake leaves the window in normal mode without clearing the pick.
eGameMode MainUIWindow::SelectedMode() {
    return PickedMode();
}

// Affects windows created later; one that is already open keeps its mGameMode.
void MainUIWindow::ResetSelectedMode() {
    PickedMode() = eGameMode::Normal;
}

// Finish handlers of the tweeners capture this as a raw pointer, so none may still be running once
// the window is gone. OnDestroy does the same; a second call finds an empty map and does nothing.
MainUIWindow::~MainUIWindow() {
    StopAllTweens();
}

// --- lifecycle --------------------------------------------------------------------------------

void MainUIWindow::Awake() {
    // Back in the mode picked before another window replaced this one; without an endless
    // course the window could not arm it, so it stays normal.
    if (PickedMode() == eGameMode::Endless && Armer()) {
        // Only the window's own field is set. The controller is armed later in Start, which looks
        // at this field.
        mGameMode = eGameMode::Endless;
    }
    // These objects start hidden whatever the content says. GameStatusItemTemplate is only a
    // source for copies, and OnPropertyAddOnChanged activates each copy itself.
    SetShown(FullScreenButton, false);
    SetShown(ForegroundButton, false);
    SetShown(GameStatusItemTemplate, false);
    // The authored colour is kept because FlushEndlessTimes sets the text's alpha to 0 and
    // DelayedEndlessTimes needs the original to restore.
    if (Engine::Text* times = EndlessTimes.Get()) {
        mEndlessTimesColor = times->color();
    }
}

// Puts the menu view in place without animation. The alpha of GateLine is reset because the fade
// in ShowGameUI may have left it at 0, and an active but transparent line would stay invisible.
void MainUIWindow::OnEnable() {
    SetShown(GameTopInfo, false);
    SetShown(GameEnergyRoot, false);
    SetShown(GameStatuses, false);
    UpdateTopInfo();
    SetShown(EndlessInfo, mGameMode == eGameMode::Endless);
    SetShown(GateLine, mGameMode == eGameMode::Normal);
    if (Engine::CanvasGroup* line = GateLine.Get()) {
        line->SetAlpha(1.f);
    }
    FlushEndlessTimes();
}

// The order matters here. Home positions are stored before anything slides, slots are copied
// before FlushGateList fills them, and mController is set before mStarted, because Controller()
// relies on it from then on.
void MainUIWindow::Start() {
    mIconAtlas = Engine::Resources::Load<Engine::SpriteAtlas>("UI/Atlas/item_icons");
    if (!mIconAtlas) {
        Engine::Log::Error("Fail to load atlas '{0}' !", "UI/Atlas/item_icons");
    }
    // Each subscription made in this method has its matching Remove in OnDestroy; a new one needs
    // the same, or the event would call into a destroyed window.
    ItemManager::instance().onItemAmountChanged().Add(
        Engine::Delegate<void(int32_t, int64_t)>(this, &MainUIWindow::OnItemAmountChanged));

    // The resting place of the slides. ShowGameUI and ShowMainUI compute their targets from these
    // stored values and not from the current position, so interrupted slides do not add up to a
    // drift.
    if (Engine::RectTransform* top = TopInfo.Get()) {
        mTopPosition = top->anchoredPosition();
    }
    if (Engine::RectTransform* bottom = BottomRoot.Get()) {
        mBottomPosition = bottom->anchoredPosition();
    }

    BindButton(ButtonEnter.Get(), &MainUIWindow::OnEnterGame);
    BindButton(ButtonRank.Get(), &MainUIWindow::ShowRank);
    BindButton(ButtonRole.Get(), &MainUIWindow::ShowRole);
    BindButton(ButtonAction.Get(), &MainUIWindow::ShowAction);
    BindButton(ButtonQuest.Get(), &MainUIWindow::ShowQuest);
    BindButton(ButtonModeNormal.Get(), &MainUIWindow::Change2ModeNormal);
    BindButton(ButtonModeEndless.Get(), &MainUIWindow::Change2ModeEndless);
    BindButton(ButtonSettings1.Get(), &MainUIWindow::ShowSettings);
    BindButton(Endless1More.Get(), &MainUIWindow::OnEndlessOneMore);
    BindButton(ButtonGamePause.Get(), &MainUIWindow::OnGamePause);

    RedDotManager::RedDotQuestCountEvent().Add(
        Engine::Delegate<void()>(this, &MainUIWindow::OnEventRedDotQuest));
    // The event reports later changes only, so the dot is set once by hand for the count that
    // already exists.
    OnEventRedDotQuest();

    // Hides the template and makes one active copy per slot, under GateRoot if it is set and
    // otherwise beside the template. Without a template the slots stay empty and FlushGateList
    // skips them.
    if (GateItem* item = GateItemTemplate.Get()) {
        item->gameObject()->SetActive(false);
        Engine::Transform* root = GateRoot ? GateRoot.Get() : item->transform()->parent();
        for (auto& slot : mGateItems) {
            Engine::GameObject* copy = Engine::Instantiate(*item->gameObject(), root);
            copy->SetActive(true);
            slot = copy->GetComponent<GateItem>();
        }
    }

    mController = GameController::instance();
    GameController* controller = mController.Get();
    // A run may already be on (`tobrivanto --gate ID`, or a touch before this first frame):
    // re-arming would clear it under the running hero, so the window joins it instead.
    const bool runOn =
        controller != nullptr && controller->GameState() != GameController::eGameState::None;
    // Skipping this is also why the joined run keeps whatever gate it was started with.
    if (!runOn) {
        ArmNextRun();
    }
    FlushGateList();
    RefreshEndlessBest(EndlessBest1.Get());

    // Property(i) is dereferenced unchecked, so kPropertyCount must not exceed the ten cases that
    // Property handles.
    if (controller != nullptr) {
        for (size_t i = 0; i < kPropertyCount; ++i) {
            Property(i)->onAddOnChanged.Add(Engine::Delegate<void(GamingPropertyBase&)>(
                this, &MainUIWindow::OnPropertyAddOnChanged));
        }
        controller->onGameStart.Add(Engine::Delegate<void()>(this, &MainUIWindow::OnGameStart));
        controller->onObjectPick.Add(
            Engine::Delegate<void(int32_t, int32_t)>(this, &MainUIWindow::OnPickObject));
        controller->onGameEnd.Add(Engine::Delegate<void(bool)>(this, &MainUIWindow::OnGameEnd));
    } else {
        Engine::Log::Error("MainUIWindow: there is no game controller to arm");
    }

    // Half a pixel expressed as a share of the bar, used by Update to skip changes too small to
    // see. A bar 500 wide gives 0.5 / 500 = 0.001. With no width the threshold is 0, so any
    // difference is applied.
    if (Engine::Slider* progress = GameProgress.Get()) {
        const float width = progress->GetComponent<Engine::RectTransform>()->rect().width;
        mMinProgressDelta = width > 0.f ? 0.5f / width : 0.f;
    }
    // The same threshold, taken from the height because this bar fills vertically.
    if (Engine::Slider* energy = EnergySlider.Get()) {
        const float height = energy->GetComponent<Engine::RectTransform>()->rect().height;
        mMinEnergyDelta = height > 0.f ? 0.5f / height : 0.f;
    }

    SetShown(ManualGateId, false);
    UpdateModeBtnsState();
    // From here on Controller() answers from mController, which turns null if that controller
    // dies, instead of asking for the current instance.
    mStarted = true;

    // The joined run has already begun, so its bar is shown directly and not through OnGameStart,
    // which would also take one endless run off the day's count.
    if (runOn) {
        ShowGameUI();
        mUpdateGameStatus = true;
    }
}

// Undoes the subscriptions of Start. The controller is reached through the weak reference taken
// there: if it has gone, its events went with it, and if Start has not run, the reference is empty
// and the block is skipped.
void MainUIWindow::OnDestroy() {
    StopAllTweens();
    ItemManager::instance().onItemAmountChanged().Remove(
        Engine::Delegate<void(int32_t, int64_t)>(this, &MainUIWindow::OnItemAmountChanged));
    RedDotManager::RedDotQuestCountEvent().Remove(
        Engine::Delegate<void()>(this, &MainUIWindow::OnEventRedDotQuest));
    if (GameController* controller = mController.Get()) {
        for (size_t i = 0; i < kPropertyCount; ++i) {
            Property(i)->onAddOnChanged.Remove(Engine::Delegate<void(GamingPropertyBase&)>(
                this, &MainUIWindow::OnPropertyAddOnChanged));
        }
        controller->onGameStart.Remove(Engine::Delegate<void()>(this, &MainUIWindow::OnGameStart));
        controller->onObjectPick.Remove(
            Engine::Delegate<void(int32_t, int32_t)>(this, &MainUIWindow::OnPickObject));
        controller->onGameEnd.Remove(Engine::Delegate<void(bool)>(this, &MainUIWindow::OnGameEnd));
    }
}

// Does work only between the start and end of a run, as set by mUpdateGameStatus. Each value is
// compared with what is already displayed, so the interface is not touched in frames where nothing
// visible changes.
void MainUIWindow::Update() {
    if (!mUpdateGameStatus) {
        return;
    }
    GameController* controller = Controller();
    if (controller == nullptr) {
        return;
    }
    if (mGameMode == eGameMode::Normal) {
        Engine::Slider* slider = GameProgress.Get();
        const float length = controller->GateLength();
        const float p = length > 0.f ? controller->RunDistance() / length : 0.f;
        if (slider != nullptr && std::abs(p - slider->value()) > mMinProgressDelta) {
            slider->SetValue(p);
            // Moves the flag along the bar between its left and right edges. With the bar at x 0
            // and edges at -250 and 250, a progress of 0.25 gives -250 + 500 * 0.25 = -125. The
            // formula treats the flag's anchored x as counted from the same origin as the bar's.
            // Progress is clamped so that running past the gate's end does not carry the flag off
            // the bar.
            if (Engine::RectTransform* flag = GameProgressFlag.Get()) {
                const auto* rt = slider->GetComponent<Engine::RectTransform>();
                const Engine::Rect r = rt->rect();
                const float x0 = rt->anchoredPosition().x + r.xMin();
                const float x1 = rt->anchoredPosition().x + r.xMax();
                const float t = Engine::Clamp01(p);
                flag->SetAnchoredPosition({x0 + (x1 - x0) * t, flag->anchoredPosition().y});
            }
        }
    } else {
        // The text is rebuilt once per whole unit of distance. ShowGameUI resets mPrevRunDistance
        // to -1 so that a new run writes its 0 even if the last one also ended at 0.
        const int32_t distance = static_cast<int32_t>(std::floor(controller->RunDistance()));
        if (distance != mPrevRunDistance) {
            mPrevRunDistance = distance;
            SetText(EndlessDistance, fmt::format(fmt::runtime(ENDLESS_DISTANCE_FORMAT), distance));
        }
    }
    if (Engine::Slider* energy = EnergySlider.Get()) {
        const float max = controller->MaxEnergy();
        const float e = max > 0.f ? controller->CurrentEnergy() / max : 0.f;
        if (std::abs(e - energy->value()) > mMinEnergyDelta) {
            energy->SetValue(e);
        }
    }
    // Drains each listed icon as its effect runs out: 4 seconds left of 10 gives a fill of 0.4. A
    // duration of 0 shows an empty fill and avoids the division.
    for (size_t i = 0; i < mProperties.size(); ++i) {
        GameStatusItem* item = mPropertyItems[i].Get();
        const GamingPropertyBase* property = Property(mProperties[i]);
        if (item == nullptr || property == nullptr) {
            continue;
        }
        if (Engine::UIImage* fill = item->m_IconProgress.Get()) {
            const float d = property->duration();
            fill->SetFillAmount(d > 0.f ? Engine::Clamp01(property->timeleft() / d) : 0.f);
        }
    }
}

// --- buttons ----------------------------------------------------------------------------------

void MainUIWindow::BindButton(Engine::Button* button, void (MainUIWindow::*handler)()) {
    if (button != nullptr) {
        button->onClick().Add(Engine::Delegate<void()>(this, handler));
    }
}

void MainUIWindow::ShowRank() {
    ShowWindowNamed("LeaderboardUIWindow");
}

void MainUIWindow::ShowRole() {
    ShowWindowNamed("HeroUIWindow");
}

void MainUIWindow::ShowAction() {
    ShowWindowNamed("ActionUIWindow");
}

void MainUIWindow::ShowSettings() {
    ShowPopupNamed("SettingsPopup");
}

void MainUIWindow::ShowQuest() {
    ShowPopupNamed("QuestPopup");
}

// SelectMode has to come before ArmNextRun and the refreshes, as they all branch on mGameMode.
// FullScreenButton is hidden here because FlushEndlessTimes sets it only in endless mode and would
// otherwise leave it up.
void MainUIWindow::Change2ModeNormal() {
    if (mGameMode == eGameMode::Normal) {
        return;
    }
    SelectMode(eGameMode::Normal);
    ArmNextRun();
    FlushGateList();
    UpdateModeBtnsState();
    SetShown(FullScreenButton, false);
}

void MainUIWindow::Change2ModeEndless() {
    if (mGameMode == eGameMode::Endless) {
        return;
    }
    // The visible lock is itself the lock state, so UpdateModeBtnsState and OnGameEnd must keep it
    // in step with the saved gate progress.
    if (IsShown(EndlessLock)) {
        if (UIManager* manager = ReadyManager()) {
            manager->ShowToast(
                fmt::format(fmt::runtime(ENDLESS_LOCKED_TOAST), GameConsts::ENDLESS_UNLOCK_AT_GATE),
                1.5f);
        }
        return;
    }
    if (!Armer()) {
        // Without an endless course a tap would start the normal gate under the endless
        // bar and spend the day's allowance on it.
        Engine::Log::Warning(
            "MainUIWindow: this build has no endless course; the mode stays normal");
        return;
    }
    // FlushEndlessTimes comes last: it reads mGameMode to decide whether FullScreenButton shows.
    SelectMode(eGameMode::Endless);
    ArmNextRun();
    RefreshEndlessBest(EndlessBest1.Get());
    UpdateModeBtnsState();
    FlushEndlessTimes();
}

// The callback may run long after the tap, so it holds a weak reference and does nothing when the
// window has gone or the advert gave no reward.
void MainUIWindow::OnEndlessOneMore() {
    const Engine::Ref<MainUIWindow> self(this);
    AdManager::instance().ShowVideoAdmob(
        AdManager::AdCallback([self](bool rewarded) {
            MainUIWindow* window = self.Get();
            if (!rewarded || window == nullptr) {
                return;
            }
            UserDataManager& user = UserDataManager::instance();
            if (DailyLimit* limit = user.GetLimitToday()) {
                // A used-up counter is stored as -1, so adding 1 would give 0, which
                // FlushEndlessTimes reads as a day not yet started. The first extra run therefore
                // sets it to 1; from 2 it goes to 3.
                limit->endless_left = limit->endless_left < 0 ? 1 : limit->endless_left + 1;
                user.SetLimitToday(limit);
                window->FlushEndlessTimes();
            }
        }),
        AdShowSceneType::Endless_OneMore, 0, 0, 0);
}

void MainUIWindow::OnGamePause() {
    GameController* controller = Controller();
    if (controller == nullptr || !controller->IsPlaying()) {
        return;
    }
    // Stopped only once the popup is sure to open, so a missing one never freezes the run.
    if (ReadyManager() == nullptr || !ScreenExists("UI/Popup/GamePausePopup")) {
        return;
    }
    // The popup's close callback is what restores the time scale, so the run resumes however the
    // popup is closed. The slides of this window use unscaled time and are not held up by it.
    Engine::Time::SetTimeScale(0.f);
    ShowPopupNamed("GamePausePopup", [] { Engine::Time::SetTimeScale(1.f); });
}

// --- listeners --------------------------------------------------------------------------------

void MainUIWindow::OnGameStart() {
    // Endless runs are paid for when they start, not when they end, so quitting early does not
    // give one back.
    if (mGameMode == eGameMode::Endless) {
        UserDataManager& user = UserDataManager::instance();
        if (DailyLimit* limit = user.GetLimitToday()) {
            if (limit->endless_left <= 0) {
                Engine::Log::Error("No Endless Times !");
            }
            // Skips 0, the mark for an allowance not yet handed out: 3 becomes 2, but 1 becomes
            // -1. Storing 0 would make FlushEndlessTimes grant the free runs again.
            limit->endless_left = limit->endless_left - 1 > 0 ? limit->endless_left - 1 : -1;
            user.SetLimitToday(limit);
        }
    }
    ShowGameUI();
    mUpdateGameStatus = true;
}

void MainUIWindow::OnGameEnd(bool win) {
    (void)win;
    // The next run is armed while the menu is still returning, so a tap can start it at once.
    // ArmNextRun needs the controller's state to be back at None by the time this event arrives;
    // otherwise it only logs a warning.
    if (mGameMode == eGameMode::Endless) {
        RefreshEndlessBest(EndlessBest1.Get());
        ArmNextRun();
    } else {
        ArmNextRun();
        FlushGateList();
    }
    ShowMainUI();
    // For whole numbers this is the same test as the one in UpdateModeBtnsState: the lock stays
    // while the current gate equals the constant and goes at the next one.
    SetShown(EndlessLock, UserDataManager::instance().GetCurrentGateId() <
                              GameConsts::ENDLESS_UNLOCK_AT_GATE + 1);
    mUpdateGameStatus = false;
}

// Only gold has a counter in the run bar; other pickups are ignored here.
void MainUIWindow::OnPickObject(int32_t itemId, int32_t amount) {
    if (itemId == GameConsts::CASH_GOLD_ID) {
        FlushGamePickGold(amount);
    }
}

// Keeps one status item per active effect. A property with an icon is listed, one without is taken
// off. mProperties holds property indices and mPropertyItems the matching items at the same
// positions, so both must be changed together; Update walks them side by side.
void MainUIWindow::OnPropertyAddOnChanged(GamingPropertyBase& property) {
    size_t index = kPropertyCount;
    // The event passes the property itself, so its index is found by address.
    for (size_t i = 0; i < kPropertyCount; ++i) {
        if (Property(i) == &property) {
            index = i;
        }
    }
    if (index == kPropertyCount) {
        return;
    }
    const auto listed = std::find(mProperties.begin(), mProperties.end(), index);
    const std::optional<std::string>& icon = property.icon();
    if (!icon || icon->empty()) {
        if (listed != mProperties.end()) {
            const auto at = listed - mProperties.begin();
            // The reference is copied out before the erase, which would otherwise destroy the
            // element it is read from. Items are hidden and pooled for the next effect instead of
            // being destroyed.
            Engine::Ref<GameStatusItem> item = mPropertyItems[size_t(at)];
            mProperties.erase(listed);
            mPropertyItems.erase(mPropertyItems.begin() + at);
            if (GameStatusItem* i = item.Get()) {
                i->gameObject()->SetActive(false);
                mStatusItemPool.push_back(item);
            }
        }
        return;
    }
    // An effect renewed while it is listed keeps its item, icon and text; Update picks up the new
    // time by itself.
    if (listed != mProperties.end()) {
        return;
    }
    GameStatusItem* item = nullptr;
    // Pooled references can have died since they were stored, so dead ones are discarded until a
    // live one turns up or the pool is empty.
    while (item == nullptr && !mStatusItemPool.empty()) {
        item = mStatusItemPool.back().Get();
        mStatusItemPool.pop_back();
    }
    if (item == nullptr) {
        GameStatusItem* source = GameStatusItemTemplate.Get();
        if (source == nullptr) {
            return;
        }
        Engine::Transform* templateTransform = source->transform();
        Engine::GameObject* copy =
            Engine::Instantiate(*source->gameObject(), templateTransform->parent());
        // A new copy goes directly after the template and so ahead of earlier copies. A pooled
        // item keeps the place it had.
        copy->transform()->SetSiblingIndex(templateTransform->GetSiblingIndex() + 1);
        item = copy->GetComponent<GameStatusItem>();
        if (item == nullptr) {
            return;
        }
    }
    item->gameObject()->SetActive(true);
    // A missing sprite is logged but the item is still listed, so the effect's name and later
    // removal work as usual.
    const std::shared_ptr<Engine::Sprite> sprite =
        mIconAtlas ? mIconAtlas->GetSprite(*icon) : nullptr;
    if (!sprite) {
        Engine::Log::Error("Fail to get icon '{0}' !", *icon);
    }
    if (Engine::UIImage* image = item->m_Icon.Get()) {
        image->SetSprite(sprite);
    }
    if (Engine::UIImage* image = item->m_IconProgress.Get()) {
        image->SetSprite(sprite);
    }
    SetText(item->m_StatusName, property.text().value_or(""));
    // Both lists grow together, and only after each early return is passed, so a failed copy
    // leaves them the same length.
    mProperties.push_back(index);
    mPropertyItems.emplace_back(item);
}

// Any change refreshes all three currency texts; the id and amount are not needed because the
// totals are read afresh.
void MainUIWindow::OnItemAmountChanged(int32_t itemId, int64_t delta) {
    (void)itemId;
    (void)delta;
    UpdateTopInfo();
}

void MainUIWindow::OnEventRedDotQuest() {
    SetShown(RedDotQuest, RedDotManager::instance().GetAllQuestCount() > 0);
}

// --- the menu ---------------------------------------------------------------------------------

void MainUIWindow::UpdateTopInfo() {
    const ItemManager& items = ItemManager::instance();
    SetText(Gold, ShortNumbers::ToShortNumber(items.GetItemAmount(GameConsts::CASH_GOLD_ID)));
    SetText(Diamond, ShortNumbers::ToShortNumber(items.GetItemAmount(GameConsts::CASH_DIAMOND_ID)));
    SetText(Energy, ShortNumbers::ToShortNumber(items.GetItemAmount(GameConsts::ITEM_HEART)));
}

// Reads the stored counter as three cases: 0 means today's free runs have not been handed out yet,
// a positive number is what is left, and a negative one means used up. Only the last offers an
// extra run, and the label shows it as 0. Without a limit record, 0 is shown and nothing is
// offered.
void MainUIWindow::FlushEndlessTimes() {
    UserDataManager& user = UserDataManager::instance();
    DailyLimit* limit = user.GetLimitToday();
    int32_t left = 0;
    bool offerDue = false;
    if (limit != nullptr) {
        // Handing out the allowance is saved at once, so the next call sees a positive count and
        // does not grant it twice.
        if (limit->endless_left == 0) {
            limit->endless_left = DAILY_ENDLESS_FREE_TIMES;
            user.SetLimitToday(limit);
        }
        left = limit->endless_left;
        offerDue = left < 0;
    }
    // Alpha 0 hides the text but keeps the object active, so it is laid out with the new string
    // before DelayedEndlessTimes reveals it.
    if (Engine::Text* times = EndlessTimes.Get()) {
        Engine::Color hidden = mEndlessTimesColor;
        hidden.a = 0.f;
        times->SetColor(hidden);
        times->SetText(fmt::format(fmt::runtime(ENDLESS_TIMES_FORMAT), std::max(0, left)));
    }
    SetShown(Endless1More, false);
    ShowEndlessTimesLater(offerDue);
    if (mGameMode == eGameMode::Endless) {
        SetShown(FullScreenButton, left <= 0);
    }
}

// The running routine is stopped first because it carries the offer of an older count and could
// show the extra-run button after it is no longer due.
void MainUIWindow::ShowEndlessTimesLater(bool offerDue) {
    if (mEndlessTimesRoutine.valid()) {
        StopRoutine(mEndlessTimesRoutine);
    }
    mEndlessTimesRoutine = StartRoutine(DelayedEndlessTimes(offerDue));
}

Engine::Routine MainUIWindow::DelayedEndlessTimes(bool offerDue) {
    // The text is laid out while invisible, so the change does not flicker.
    co_await Engine::WaitForSeconds(0.01);
    if (Engine::Text* times = EndlessTimes.Get()) {
        times->SetColor(mEndlessTimesColor);
    }
    SetShown(Endless1More, offerDue);
    // The handle is cleared at the end so that ShowEndlessTimesLater does not try to stop a
    // routine that has finished.
    mEndlessTimesRoutine = {};
}

// Shows the page of five gates that holds the current one, and announces what reaching it
// unlocked. Slots are bound to table positions, not ids, and a position outside the table or with
// a negative id becomes a "?" slot.
void MainUIWindow::FlushGateList() {
    const int32_t id = UserDataManager::instance().GetCurrentGateId();
    const auto& gates = GameConfigs::instance().GateData().items();
    // Unlocks are announced only when the gate changes between two calls on the same window with a
    // positive earlier id; the first fill just records the id.
    if (id != mPrevGateId && mPrevGateId > 0) {
        for (const auto& gate : gates) {
            if (gate.id() == id && gate.unlock() && !gate.unlock()->empty()) {
                UnlockLater(*gate.unlock());
            }
        }
    }
    mPrevGateId = id;

    // Counts the negative-id rows ahead of the current gate, which must not shift the pages. The
    // search stops at the current gate, so rows after it are not counted.
    int32_t count = 0;
    int32_t index = -1;
    for (size_t i = 0; i < gates.size(); ++i) {
        if (gates[i].id() < 0) {
            ++count;
        }
        if (gates[i].id() == id) {
            index = static_cast<int32_t>(i);
            break;
        }
    }

    FillProgressEnds(id);

    // Five table positions from `start`; C++'s remainder takes the dividend's sign.
    const int32_t start = index - ((index - count) % 5);
    bool reached = false;
    // Slot of the current gate. The value -10 stays when no slot matches and puts the fill below
    // zero for any line narrower than 2880.
    int32_t b = -10;
    for (int32_t j = 0; j < 5; ++j) {
        GateItem* item = mGateItems[size_t(j)].Get();
        if (item == nullptr) {
            continue;
        }
        const int32_t pos = start + j;
        const Configs::GateDataItem* gate =
            pos >= 0 && size_t(pos) < gates.size() && gates[size_t(pos)].id() >= 0
                ? &gates[size_t(pos)]
                : nullptr;
        // Uses reached as it was before this slot, so the current gate still gets the finished
        // background and the new one begins with the slot after it.
        SetShown(item->m_GateBgFinished, !reached);
        SetShown(item->m_GateBgNew, reached);

        const bool later = gate != nullptr && gate->id() > id;
        // A slot without a gate reads like its neighbours: dark on the light background of
        // what lies ahead, light on the dark one of what was reached.
        const bool dark = gate != nullptr ? later : reached;
        if (Engine::Text* name = item->m_GateName.Get()) {
            name->SetText(gate ? Or(gate->name(), kUnknownGate) : kUnknownGate);
            name->SetColor(dark ? Engine::Colors::black : Engine::Colors::white);
        }
        const GateIconType type = gate ? gate->gate_icon_type() : GateIconType::Default;
        SetShown(item->m_GateCoin, type == GateIconType::Bonus);
        SetShown(item->m_GateNewScene, type == GateIconType::NewScene);
        SetShown(item->m_GateName, type == GateIconType::Default);

        // Tips are kept for gates still ahead. The later flag also guarantees that gate is not
        // null here.
        const bool tip = later && gate->gate_tip() && !gate->gate_tip()->empty();
        SetShown(item->m_GateTipRoot, tip);
        if (tip) {
            SetText(item->m_GateTipContent, *gate->gate_tip());
        }
        const bool current = gate != nullptr && gate->id() == id;
        const float scale = current ? kCurrentGateScale : kGateScale;
        item->transform()->SetLocalScale({scale, scale, 1.f});
        if (current && !reached) {
            reached = true;
            b = j;
        }
    }
    if (Engine::UIImage* line = GateLineProgress.Get()) {
        const float width = line->rectTransform()->rect().width;
        if (width > 0.f) {
            // Fills the line up to the current slot's centre, taking slot 2 as the middle of the
            // line. At a width of 600, slot 2 gives 300 / 600 = 0.5, slot 4 gives (240 + 300) /
            // 600 = 0.9 and slot 0 gives 0.1.
            line->SetFillAmount((float(b - 2) * kGateSpacing + width * 0.5f) / width);
        }
    }
}

// Labels the left end of the progress bar with the given gate and the right end with the next row
// of the table, whatever its id. An unknown id leaves both ends as they were; the last row gets
// "?" on the right.
void MainUIWindow::FillProgressEnds(int32_t gateId) {
    const auto& gates = GameConfigs::instance().GateData().items();
    size_t index = 0;
    while (index < gates.size() && gates[index].id() != gateId) {
        ++index;
    }
    if (index == gates.size()) {
        return;
    }
    // A gate is shown by exactly one of name, coin or scene picture when its type is one of these
    // three; no gate counts as Default and so shows the name text.
    auto fillEnd = [&](const Configs::GateDataItem* gate, const Engine::Ref<Engine::Text>& name,
                       const Engine::Ref<Engine::UIImage>& coin,
                       const Engine::Ref<Engine::UIImage>& newScene) {
        const GateIconType type = gate ? gate->gate_icon_type() : GateIconType::Default;
        SetText(name, gate ? Or(gate->name(), kUnknownGate) : kUnknownGate);
        SetShown(coin, type == GateIconType::Bonus);
        SetShown(newScene, type == GateIconType::NewScene);
        SetShown(name, type == GateIconType::Default);
    };
    fillEnd(&gates[index], GateNameFrom, GateFromCoin, GateFromNewScene);
    fillEnd(index + 1 < gates.size() ? &gates[index + 1] : nullptr, GateNameTo, GateToCoin,
            GateToNewScene);
}

// ForegroundButton is up from now until the popup has been requested. The path is taken by value
// and moved into the routine, which outlives this call and must not depend on the caller's string.
void MainUIWindow::UnlockLater(std::string path) {
    SetShown(ForegroundButton, true);
    StartRoutine(DelayedUnlock(std::move(path)));
}

Engine::Routine MainUIWindow::DelayedUnlock(std::string path) {
    // Real time, so the popup arrives after one second whatever the time scale is.
    co_await Engine::WaitForSecondsRealtime(1.0);
    if (UIManager* manager = ReadyManager()) {
        manager->ShowPopup("UnlockPopup", path);
    }
    // Done even when no manager was ready, so the foreground does not stay up after a popup that
    // could not be shown.
    SetShown(ForegroundButton, false);
}

void MainUIWindow::ApplyModeLook(Engine::Button* button, const Engine::UIImage* look,
                                 bool selected) {
    if (button == nullptr) {
        return;
    }
    // The button's look is its target graphic; its own rectangle stays the touch target.
    auto* image = dynamic_cast<Engine::UIImage*>(button->targetGraphic());
    if (image == nullptr) {
        image = button->GetComponent<Engine::UIImage>();
    }
    if (image == nullptr) {
        return;
    }
    // Each look is an image in the content that only lends its sprite. The size is set after the
    // sprite because it is derived from it. With no look, just the tint changes.
    if (look != nullptr) {
        image->SetSprite(look->sprite());
        image->SetNativeSize();
    }
    // The unselected mode is dimmed to half brightness at full opacity.
    image->SetColor(selected ? Engine::Colors::white : kModeOff);
}

// Of each pair of looks, the one ending in 1 is for the selected mode and 2 for the other. Besides
// the buttons this also swaps EndlessInfo and GateLine, and restores the line's alpha in case a
// fade left it transparent.
void MainUIWindow::UpdateModeBtnsState() {
    const bool normal = mGameMode == eGameMode::Normal;
    ApplyModeLook(ButtonModeNormal.Get(), normal ? ImgModeNormal1.Get() : ImgModeNormal2.Get(),
                  normal);
    ApplyModeLook(ButtonModeEndless.Get(), normal ? ImgModeEndless2.Get() : ImgModeEndless1.Get(),
                  !normal);
    SetShown(EndlessInfo, !normal);
    SetShown(GateLine, normal);
    if (normal) {
        if (Engine::CanvasGroup* line = GateLine.Get()) {
            line->SetAlpha(1.f);
        }
    }
    SetShown(EndlessLock,
             UserDataManager::instance().GetCurrentGateId() <= GameConsts::ENDLESS_UNLOCK_AT_GATE);
}

// --- the run ----------------------------------------------------------------------------------

void MainUIWindow::ArmNextRun() {
    GameController* controller = Controller();
    if (controller == nullptr) {
        return;
    }
    if (controller->GameState() != GameController::eGameState::None) {
        Engine::Log::Warning("MainUIWindow: a run is on; the next one is armed when it ends");
        return;
    }
    if (mGameMode == eGameMode::Endless) {
        if (Armer()) {
            Armer()();
        } else {
            Engine::Log::Warning("MainUIWindow: this build has no endless course to arm");
        }
        return;
    }
    controller->SetGate(UserDataManager::instance().GetCurrentGateId());
}

// Sets the window's mode and the remembered one together, so a window opened later starts in the
// same mode.
void MainUIWindow::SelectMode(eGameMode mode) {
    mGameMode = mode;
    PickedMode() = mode;
}

// Slides the menu out, up by 80 and down by 130 from the stored home positions, and hides the rest
// at once. The run bar follows from ShowGameBarLater when the slides are over.
void MainUIWindow::ShowGameUI() {
    AnchoredPositionTweenTo(TopInfo.Get(), mTopPosition + Engine::Vector2(0.f, 80.f), true);
    AnchoredPositionTweenTo(BottomRoot.Get(), mBottomPosition + Engine::Vector2(0.f, -130.f), true);
    CanvasGroupAlphaTo(GateLine.Get(), 0.f);
    SetShown(ManualGateId, false);
    SetShown(FullScreenButton, false);
    SetShown(GameStartTip, false);
    SetShown(BottomRightBtns, false);
    SetShown(EndlessInfo, false);
    mPrevRunDistance = -1;
    if (mGameMode == eGameMode::Normal) {
        const GameController* controller = Controller();
        // The gate being played may differ from the saved one, for instance when the window joined
        // a run already on, so the bar prefers the controller's gate.
        const Configs::GateDataItem* played = controller ? controller->CurrentGate() : nullptr;
        FillProgressEnds(played ? played->id() : UserDataManager::instance().GetCurrentGateId());
    }
    ShowGameBarLater();
}

// A pending routine is replaced, so two starts in quick succession show the bar once, counted from
// the later start.
void MainUIWindow::ShowGameBarLater() {
    if (mGameBarRoutine.valid()) {
        StopRoutine(mGameBarRoutine);
    }
    mGameBarRoutine = StartRoutine(DelayedGameBar());
}

Engine::Routine MainUIWindow::DelayedGameBar() {
    co_await Engine::WaitForSeconds(kSlideSeconds);
    // Cleared before the bar is shown, so the handle is valid only during the wait and ShowMainUI
    // stops the routine only when the bar is still to come.
    mGameBarRoutine = {};
    const bool normal = mGameMode == eGameMode::Normal;
    SetShown(GameTopInfo, true);
    SetShown(GameEnergyRoot, true);
    SetShown(GameStatuses, true);
    SetShown(GameProgressRoot, normal);
    SetShown(EndlessRoot, !normal);
    SetShown(GameGoldRoot, normal);
    if (!normal) {
        RefreshEndlessBest(EndlessBest2.Get());
    }
    // A delta of 0 writes the amount without the pulse, replacing the number left from the last
    // run.
    FlushGamePickGold(0);
}

// The reverse of ShowGameUI. Slides still on their way out are replaced by those coming in,
// because both go through StopTween for the same target.
void MainUIWindow::ShowMainUI() {
    // A run that ended within the slide must not bring its bar back afterwards.
    if (mGameBarRoutine.valid()) {
        StopRoutine(mGameBarRoutine);
        mGameBarRoutine = {};
    }
    AnchoredPositionTweenTo(TopInfo.Get(), mTopPosition, false);
    AnchoredPositionTweenTo(BottomRoot.Get(), mBottomPosition, false);
    // In endless mode the line stays hidden; UpdateModeBtnsState brings it back when the player
    // returns to normal.
    if (mGameMode == eGameMode::Normal) {
        CanvasGroupAlphaTo(GateLine.Get(), 1.f);
    }
    SetShown(GameStartTip, true);
    SetShown(BottomRightBtns, true);
    SetShown(GameTopInfo, false);
    SetShown(GameEnergyRoot, false);
    SetShown(GameStatuses, false);
    if (mGameMode == eGameMode::Endless) {
        SetShown(EndlessInfo, true);
        RefreshEndlessBest(EndlessBest1.Get());
        FlushEndlessTimes();
    }
}

// The text shows the controller's running total; delta only decides whether the label pulses.
// Without a controller the total is 0.
void MainUIWindow::FlushGamePickGold(int32_t delta) {
    GameController* controller = Controller();
    const int32_t picked = controller ? controller->GetPickedAmount(GameConsts::CASH_GOLD_ID) : 0;
    SetText(GameGold, ShortNumbers::ToShortNumber(picked));
    if (delta > 0) {
        if (Common::Tween::TweenComponent* pulse = GameGoldCenter.Get()) {
            // Stopped before it is played again, so gold picked up in quick succession restarts
            // the pulse.
            pulse->StopTween(0, true);
            pulse->PlayTween(0);
        }
    }
}

// The label is passed in because the menu and the run bar each have their own.
void MainUIWindow::RefreshEndlessBest(Engine::Text* text) const {
    if (text != nullptr) {
        text->SetText(fmt::format(fmt::runtime(ENDLESS_BEST_FORMAT),
                                  UserDataManager::instance().GetMiscData().maxEndlessDis));
    }
}

// --- slides and fades -------------------------------------------------------------------------

void MainUIWindow::StopTween(Engine::Object* target) {
    const auto it = mTweens.find(target->GetInstanceID());
    if (it != mTweens.end()) {
        Common::Tween::TweenerBase<>* tweener = it->second;
        mTweens.erase(it);
        tweener->Stop();
        Common::Tween::Tweener::CacheTweener(tweener);
    }
}

// Takes the first entry anew on each pass and removes it before stopping, so the loop stays valid
// even if the map changes during Stop.
void MainUIWindow::StopAllTweens() {
    while (!mTweens.empty()) {
        Common::Tween::TweenerBase<>* tweener = mTweens.begin()->second;
        mTweens.erase(mTweens.begin());
        tweener->Stop();
        Common::Tween::Tweener::CacheTweener(tweener);
    }
}

// Slides an element to a position and, if asked, switches it off on arrival. The object is
// activated first because an earlier slide out may have left it inactive.
void MainUIWindow::AnchoredPositionTweenTo(Engine::RectTransform* rt, Engine::Vector2 to,
                                           bool deactive) {
    using Common::Tween::AnchoredPositionTweener;
    if (rt == nullptr) {
        return;
    }
    rt->gameObject()->SetActive(true);
    StopTween(rt);
    auto* tweener = Common::Tween::Tweener::GetTweener<AnchoredPositionTweener>(rt);
    tweener->AutoCache = true;
    const uint64_t key = rt->GetInstanceID();
    // The element is held weakly since it may be destroyed before the slide ends. The map is keyed
    // by instance id for the same reason: erasing the entry needs no live object.
    const Engine::Ref<Engine::GameObject> element(rt->gameObject());
    tweener->OnFinishEvent.Add([this, key, element, deactive] {
        // The entry goes as soon as the slide ends, so mTweens lists only running tweeners and
        // StopTween cannot touch one that has already finished.
        mTweens.erase(key);
        if (deactive && element) {
            element->SetActive(false);
        }
    });
    mTweens[key] = tweener;
    tweener->UnscaledTo(to, kSlideSeconds, Common::Ease::eEaseType::SineOut);
}

// Same scheme as AnchoredPositionTweenTo, except that the target decides the ending: fading to 0
// also deactivates the object, fading to 1 leaves it active.
void MainUIWindow::CanvasGroupAlphaTo(Engine::CanvasGroup* cg, float to) {
    using Common::Tween::CanvasGroupAlphaTweener;
    if (cg == nullptr) {
        return;
    }
    cg->gameObject()->SetActive(true);
    StopTween(cg);
    auto* tweener = Common::Tween::Tweener::GetTweener<CanvasGroupAlphaTweener>(cg);
    tweener->AutoCache = true;
    const uint64_t key = cg->GetInstanceID();
    const Engine::Ref<Engine::GameObject> element(cg->gameObject());
    tweener->OnFinishEvent.Add([this, key, element, to] {
        mTweens.erase(key);
        if (to <= 0.f && element) {
            element->SetActive(false);
        }
    });
    mTweens[key] = tweener;
    tweener->UnscaledTo(to, kSlideSeconds, Common::Ease::eEaseType::SineOut);
}

// --- helpers ----------------------------------------------------------------------------------

GameController* MainUIWindow::Controller() const {
    // Until Start is finished the live instance is asked for directly, as ArmNextRun and Property
    // are already used there. Afterwards only the controller that Start subscribed to counts, so
    // OnDestroy unsubscribes from the same one.
    return mStarted ? mController.Get() : GameController::instance();
}

// The indices stored in mProperties mean these cases, so the order has to stay fixed while a
// window is open. Anything beyond 9, or a missing controller, gives null.
GamingPropertyBase* MainUIWindow::Property(size_t index) const {
    GameController* c = Controller();
    if (c == nullptr) {
        return nullptr;
    }
    // The order of `mAllProperties`.
    switch (index) {
        case 0:
            return &c->SkillStatus();
        case 1:
            return &c->BulletStatus();
        case 2:
            return &c->BulletSpeedStatus();
        case 3:
            return &c->BulletLifeStatus();
        case 4:
            return &c->BulletIntervalStatus();
        case 5:
            return &c->SpeedFactorStatus();
        case 6:
            return &c->RoleScaleStatus();
        case 7:
            return &c->RoleHurtFreeStatus();
        case 8:
            return &c->ShieldStatus();
        case 9:
            return &c->MagneticStatus();
        default:
            return nullptr;
    }
}

// Items that have been destroyed are left out, so positions in the result need not match those in
// mProperties.
std::vector<MainUIWindow::GameStatusItem*> MainUIWindow::ListedStatusItems() const {
    std::vector<GameStatusItem*> out;
    for (const auto& item : mPropertyItems) {
        if (GameStatusItem* i = item.Get()) {
            out.push_back(i);
        }
    }
    return out;
}

// --- registration -----------------------------------------------------------------------------

void MainUIWindow::GateItem::Register() {
    // The strings are the field names used by the content, so renaming a member is harmless while
    // renaming a string unbinds the element.
    Engine::ComponentRegistry::Instance()
        .Register<GateItem>("GateItem")
        .Field("m_GateBgFinished", &GateItem::m_GateBgFinished)
        .Field("m_GateBgNew", &GateItem::m_GateBgNew)
        .Field("m_GateName", &GateItem::m_GateName)
        .Field("m_GateNewScene", &GateItem::m_GateNewScene)
        .Field("m_GateCoin", &GateItem::m_GateCoin)
        .Field("m_GateTipRoot", &GateItem::m_GateTipRoot)
        .Field("m_GateTipContent", &GateItem::m_GateTipContent);
}

void MainUIWindow::GameStatusItem::Register() {
    Engine::ComponentRegistry::Instance()
        .Register<GameStatusItem>("GameStatusItem")
        .Field("m_Icon", &GameStatusItem::m_Icon)
        .Field("m_IconProgress", &GameStatusItem::m_IconProgress)
        .Field("m_StatusName", &GameStatusItem::m_StatusName);
}

void MainUIWindow::Register() {
    // The nested types go in first, since the window's own fields refer to them. Two keys differ
    // from their members: "GateItem" fills GateItemTemplate and "GameStatusItem" fills
    // GameStatusItemTemplate.
    GateItem::Register();
    GameStatusItem::Register();
    Engine::ComponentRegistry::Instance()
        .Register<MainUIWindow>("MainUIWindow")
        .Field("FullScreenButton", &MainUIWindow::FullScreenButton)
        .Field("TopInfo", &MainUIWindow::TopInfo)
        .Field("Gold", &MainUIWindow::Gold)
        .Field("Diamond", &MainUIWindow::Diamond)
        .Field("Energy", &MainUIWindow::Energy)
        .Field("ButtonSettings1", &MainUIWindow::ButtonSettings1)
        .Field("GateLine", &MainUIWindow::GateLine)
        .Field("GateLineProgress", &MainUIWindow::GateLineProgress)
        .Field("GateRoot", &MainUIWindow::GateRoot)
        .Field("GateItem", &MainUIWindow::GateItemTemplate)
        .Field("EndlessInfo", &MainUIWindow::EndlessInfo)
        .Field("EndlessBest1", &MainUIWindow::EndlessBest1)
        .Field("EndlessTimes", &MainUIWindow::EndlessTimes)
        .Field("Endless1More", &MainUIWindow::Endless1More)
        .Field("BottomRoot", &MainUIWindow::BottomRoot)
        .Field("ButtonBtns", &MainUIWindow::ButtonBtns)
        .Field("ButtonRank", &MainUIWindow::ButtonRank)
        .Field("ButtonRole", &MainUIWindow::ButtonRole)
        .Field("ButtonEnter", &MainUIWindow::ButtonEnter)
        .Field("ButtonAction", &MainUIWindow::ButtonAction)
        .Field("ButtonQuest", &MainUIWindow::ButtonQuest)
        .Field("RedDotQuest", &MainUIWindow::RedDotQuest)
        .Field("BottomRightBtns", &MainUIWindow::BottomRightBtns)
        .Field("ButtonModeNormal", &MainUIWindow::ButtonModeNormal)
        .Field("ButtonModeEndless", &MainUIWindow::ButtonModeEndless)
        .Field("EndlessLock", &MainUIWindow::EndlessLock)
        .Field("ManualGateId", &MainUIWindow::ManualGateId)
        .Field("ForegroundButton", &MainUIWindow::ForegroundButton)
        .Field("GameTopInfo", &MainUIWindow::GameTopInfo)
        .Field("GameGoldRoot", &MainUIWindow::GameGoldRoot)
        .Field("GameGoldCenter", &MainUIWindow::GameGoldCenter)
        .Field("GameGold", &MainUIWindow::GameGold)
        .Field("GameProgressRoot", &MainUIWindow::GameProgressRoot)
        .Field("GameProgress", &MainUIWindow::GameProgress)
        .Field("GateNameFrom", &MainUIWindow::GateNameFrom)
        .Field("GateFromNewScene", &MainUIWindow::GateFromNewScene)
        .Field("GateFromCoin", &MainUIWindow::GateFromCoin)
        .Field("GateNameTo", &MainUIWindow::GateNameTo)
        .Field("GateToNewScene", &MainUIWindow::GateToNewScene)
        .Field("GateToCoin", &MainUIWindow::GateToCoin)
        .Field("GameProgressFlag", &MainUIWindow::GameProgressFlag)
        .Field("EndlessRoot", &MainUIWindow::EndlessRoot)
        .Field("EndlessDistance", &MainUIWindow::EndlessDistance)
        .Field("EndlessBest2", &MainUIWindow::EndlessBest2)
        .Field("ButtonGamePause", &MainUIWindow::ButtonGamePause)
        .Field("GameEnergyRoot", &MainUIWindow::GameEnergyRoot)
        .Field("EnergySlider", &MainUIWindow::EnergySlider)
        .Field("GameStatuses", &MainUIWindow::GameStatuses)
        .Field("GameStatusItem", &MainUIWindow::GameStatusItemTemplate)
        .Field("GameStartTip", &MainUIWindow::GameStartTip)
        .Field("ImgModeNormal1", &MainUIWindow::ImgModeNormal1)
        .Field("ImgModeNormal2", &MainUIWindow::ImgModeNormal2)
        .Field("ImgModeEndless1", &MainUIWindow::ImgModeEndless1)
        .Field("ImgModeEndless2", &MainUIWindow::ImgModeEndless2);
}

}  // namespace Quorvel::Tobrivanto
