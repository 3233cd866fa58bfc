/*
 * Shows quests in three tabs and collects their awards through QuestManager. Start loads the icon
 * atlas, binds the buttons, subscribes to the red-dot event and opens the seven-day tab; OnDestroy
 * ends the subscription. The seven-day tab redraws its fixed slots on each visit and after a
 * collect, while the other two tabs copy a hidden row per chain when their list is still empty and
 * keep those rows afterwards. A kept row redraws itself when its own button collects, stepping to
 * the next quest of its chain.
 */
#include "game/ui/QuestPopup.h"

#include <fmt/format.h>

#include "Quorvel.UIManager/UIManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/ads/AdManager.h"
#include "game/configs/GameConfigs.h"
#include "game/data/QuestConst.h"
#include "game/data/QuestItemData.h"
#include "game/data/QuestManager.h"
#include "game/data/RedDotManager.h"
#include "game/data/StateConsts.h"
#include "game/ui/ItemIcons.h"

namespace Quorvel::Tobrivanto {

namespace {

constexpr float kToastSeconds = 2.f;

// `text` with its first "{0}" replaced by `value`; the text as it is when it has none.
std::string ReplaceFirst(const std::string& text, const std::string& value) {
    // With the text "Day {0}" and the value "3" this gives "Day 3"; a second "{0}" would stay as
    // it is.
    const size_t at = text.find("{0}");
    if (at == std::string::npos) {
        return text;
    }
    std::string out = text;
    out.replace(at, 3, value);
    return out;
}

// Switches the whole object, children included, unlike SetEnabled on a slot image in FlushWeek,
// which leaves the slot's children showing.
void SetShown(Engine::Component* element, bool shown) {
    if (element != nullptr) {
        element->gameObject()->SetActive(shown);
    }
}

// An unassigned button drops its handler quietly, so a layout may leave out a button without
// breaking Start.
void BindClick(Engine::Button* button, Engine::Delegate<void()> handler) {
    if (button != nullptr) {
        button->onClick().Add(std::move(handler));
    }
}

void SetInteractable(Engine::Button* button, bool on) {
    if (button != nullptr) {
        button->SetInteractable(on);
    }
}

}  // namespace

// --- a listed quest ---------------------------------------------------------------------------

void QuestPopup::TabItem::Start() {
    BindClick(ReceiveBtn.Get(), {this, &TabItem::OnReceive});
}

void QuestPopup::TabItem::Init(int32_t questId, int32_t index,
                               std::shared_ptr<Engine::SpriteAtlas> atlas) {
    // The id and atlas must be set before Refresh, which looks up the quest by the one and draws
    // the award icon from the other.
    id = questId;
    mIconAtlas = std::move(atlas);
    if (Engine::Text* text = IndexText.Get()) {
        text->SetText(std::to_string(index));
    }
    Refresh();
}

void QuestPopup::TabItem::Refresh() {
    // A row needs both halves: the table row gives text, target and award, the record gives value
    // and state. Without either, the collect button is hidden so that nothing can be claimed, and
    // the other widgets keep what they showed.
    const Configs::QuestDataItem* quest = GameConfigs::instance().QuestData().Get(id);
    const QuestItemData* record = QuestManager::instance().GetQuestItemData(id);
    if (quest == nullptr || record == nullptr) {
        Engine::Log::Error("QuestPopup: quest {} has no table row or progress", id);
        SetShown(ReceiveBtn.Get(), false);
        return;
    }
    // The target is the second entry of the condition; a shorter condition counts as 0, which the
    // progress bar below treats as no progress.
    const int64_t target = quest->condition().size() > 1 ? quest->condition()[1] : 0;
    if (Engine::Text* desc = Desc.Get()) {
        // The number brings its own spaces, so "Win{0}games" with target 5 reads "Win 5 games".
        desc->SetText(ReplaceFirst(quest->desc().value_or(""), " " + std::to_string(target) + " "));
    }
    if (Engine::UIImage* bar = Progress.Get()) {
        // A value of 3 against a target of 5 fills 0.6 of the bar. The division is done in double
        // and narrowed afterwards, and the test keeps a zero target from being a divisor.
        bar->SetFillAmount(target > 0 ? float(double(record->value) / double(target)) : 0.f);
    }
    if (Engine::Text* text = ProgressText.Get()) {
        text->SetText(fmt::format("{0}/{1}", record->value, target));
    }
    // An award is read as item id, then amount. An empty one passes id 0 to the icon helper, and
    // one without an amount leaves the text blank.
    const int32_t awardId = quest->award().empty() ? 0 : quest->award()[0];
    ItemIcons::ShowIcon(AwardIcon.Get(), mIconAtlas.get(), awardId);
    if (Engine::Text* text = AwardText.Get()) {
        text->SetText(quest->award().size() > 1 ? fmt::format("×{0}", quest->award()[1]) : "");
    }
    const bool received = record->state == StateConsts::RECEIVED;
    SetShown(ReceiveBtn.Get(), !received);
    if (Engine::Button* button = ReceiveBtn.Get(); button != nullptr && !received) {
        // The row may not have woken yet, so its button has no target graphic of its own.
        auto* look = dynamic_cast<Engine::UIImage*>(button->targetGraphic());
        // The button object's own image stands in, so a row filled by Init before its Start still
        // gets the right look.
        if (look == nullptr) {
            look = button->gameObject()->GetComponent<Engine::UIImage>();
        }
        if (look != nullptr) {
            const bool ready = record->state == StateConsts::CAN_RECEIVE;
            // A missing sprite keeps the present one; the colour below still tells a collectable
            // quest from one under way.
            if (const auto& sprite = ready ? canReceiveImg : noneImg) {
                look->SetSprite(sprite);
            }
            look->SetColor(ready ? canReceiveColor : noneColor);
        }
    }
}

void QuestPopup::TabItem::OnReceive() {
    // A refused collect leaves the row as it was, still on the same quest.
    if (!QuestManager::instance().ReceiveQuest(id, 1)) {
        return;
    }
    // The row moves on only inside a chain (non-zero root_id) whose next quest has a table row. At
    // the end of the chain it keeps its id, and Refresh draws that quest's new state.
    const Configs::QuestDataItem* quest = GameConfigs::instance().QuestData().Get(id);
    if (quest != nullptr && quest->root_id() != 0 && quest->post_id() != 0 &&
        GameConfigs::instance().QuestData().Get(quest->post_id()) != nullptr) {
        id = quest->post_id();
    }
    Refresh();
}

void QuestPopup::TabItem::Register() {
    Engine::ComponentRegistry::Instance()
        .Register<TabItem>("QuestPopup_TabItem")
        .Field("Desc", &TabItem::Desc)
        .Field("Progress", &TabItem::Progress)
        .Field("ProgressText", &TabItem::ProgressText)
        .Field("AwardIcon", &TabItem::AwardIcon)
        .Field("AwardText", &TabItem::AwardText)
        .Field("ReceiveBtn", &TabItem::ReceiveBtn)
        .Field("IndexText", &TabItem::IndexText)
        .Field("noneImg", &TabItem::noneImg)
        .Field("canReceiveImg", &TabItem::canReceiveImg)
        .Field("noneColor", &TabItem::noneColor)
        .Field("canReceiveColor", &TabItem::canReceiveColor)
        .Field("id", &TabItem::id);
}

// --- the popup --------------------------------------------------------------------------------

void QuestPopup::Start() {
    // Must come before OnWeek at the end of Start, because FlushWeek draws its reward icons from
    // this atlas.
    mIconAtlas = ItemIcons::LoadAtlas();
    // The handler holds a Ref and checks it at click time, so a click that arrives after the popup
    // is gone does nothing.
    BindClick(CloseBtn.Get(), Engine::Delegate<void()>([ref = Engine::Ref<QuestPopup>(this)] {
                  if (QuestPopup* self = ref.Get()) {
                      if (Common::UIManager* ui = Common::UIManager::instance()) {
                          ui->ClosePopup(self->gameObject());
                      }
                  }
              }));
    BindClick(TabWeek.Get(), {this, &QuestPopup::OnWeek});
    BindClick(TabDay.Get(), {this, &QuestPopup::OnDay});
    BindClick(TabAchieve.Get(), {this, &QuestPopup::OnAchieve});
    BindClick(ReceiveBtn.Get(), {this, &QuestPopup::WatchNormal});
    BindClick(ADBtn.Get(), {this, &QuestPopup::WatchADs});
    // The template row stays hidden; FlushList switches on the copies it makes of it.
    SetShown(m_TabItem.Get(), false);

    RedDotManager::RedDotQuestCountEvent().Add({this, &QuestPopup::RefreshRedDots});
    // Records that the subscription was made, so OnDestroy removes it only if Start got this far.
    mListening = true;
    // Draws the dots once now, since the event covers later changes and not the counts already
    // there.
    RefreshRedDots();
    OnWeek();
}

void QuestPopup::OnDestroy() {
    if (mListening) {
        // Must name the same object and method as the Add in Start. Left in place, the event would
        // call into a destroyed popup.
        RedDotManager::RedDotQuestCountEvent().Remove({this, &QuestPopup::RefreshRedDots});
        mListening = false;
    }
}

void QuestPopup::RefreshRedDots() {
    const RedDotManager& dots = RedDotManager::instance();
    SetShown(RedDotWeek.Get(), dots.GetRedCountByType(QuestConst::TYPE_WEEK) > 0);
    SetShown(RedDotDay.Get(), dots.GetRedCountByType(QuestConst::TYPE_DAY) > 0);
    SetShown(RedDotAchieve.Get(), dots.GetRedCountByType(QuestConst::TYPE_ACHIEVE) > 0);
}

void QuestPopup::OnWeek() {
    // Unlike the list tabs, this one is redrawn on each visit, which costs no new objects because
    // the seven slots are fixed.
    SelectTab(QuestConst::TYPE_WEEK);
    FlushWeek();
}

void QuestPopup::OnDay() {
    SelectTab(QuestConst::TYPE_DAY);
    // Rows are built once and then reused; filling a list that already has rows would append a
    // second set. A list that came out empty is tried again on the next visit.
    if (mDayList.empty()) {
        FlushList(QuestConst::TYPE_DAY, ContentDay.Get(), mDayList);
    }
}

void QuestPopup::OnAchieve() {
    SelectTab(QuestConst::TYPE_ACHIEVE);
    if (mAchieveList.empty()) {
        FlushList(QuestConst::TYPE_ACHIEVE, ContentAchieve.Get(), mAchieveList);
    }
}

void QuestPopup::SelectTab(int32_t type) {
    // Only switches what is visible. Filling the chosen tab is left to OnWeek, OnDay and
    // OnAchieve, which call this first.
    mCurType = type;
    const bool week = type == QuestConst::TYPE_WEEK;
    const bool day = type == QuestConst::TYPE_DAY;
    const bool achieve = type == QuestConst::TYPE_ACHIEVE;
    SetShown(SelectWeek.Get(), week);
    SetShown(SelectDay.Get(), day);
    SetShown(SelectAchieve.Get(), achieve);
    SetShown(WeekSelectTitle.Get(), week);
    SetShown(DaySelectTitle.Get(), day);
    SetShown(AchieveSelectTitle.Get(), achieve);
    // The plain captions give way to the selected ones.
    SetShown(WeekTitle.Get(), !week);
    SetShown(DayTitle.Get(), !day);
    SetShown(AchieveTitle.Get(), !achieve);
    if (Engine::GameObject* go = Week.Get()) {
        go->SetActive(week);
    }
    if (Engine::GameObject* go = Day.Get()) {
        go->SetActive(day);
    }
    if (Engine::GameObject* go = Achieve.Get()) {
        go->SetActive(achieve);
    }
}

int32_t QuestPopup::ShownDayIndex(const std::vector<const QuestItemData*>& records) {
    // With the states RECEIVED, CAN_RECEIVE, NONE the first NONE is at index 2, so the result is
    // 1, the latest day reached. An empty list gives -1.
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i]->state == StateConsts::NONE) {
            return int32_t(i) - 1;
        }
    }
    return int32_t(records.size()) - 1;
}

