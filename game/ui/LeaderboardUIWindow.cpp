/*
 * Shows the endless-mode board by sending the player's best distance and name to the leaderboard
 * service and cloning one row per entry of the answer. Start sets up the buttons and the rename
 * price, then launches Fetch, which waits for the service, while OnLeaderboard builds the rows.
 * mAnswered links the two, so Fetch reports a failure only when no answer came. Rows that belong
 * to this device are remembered by board id, which lets a rename update them without a new fetch.
 */
#include "game/ui/LeaderboardUIWindow.h"

#include <charconv>
#include <optional>

#include "Quorvel.UIManager/UIManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/configs/GameConfigs.h"
#include "game/data/UserDataManager.h"
#include "game/ui/ItemIcons.h"

namespace Quorvel::Tobrivanto {

namespace {

// A whole decimal integer, nothing before or after it.
std::optional<int32_t> ParseDecimal(const std::string& text) {
    // from_chars neither skips leading blanks nor accepts a plus sign, and the check that it
    // stopped at the end rejects trailing characters: "12" gives 12, while "12a", " 12" and an
    // empty text give no value. A number too large for 32 bits is reported through ec and refused
    // too.
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || at != end || text.empty()) {
        return std::nullopt;
    }
    return value;
}

void SetText(const Engine::Ref<Engine::Text>& text, const std::string& value) {
    if (Engine::Text* t = text.Get()) {
        t->SetText(value);
    }
}

// The portrait of the hero whose id is `head`, or null.
std::shared_ptr<Engine::Texture2D> HeadOf(const std::string& head) {
    // The hero id arrives as text. A text that is no number, an unknown hero or a record without a
    // portrait name yields null quietly; a named portrait that fails to load is also logged.
    const std::optional<int32_t> id = ParseDecimal(head);
    const Configs::RoleDataItem* hero = id ? GameConfigs::instance().RoleData().Get(*id) : nullptr;
    if (hero == nullptr || !hero->leaderboard_head() || hero->leaderboard_head()->empty()) {
        return nullptr;
    }
    const std::string path = LeaderboardUIWindow::HEAD_FOLDER + *hero->leaderboard_head();
    std::shared_ptr<Engine::Texture2D> texture = Engine::Resources::Load<Engine::Texture2D>(path);
    if (!texture) {
        Engine::Log::Error("LeaderboardUIWindow: no portrait at '{0}'", path);
    }
    return texture;
}

}  // namespace

void LeaderboardUIWindow::TabItem::Register() {
    Engine::ComponentRegistry::Instance()
        .Register<TabItem>("LeaderboardUIWindow_TabItem")
        .Field("SelfBG", &TabItem::SelfBG)
        .Field("Head", &TabItem::Head)
        .Field("IndexText", &TabItem::IndexText)
        .Field("NickName", &TabItem::NickName)
        .Field("Record", &TabItem::Record);
}

void LeaderboardUIWindow::Start() {
    mIconAtlas = ItemIcons::LoadAtlas();
    if (Engine::Button* b = CloseBtn.Get()) {
        b->onClick().Add({this, &LeaderboardUIWindow::OnCloseBtn});
    }
    if (Engine::Button* b = NameBtn.Get()) {
        b->onClick().Add({this, &LeaderboardUIWindow::OnName});
    }
    if (TabItem* templ = m_TabItem.Get()) {
        templ->gameObject()->SetActive(false);
    }

    const Configs::GeneralConfigItem* price =
        GameConfigs::instance().GeneralConfigData().Get("ChangeNameConsume");
    // The setting holds the item id first and the amount second. The amount is shown as the text
    // it is, while an id that does not parse becomes 0 and is looked up like any other.
    if (price != nullptr && price->contents().size() >= 2) {
        const std::optional<int32_t> itemId = ParseDecimal(price->contents()[0]);
        ItemIcons::ShowIcon(ConsumeIcon.Get(), mIconAtlas.get(), itemId.value_or(0));
        SetText(ConsumeNum, price->contents()[1]);
    } else {
        Engine::Log::Error("LeaderboardUIWindow: the setting 'ChangeNameConsume' is missing");
    }

    UserDataManager& user = UserDataManager::instance();
    LeaderboardMgr& board = LeaderboardMgr::instance();
    const LeaderboardMgr::LeaderboardDTO request =
        board.GetLeaderboard(ENDLESS_ID, user.GetMiscData().maxEndlessDis, user.GetName());
    // Set before the routine starts, so a result that arrives at once is not overwritten by
    // Loading.
    SetState(eState::Loading);
    StartRoutine(Fetch(LeaderboardMgr::ToJson(request)));
}

