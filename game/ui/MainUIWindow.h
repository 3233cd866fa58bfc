#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/configs/GameMode.h"

namespace Engine {
class Button;
class CanvasGroup;
class InputField;
class RectTransform;
class Slider;
class SpriteAtlas;
class Text;
class UIImage;
}  // namespace Engine

namespace Quorvel::Common::Tween {
template <class... Args>
class TweenerBase;
class TweenComponent;
}  // namespace Quorvel::Common::Tween

namespace Quorvel::Tobrivanto {

class GamingPropertyBase;

namespace Gaming {
class GameController;
}

/// The screen that stays open for the whole game ("MainUIWindow"). In the menu state it shows
/// the currencies, the strip of the next gates or the endless mode's best distance and daily
/// allowance, the mode switch and the buttons to the other screens; while a run is on, the
/// in-run bar (gold picked up, gate progress or distance, the pause button, the energy bar and
/// the running skills and buffs). It arms the game controller for every next run. Its screen
/// elements are set on the template "UI/Window/MainUIWindow"; it lives under the UI manager's
/// window root from the boot until the game ends.
class MainUIWindow final : public Engine::Behaviour {
public:
    static constexpr const char* ENDLESS_BEST_FORMAT = "Best : {0}";
    static constexpr int32_t DAILY_ENDLESS_FREE_TIMES = 3;
    static constexpr const char* ENDLESS_TIMES_FORMAT = "Challenge Avaliable : {0} Times";
    static constexpr const char* ENDLESS_LOCKED_TOAST =
        "Endless mode will be unlocked\nwhen Level {0} is passed !";
    static constexpr const char* ENDLESS_DISTANCE_FORMAT = "{0}m";
    /// Arms the controller's next run on a fresh endless course: `GameController.SetEndless`
    /// with a new `GameEndlessGate`. The endless mode is built apart from the window and
    /// installs it; until then the mode switch stays on the normal mode (logged).
    using EndlessArmer = std::function<void()>;
    /// Installs (or, with an empty one, removes) the endless armer for every window.
    static void SetEndlessArmer(EndlessArmer armer);
    /// The mode last picked on the mode switch in this game; a window built again (after
    /// another window replaced it) comes back in it. `Normal` when the game starts.
    static eGameMode SelectedMode();
    /// Forgets the picked mode (a new game in the same process, as in tests).
    static void ResetSelectedMode();

    /// One slot of the gate strip (a copy of the hidden `GateItem` template).
    class GateItem final : public Engine::Behaviour {
    public:
        Engine::Ref<Engine::UIImage> m_GateBgFinished;
        Engine::Ref<Engine::UIImage> m_GateBgNew;
        Engine::Ref<Engine::Text> m_GateName;
        Engine::Ref<Engine::UIImage> m_GateNewScene;
        Engine::Ref<Engine::UIImage> m_GateCoin;
        Engine::Ref<Engine::UIImage> m_GateTipRoot;
        Engine::Ref<Engine::Text> m_GateTipContent;

        static void Register();
    };

    /// One line of the running skills and buffs: the add-on's icon, its time left as a filled
    /// copy of the icon, and its name.
    class GameStatusItem final : public Engine::Behaviour {
    public:
        Engine::Ref<Engine::UIImage> m_Icon;
        Engine::Ref<Engine::UIImage> m_IconProgress;
        Engine::Ref<Engine::Text> m_StatusName;

        static void Register();
    };

    // Screen elements, set on the window's template.
    Engine::Ref<Engine::Button> FullScreenButton;
    Engine::Ref<Engine::RectTransform> TopInfo;
    Engine::Ref<Engine::Text> Gold;
    Engine::Ref<Engine::Text> Diamond;
    Engine::Ref<Engine::Text> Energy;
    Engine::Ref<Engine::Button> ButtonSettings1;
    Engine::Ref<Engine::CanvasGroup> GateLine;
    Engine::Ref<Engine::UIImage> GateLineProgress;
    Engine::Ref<Engine::RectTransform> GateRoot;
    Engine::Ref<GateItem> GateItemTemplate;
    Engine::Ref<Engine::GameObject> EndlessInfo;
    Engine::Ref<Engine::Text> EndlessBest1;
    Engine::Ref<Engine::Text> EndlessTimes;
    Engine::Ref<Engine::Button> Endless1More;
    Engine::Ref<Engine::RectTransform> BottomRoot;
    Engine::Ref<Engine::GameObject> ButtonBtns;
    Engine::Ref<Engine::Button> ButtonRank;
    Engine::Ref<Engine::Button> ButtonRole;
    Engine::Ref<Engine::Button> ButtonEnter;
    Engine::Ref<Engine::Button> ButtonAction;
    Engine::Ref<Engine::Button> ButtonQuest;
    Engine::Ref<Engine::UIImage> RedDotQuest;
    Engine::Ref<Engine::GameObject> BottomRightBtns;
    Engine::Ref<Engine::Button> ButtonModeNormal;
    Engine::Ref<Engine::Button> ButtonModeEndless;
    Engine::Ref<Engine::UIImage> EndlessLock;
    Engine::Ref<Engine::InputField> ManualGateId;
    Engine::Ref<Engine::Button> ForegroundButton;
    Engine::Ref<Engine::CanvasGroup> GameTopInfo;
    Engine::Ref<Engine::GameObject> GameGoldRoot;
    Engine::Ref<Common::Tween::TweenComponent> GameGoldCenter;
    Engine::Ref<Engine::Text> GameGold;
    Engine::Ref<Engine::GameObject> GameProgressRoot;
    Engine::Ref<Engine::Slider> GameProgress;
    Engine::Ref<Engine::Text> GateNameFrom;
    Engine::Ref<Engine::UIImage> GateFromNewScene;
    Engine::Ref<Engine::UIImage> GateFromCoin;
    Engine::Ref<Engine::Text> GateNameTo;
    Engine::Ref<Engine::UIImage> GateToNewScene;
    Engine::Ref<Engine::UIImage> GateToCoin;
    Engine::Ref<Engine::RectTransform> GameProgressFlag;
    Engine::Ref<Engine::GameObject> EndlessRoot;
    Engine::Ref<Engine::Text> EndlessDistance;
    Engine::Ref<Engine::Text> EndlessBest2;
    Engine::Ref<Engine::Button> ButtonGamePause;
    Engine::Ref<Engine::CanvasGroup> GameEnergyRoot;
    Engine::Ref<Engine::Slider> EnergySlider;
    Engine::Ref<Engine::CanvasGroup> GameStatuses;
    Engine::Ref<GameStatusItem> GameStatusItemTemplate;
    Engine::Ref<Common::Tween::TweenComponent> GameStartTip;
    Engine::Ref<Engine::UIImage> ImgModeNormal1;
    Engine::Ref<Engine::UIImage> ImgModeNormal2;
    Engine::Ref<Engine::UIImage> ImgModeEndless1;
    Engine::Ref<Engine::UIImage> ImgModeEndless2;