std::array<Engine::UIImage*, 7> QuestPopup::DaySlots() const {
    return {Day1.Get(), Day2.Get(), Day3.Get(), Day4.Get(), Day5.Get(), Day6.Get(), Day7.Get()};
}

void QuestPopup::FlushWeek() {
    const std::vector<const QuestItemData*> records =
        QuestManager::instance().GetQuestListByType(QuestConst::TYPE_WEEK);
    const int32_t shown = ShownDayIndex(records);
    // A shown index of 9 gives start 7, so the loop covers records 7 to 13. For -1 the integer
    // division rounds towards zero and gives start 0: the first week appears with no day marked as
    // current.
    const int32_t start = WeekStart(shown);
    const std::array<Engine::UIImage*, 7> slots = DaySlots();
    const GameConfigs& configs = GameConfigs::instance();
    for (int32_t i = start; i < start + 7; ++i) {
        // The remainder maps a record to its place in the week: record 9 goes to the third slot,
        // index 2.
        Engine::UIImage* slot = slots[size_t(i % 7)];
        if (slot == nullptr) {
            continue;
        }
        // A week the table leaves short shows only the days it has.
        const bool exists = i >= 0 && size_t(i) < records.size();
        slot->gameObject()->SetActive(exists);
        Engine::Transform* t = slot->transform();
        // Children 0 to 3 are read below, so a slot with fewer is left undrawn instead of being
        // indexed out of range.
        if (!exists || t->childCount() < 4) {
            continue;
        }
        const QuestItemData* record = records[size_t(i)];
        const Configs::QuestDataItem* quest = configs.QuestData().Get(record->id);
        const int32_t awardId = quest != nullptr && !quest->award().empty() ? quest->award()[0] : 0;
        ItemIcons::ShowIcon(t->GetChild(2)->gameObject()->GetComponent<Engine::UIImage>(),
                            mIconAtlas.get(), awardId);
        if (auto* desc = t->GetChild(1)->gameObject()->GetComponent<Engine::Text>()) {
            // Days are counted from 1 across weeks, so record 9 is written as day 10.
            desc->SetText(
                ReplaceFirst(quest ? quest->desc().value_or("") : "", std::to_string(i + 1)));
        }
        const bool current = i == shown;
        // On the current day the highlight child replaces the slot's own image. Only the image
        // component is disabled, because deactivating the slot object would hide the highlight
        // too.
        t->GetChild(0)->gameObject()->SetActive(current);
        slot->SetEnabled(!current);
        // Both collect buttons are locked when the current day is already collected, so neither
        // the plain nor the advert route is offered for it.
        if (current && record->state != StateConsts::CAN_RECEIVE) {
            SetInteractable(ReceiveBtn.Get(), false);
            SetInteractable(ADBtn.Get(), false);
        }
        t->GetChild(3)->gameObject()->SetActive(record->state == StateConsts::RECEIVED);
    }
}