Engine::Routine LeaderboardUIWindow::Fetch(std::string content) {
    co_await LeaderboardMgr::instance().Get(LeaderboardMgr::KEY_FETCH, std::move(content),
                                            {this, &LeaderboardUIWindow::OnLeaderboard});
    // The client calls back only with an answer of the service.
    if (!mAnswered) {
        SetState(eState::Failed);
    }
}

void LeaderboardUIWindow::SetState(eState state) {
    // Recorded before the text is looked up, so state() stays right even when the layout has no
    // StateText.
    mState = state;
    Engine::Text* text = StateText.Get();
    if (text == nullptr) {
        return;
    }
    text->gameObject()->SetActive(state != eState::Shown);
    switch (state) {
        case eState::Loading:
            text->SetText(LOADING_TEXT);
            break;
        case eState::Empty:
            text->SetText(EMPTY_TEXT);
            break;
        case eState::Failed:
            text->SetText(FAILED_TEXT);
            break;
        case eState::Shown:
            break;
    }
}

void LeaderboardUIWindow::OnLeaderboard(const LeaderboardMgr::LeaderboardDTO& board) {
    // Marks the answer as received even if the layout turns out to lack its list below; Fetch then
    // leaves the state chosen here alone.
    mAnswered = true;
    TabItem* templ = m_TabItem.Get();
    Engine::RectTransform* content = Content.Get();
    if (templ == nullptr || content == nullptr) {
        Engine::Log::Error("LeaderboardUIWindow: no list or row template");
        SetState(eState::Failed);
        return;
    }
    UserDataManager& user = UserDataManager::instance();
    const std::string& me = LeaderboardMgr::instance().deviceTag();
    for (const LeaderboardMgr::LeaderboardItemDTO& entry : board.leaderboard) {
        Engine::GameObject* go = Engine::Instantiate(*templ->gameObject(), content);
        auto* row = go->GetComponent<TabItem>();
        if (Engine::RawImage* head = row->Head.Get()) {
            std::shared_ptr<Engine::Texture2D> portrait = HeadOf(entry.head);
            // Tested before the move on the next line empties portrait.
            head->gameObject()->SetActive(portrait != nullptr);
            head->SetTexture(std::move(portrait));
        }
        const bool mine = entry.uni == me;
        if (Engine::GameObject* self = row->SelfBG.Get()) {
            self->SetActive(mine);
        }
        SetText(row->IndexText, std::to_string(entry.rank));
        SetText(row->NickName, entry.name);
        SetText(row->Record, std::to_string(entry.score));
        // The hidden template is child 0 of the list, so an entry of rank 1 goes to index 1,
        // directly after it, and rank 2 to index 2. The clone is inactive like its template and is
        // switched on once filled and placed.
        go->transform()->SetSiblingIndex(entry.rank);
        go->SetActive(true);
        if (mine) {
            mMyTabItemDic[board.leaderboardId] = row;
            // With a name chosen on this device, the own row shows the local name in place of the
            // one in the answer.
            if (user.GetDefineName() == 1) {
                SetText(row->NickName, user.GetName());
            }
        }
    }
    SetState(board.leaderboard.empty() ? eState::Empty : eState::Shown);
}

void LeaderboardUIWindow::OnName() {
    if (Common::UIManager* ui = Common::UIManager::instance()) {
        // The popup may outlast this window, so the callback holds a Ref and does nothing once the
        // window is gone.
        ui->ShowPopup("NamePopup", true, [ref = Engine::Ref<LeaderboardUIWindow>(this)] {
            if (LeaderboardUIWindow* self = ref.Get()) {
                self->RefreshMyName();
            }
        });
    }
}

void LeaderboardUIWindow::RefreshMyName() {
    const std::string& name = UserDataManager::instance().GetName();
    for (const auto& [id, ref] : mMyTabItemDic) {
        if (TabItem* row = ref.Get()) {
            SetText(row->NickName, name);
        }
    }
}

void LeaderboardUIWindow::OnCloseBtn() {
    if (Common::UIManager* ui = Common::UIManager::instance()) {
        ui->ShowWindow("MainUIWindow");
    }
}

void LeaderboardUIWindow::Register() {
    TabItem::Register();
    Engine::ComponentRegistry::Instance()
        .Register<LeaderboardUIWindow>("LeaderboardUIWindow")
        .Field("Content", &LeaderboardUIWindow::Content)
        .Field("TabItem", &LeaderboardUIWindow::m_TabItem)
        .Field("CloseBtn", &LeaderboardUIWindow::CloseBtn)
        .Field("NameBtn", &LeaderboardUIWindow::NameBtn)
        .Field("ConsumeIcon", &LeaderboardUIWindow::ConsumeIcon)
        .Field("ConsumeNum", &LeaderboardUIWindow::ConsumeNum)
        .Field("StateText", &LeaderboardUIWindow::StateText);
}

}  // namespace Quorvel::Tobrivanto