    ~MainUIWindow() override;

    // Handlers of the buttons.
    void ShowRank();
    void ShowRole();
    void ShowAction();
    void ShowSettings();
    void ShowQuest();
    void Change2ModeNormal();
    void Change2ModeEndless();
    void OnEndlessOneMore();
    void OnGamePause();
    void OnEnterGame() {}

    /// The selected mode; `Normal` every time the game starts, kept while other windows
    /// replace this one.
    eGameMode GameMode() const { return mGameMode; }
    /// True while the in-run bar is live (between `onGameStart` and `onGameEnd`).
    bool UpdatingGameStatus() const { return mUpdateGameStatus; }
    /// The five slots of the strip, left to right (empty before the first frame).
    const std::array<Engine::Ref<GateItem>, 5>& GateItems() const { return mGateItems; }
    /// The status items now listed, in the order the properties were listed.
    std::vector<GameStatusItem*> ListedStatusItems() const;

    static void Register();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Listeners.
    void OnGameStart();
    void OnGameEnd(bool win);
    void OnPickObject(int32_t itemId, int32_t amount);
    void OnPropertyAddOnChanged(GamingPropertyBase& property);
    void OnItemAmountChanged(int32_t itemId, int64_t delta);
    void OnEventRedDotQuest();

    void UpdateTopInfo();
    void FlushEndlessTimes();
    void FlushGateList();
    void UpdateModeBtnsState();
    void ShowGameUI();
    void ShowMainUI();
    void FlushGamePickGold(int32_t delta);
    void AnchoredPositionTweenTo(Engine::RectTransform* rt, Engine::Vector2 to, bool deactive);
    void CanvasGroupAlphaTo(Engine::CanvasGroup* cg, float to);

    /// The controller while it lives, else null.
    Gaming::GameController* Controller() const;
    /// Property `index` of `mAllProperties`' order, read through the live controller.
    GamingPropertyBase* Property(size_t index) const;
    /// Arms the controller for the next run of the selected mode; only while no run is on.
    void ArmNextRun();
    void SelectMode(eGameMode mode);
    /// Fills the bar's two ends from the gate being played, which under `--gate` is not the
    /// player's current gate.
    void FillProgressEnds(int32_t gateId);
    void RefreshEndlessBest(Engine::Text* text) const;
    void ApplyModeLook(Engine::Button* button, const Engine::UIImage* look, bool selected);
    void ShowGameBarLater();
    void UnlockLater(std::string path);
    void ShowEndlessTimesLater(bool offerDue);
    Engine::Routine DelayedGameBar();
    Engine::Routine DelayedUnlock(std::string path);
    Engine::Routine DelayedEndlessTimes(bool offerDue);
    void StopTween(Engine::Object* target);
    void StopAllTweens();
    void BindButton(Engine::Button* button, void (MainUIWindow::*handler)());

    static constexpr size_t kPropertyCount = 10;

    std::array<Engine::Ref<GateItem>, 5> mGateItems;
    bool mUpdateGameStatus = false;
    float mMinProgressDelta = 0.f;
    float mMinEnergyDelta = 0.f;
    std::shared_ptr<Engine::SpriteAtlas> mIconAtlas;
    int32_t mPrevRunDistance = -1;
    eGameMode mGameMode = eGameMode::Normal;
    /// Indices into the controller's ten properties of those listed, and their items.
    std::vector<size_t> mProperties;
    std::vector<Engine::Ref<GameStatusItem>> mPropertyItems;
    std::vector<Engine::Ref<GameStatusItem>> mStatusItemPool;
    int32_t mPrevGateId = -1;
    Engine::Vector2 mTopPosition{0.f};
    Engine::Vector2 mBottomPosition{0.f};
    Engine::Color mEndlessTimesColor{1.f};

    /// The controller whose events and properties this window listens to.
    Engine::Ref<Gaming::GameController> mController;
    bool mStarted = false;
    /// The slide or fade running on each element, by the element's object id; the pool
    /// owns the tweeners, which give themselves back when they finish.
    std::unordered_map<uint64_t, Common::Tween::TweenerBase<>*> mTweens;
    Engine::RoutineHandle mGameBarRoutine;
    Engine::RoutineHandle mEndlessTimesRoutine;
};

}  // namespace Quorvel::Tobrivanto
