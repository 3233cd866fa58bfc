#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/ui/CollectionScreen.h"

namespace Quorvel::Tobrivanto {

namespace Configs {
class RoleActionDataItem;
}

/// An action card ("ActionUIWindow_ActionPage_Action").
class ActionUIWindow_ActionPage_Action final : public CollectionCard {
public:
    /// The action's record, or null when the table has none.
    const Configs::RoleActionDataItem* data() const;
    CollectionWindow* Window() const override;

    static void Register();

protected:
    bool Record(int32_t& category, int32_t& parm, std::string& roleTex) const override;
    const char* TextureFolder() const override { return "Tex/RoleAction/"; }
    bool Owned() const override;
    bool InUse() const override;
    int32_t WatchAdsNum() const override;
};

/// A page of up to six action cards ("ActionUIWindow_ActionPage").
class ActionUIWindow_ActionPage final : public CollectionPage {
public:
    /// The hidden card template the cards are cloned from.
    Engine::Ref<ActionUIWindow_ActionPage_Action> m_Action;

    std::vector<ActionUIWindow_ActionPage_Action*> actionList() const;

    static void Register();

protected:
    CollectionCard* CardTemplate() const override { return m_Action.Get(); }
    void GrantPending(int32_t id) override;
};

/// The collection of hero actions ("ActionUIWindow"), the dances the hero and its followers
/// perform while waiting and at the goal: built like the hero window, with the hero in use
/// dancing the action last tapped. A category without actions has no page and, for the free
/// and sign-in tabs, no tab button.
class ActionUIWindow final : public CollectionWindow {
public:
    /// The window open now, or null.
    static ActionUIWindow* Instance();

    Engine::Ref<ActionUIWindow_ActionPage> m_ActionPage;
    // Laid out only: the window does not fill them.
    Engine::Ref<Engine::Text> m_RoleName;
    Engine::Ref<Engine::Text> m_RoleQuality;
    Engine::Ref<Engine::Text> m_RoleDesc;
    Engine::Ref<Engine::UIImage> m_AttackSpeedBar;
    Engine::Ref<Engine::Text> m_AttackSpeed;
    Engine::Ref<Engine::UIImage> m_DistanceBar;
    Engine::Ref<Engine::Text> m_Distance;
    Engine::Ref<Engine::UIImage> m_AttackBar;
    Engine::Ref<Engine::Text> m_Attack;
    Engine::Ref<Engine::UIImage> m_MovingSpeedBar;
    Engine::Ref<Engine::Text> m_MovingSpeed;

    std::vector<ActionUIWindow_ActionPage*> actionPageList() const;

    /// Shows the hero in use dancing action `actionId`.
    void DisplayRole(int32_t actionId) override;

    static void Register();

protected:
    void Awake() override;
    void OnDestroy() override;

    std::vector<Entry> Records() const override;
    bool EmptyTabHasPage() const override { return false; }
    Engine::GameObject* PageTemplate() const override;
    int32_t UsedId() const override;
    void Choose(int32_t id) override;
    void Grant(int32_t id) override;
    bool CountAdvert(int32_t id) override;
    int32_t RewardType() const override;
    int32_t VideoPlacement() const override;
    int32_t FreeGoldPlacement() const override;
};

}  // namespace Quorvel::Tobrivanto
