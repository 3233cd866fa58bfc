#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Engine {
class Button;
class RectTransform;
class Sprite;
class SpriteAtlas;
class Text;
class UIImage;
}  // namespace Engine

namespace Quorvel::Tobrivanto {

struct QuestItemData;

/// "QuestPopup": the quests by type in three tabs. The seven-day tab shows a week of sign-in
/// days and collects the pending day plainly or three times over after a rewarded advert; the
/// daily and achievement tabs list one row per quest chain with its progress and a collect
/// button. Every collect goes through `QuestManager::ReceiveQuest`, which pays once. The tabs'
/// red dots follow `RedDotManager`. Lives from opening to closing under the popup root.
class QuestPopup final : public Engine::Behaviour {
public:
    /// One listed quest: description, progress, award and collect button.
    class TabItem final : public Engine::Behaviour {
    public:
        Engine::Ref<Engine::Text> Desc;
        Engine::Ref<Engine::UIImage> Progress;
        Engine::Ref<Engine::Text> ProgressText;
        Engine::Ref<Engine::UIImage> AwardIcon;
        Engine::Ref<Engine::Text> AwardText;
        Engine::Ref<Engine::Button> ReceiveBtn;
        Engine::Ref<Engine::Text> IndexText;
        /// Collect-button looks for a quest still under way and for a finished one.
        std::shared_ptr<Engine::Sprite> noneImg;
        std::shared_ptr<Engine::Sprite> canReceiveImg;
        /// Their colours, so a quest under way does not look collectable.
        Engine::Color noneColor{0.5f, 0.5f, 0.5f, 1.f};
        Engine::Color canReceiveColor{1.f, 1.f, 1.f, 1.f};
        /// The quest shown.
        int32_t id = 0;

        /// Shows quest `questId` as the `index`-th row (from 1), icons from `atlas`.
        void Init(int32_t questId, int32_t index, std::shared_ptr<Engine::SpriteAtlas> atlas);
        /// Redraws the row from the quest's table row and progress.
        void Refresh();
        /// Collects the quest; on success a chain moves on to its next quest.
        void OnReceive();

        static void Register();

    protected:
        void Start() override;

    private:
        std::shared_ptr<Engine::SpriteAtlas> mIconAtlas;
    };

    /// Times the seven-day reward is paid after the advert.
    static constexpr int32_t AD_TIMES = 3;

    Engine::Ref<Engine::Button> TabWeek, TabDay, TabAchieve;
    Engine::Ref<Engine::UIImage> SelectWeek, SelectDay, SelectAchieve;
    Engine::Ref<Engine::Text> WeekTitle, DayTitle, AchieveTitle;
    Engine::Ref<Engine::Text> WeekSelectTitle, DaySelectTitle, AchieveSelectTitle;
    Engine::Ref<Engine::UIImage> RedDotWeek, RedDotDay, RedDotAchieve;
    Engine::Ref<Engine::GameObject> Week, Day, Achieve;
    /// The seven day slots; children 0 highlight, 1 description, 2 reward icon, 3 received.
    Engine::Ref<Engine::UIImage> Day1, Day2, Day3, Day4, Day5, Day6, Day7;
    Engine::Ref<Engine::Button> ReceiveBtn;
    Engine::Ref<Engine::Button> ADBtn;
    Engine::Ref<Engine::RectTransform> ContentDay, ContentAchieve;
    /// Hidden row copied once per listed quest (kept outside the lists).
    Engine::Ref<TabItem> m_TabItem;
    Engine::Ref<Engine::Button> CloseBtn;

    /// The shown tab's quest type: 1 seven-day, 2 daily, 3 achievement.
    int32_t curType() const { return mCurType; }
    const std::vector<Engine::Ref<TabItem>>& dayList() const { return mDayList; }
    const std::vector<Engine::Ref<TabItem>>& achieveList() const { return mAchieveList; }

    void OnWeek();
    void OnDay();
    void OnAchieve();
    /// Collects the first collectable seven-day quest once.
    void WatchNormal();
    /// The same, `AD_TIMES` over, once a rewarded advert was earned.
    void WatchADs();

    /// The seven-day record the tab centres on: one before the first record still `NONE`
    /// (-1 when that is the first), the last one when none is.
    static int32_t ShownDayIndex(const std::vector<const QuestItemData*>& records);
    /// The first index of the week holding `shown`.
    static int32_t WeekStart(int32_t shown) { return shown / 7 * 7; }

    static void Register();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void SelectTab(int32_t type);
    void RefreshRedDots();
    void FlushWeek();
    void FlushList(int32_t type, Engine::RectTransform* content,
                   std::vector<Engine::Ref<TabItem>>& list);
    std::array<Engine::UIImage*, 7> DaySlots() const;
    int32_t FirstCollectableWeekQuest() const;

    int32_t mCurType = 1;
    std::vector<Engine::Ref<TabItem>> mDayList;
    std::vector<Engine::Ref<TabItem>> mAchieveList;
    std::shared_ptr<Engine::SpriteAtlas> mIconAtlas;
    bool mListening = false;
};

}  // namespace Quorvel::Tobrivanto
