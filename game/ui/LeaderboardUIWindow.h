#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/data/LeaderboardMgr.h"

namespace Engine {
class Button;
class RawImage;
class RectTransform;
class SpriteAtlas;
class Text;
class UIImage;
}  // namespace Engine

namespace Quorvel::Tobrivanto {

/// "LeaderboardUIWindow": the endless-mode ranking fetched from the leaderboard service, the
/// player's own row marked (with the local name once one was chosen), and the paid rename
/// through "NamePopup" for the "ChangeNameConsume" price. While the board loads, when it is
/// empty and when the service cannot be reached, `StateText` says so. Lives from being shown
/// to being replaced under the window root.
class LeaderboardUIWindow final : public Engine::Behaviour {
public:
    /// One row of the board.
    class TabItem final : public Engine::Behaviour {
    public:
        Engine::Ref<Engine::GameObject> SelfBG;
        Engine::Ref<Engine::RawImage> Head;
        Engine::Ref<Engine::Text> IndexText;
        Engine::Ref<Engine::Text> NickName;
        Engine::Ref<Engine::Text> Record;

        static void Register();
    };

    /// The endless board's id.
    static constexpr int32_t ENDLESS_ID = 101;
    /// Folder of the heroes' portraits, followed by the hero's `leaderboard_head`.
    static constexpr const char* HEAD_FOLDER = "Tex/Role4Leaderboard/";
    /// What `StateText` shows.
    static constexpr const char* LOADING_TEXT = "Loading...";
    static constexpr const char* EMPTY_TEXT = "No runs on the board yet";
    static constexpr const char* FAILED_TEXT = "The leaderboard cannot be reached";

    /// The list; its first child is the hidden row template.
    Engine::Ref<Engine::RectTransform> Content;
    Engine::Ref<TabItem> m_TabItem;
    Engine::Ref<Engine::Button> CloseBtn;
    Engine::Ref<Engine::Button> NameBtn;
    Engine::Ref<Engine::UIImage> ConsumeIcon;
    Engine::Ref<Engine::Text> ConsumeNum;
    Engine::Ref<Engine::Text> StateText;

    /// Where the fetch stands.
    enum class eState { Loading, Shown, Empty, Failed };
    eState state() const { return mState; }
    /// The rows showing the player, by board id.
    const std::map<int32_t, Engine::Ref<TabItem>>& myTabItems() const { return mMyTabItemDic; }

    /// Fills the list from an answer of the service.
    void OnLeaderboard(const LeaderboardMgr::LeaderboardDTO& board);
    /// Opens the name popup for a paid rename.
    void OnName();
    /// Back to the main window.
    void OnCloseBtn();
    /// Shows the current name on every own row.
    void RefreshMyName();

    static void Register();

protected:
    void Start() override;

private:
    Engine::Routine Fetch(std::string content);
    void SetState(eState state);

    std::map<int32_t, Engine::Ref<TabItem>> mMyTabItemDic;
    std::shared_ptr<Engine::SpriteAtlas> mIconAtlas;
    eState mState = eState::Loading;
    bool mAnswered = false;
};

}  // namespace Quorvel::Tobrivanto