void QuestPopup::FlushList(int32_t type, Engine::RectTransform* content,
                           std::vector<Engine::Ref<TabItem>>& list) {
    // The template and the content parent are both needed before a row can be made; without them
    // the list stays empty.
    TabItem* templ = m_TabItem.Get();
    if (content == nullptr || templ == nullptr) {
        Engine::Log::Error("QuestPopup: the list of quest type {} has no content or row", type);
        return;
    }
    const GameConfigs& configs = GameConfigs::instance();
    // The table gives the first quest of each chain for this type. A type without an entry is not
    // an error and shows no rows.
    const auto heads = configs.QuestTypeRootDicData().find(type);
    if (heads == configs.QuestTypeRootDicData().end()) {
        return;
    }
    const QuestManager& quests = QuestManager::instance();
    int32_t n = 0;
    for (const Configs::QuestDataItem* head : heads->second) {
        const Configs::QuestDataItem* quest = head;
        // A root_id of 0 marks a quest outside a chain, which is listed as it stands. In a chain
        // 1, 2, 3 with 1 and 2 collected, the loop below stops at 3; if 3 is collected as well, it
        // still stops there, having no successor.
        if (head->root_id() != 0) {
            // Finished links of a chain give way to the first one not yet collected.
            for (;;) {
                const QuestItemData* record = quests.GetQuestItemData(quest->id());
                const Configs::QuestDataItem* next = configs.QuestData().Get(quest->post_id());
                if (record == nullptr || record->state != StateConsts::RECEIVED ||
                    quest->post_id() == 0 || next == nullptr) {
                    break;
                }
                quest = next;
            }
        }
        // Counts rows from 1: the number is the label given to Init, and one less is the sibling
        // position.
        ++n;
        Engine::GameObject* go = Engine::Instantiate(*templ->gameObject(), content);
        auto* row = go->GetComponent<TabItem>();
        row->Init(quest->id(), n, mIconAtlas);
        // Puts the rows at the front of the content in table order, ahead of other children it may
        // already have.
        go->transform()->SetSiblingIndex(n - 1);
        // Shown only after Init has filled it, as the copy comes from a hidden template.
        go->SetActive(true);
        list.emplace_back(row);
    }
}

int32_t QuestPopup::FirstCollectableWeekQuest() const {
    for (const QuestItemData* record :
         QuestManager::instance().GetQuestListByType(QuestConst::TYPE_WEEK)) {
        if (record->state == StateConsts::CAN_RECEIVE) {
            return record->id;
        }
    }
    // Zero means that no day can be collected; both callers test for it and show a toast instead.
    return 0;
}

void QuestPopup::WatchNormal() {
    const int32_t id = FirstCollectableWeekQuest();
    if (id == 0) {
        if (Common::UIManager* ui = Common::UIManager::instance()) {
            ui->ShowToast("Quest Award Not Receivable", kToastSeconds);
        }
        return;
    }
    QuestManager::instance().ReceiveQuest(id, 1);
    // Redraws whatever ReceiveQuest returned, so the slots and button locks follow the records as
    // they now stand.
    FlushWeek();
}

void QuestPopup::WatchADs() {
    const int32_t id = FirstCollectableWeekQuest();
    if (id == 0) {
        if (Common::UIManager* ui = Common::UIManager::instance()) {
            ui->ShowToast("Quest Award Not Receivable", kToastSeconds);
        }
        return;
    }
    // The advert's answer comes later; the popup may have closed by then.
    AdManager::instance().ShowVideoAdmob(
        AdManager::AdCallback([ref = Engine::Ref<QuestPopup>(this), id](bool earned) {
            if (!earned) {
                return;
            }
            // Pays for the quest picked at the click, not for whichever is first by now. This
            // stands before the popup check so that an earned reward is paid even if the popup has
            // closed; only the redraw needs the popup.
            QuestManager::instance().ReceiveQuest(id, AD_TIMES);
            if (QuestPopup* self = ref.Get()) {
                self->FlushWeek();
            }
        }),
        AdShowSceneType::MulAward_SevenDay, 0, 0, 0);
}

void QuestPopup::Register() {
    // Registers the nested row type along with the popup, so one call covers both.
    TabItem::Register();
    Engine::ComponentRegistry::Instance()
        .Register<QuestPopup>("QuestPopup")
        .Field("TabWeek", &QuestPopup::TabWeek)
        .Field("TabDay", &QuestPopup::TabDay)
        .Field("TabAchieve", &QuestPopup::TabAchieve)
        .Field("SelectWeek", &QuestPopup::SelectWeek)
        .Field("SelectDay", &QuestPopup::SelectDay)
        .Field("SelectAchieve", &QuestPopup::SelectAchieve)
        .Field("WeekTitle", &QuestPopup::WeekTitle)
        .Field("DayTitle", &QuestPopup::DayTitle)
        .Field("AchieveTitle", &QuestPopup::AchieveTitle)
        .Field("WeekSelectTitle", &QuestPopup::WeekSelectTitle)
        .Field("DaySelectTitle", &QuestPopup::DaySelectTitle)
        .Field("AchieveSelectTitle", &QuestPopup::AchieveSelectTitle)
        .Field("RedDotWeek", &QuestPopup::RedDotWeek)
        .Field("RedDotDay", &QuestPopup::RedDotDay)
        .Field("RedDotAchieve", &QuestPopup::RedDotAchieve)
        .Field("Week", &QuestPopup::Week)
        .Field("Day", &QuestPopup::Day)
        .Field("Achieve", &QuestPopup::Achieve)
        .Field("Day1", &QuestPopup::Day1)
        .Field("Day2", &QuestPopup::Day2)
        .Field("Day3", &QuestPopup::Day3)
        .Field("Day4", &QuestPopup::Day4)
        .Field("Day5", &QuestPopup::Day5)
        .Field("Day6", &QuestPopup::Day6)
        .Field("Day7", &QuestPopup::Day7)
        .Field("ReceiveBtn", &QuestPopup::ReceiveBtn)
        .Field("ADBtn", &QuestPopup::ADBtn)
        .Field("ContentDay", &QuestPopup::ContentDay)
        .Field("ContentAchieve", &QuestPopup::ContentAchieve)
        .Field("TabItem", &QuestPopup::m_TabItem)
        .Field("CloseBtn", &QuestPopup::CloseBtn);
}

}  // namespace Quorvel::Tobrivanto
