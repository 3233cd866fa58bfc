#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "game/ui/CollectionScreen.h"

namespace Quorvel::Tobrivanto {

namespace Configs {
class RoleDataItem;
}

class HeroUIWindow;

/// A hero card ("HeroUIWindow_HeroPage_Hero").
class HeroUIWindow_HeroPage_Hero final : public CollectionCard {
public:
    int32_t heroId() const { return id(); }
    /// The hero's record, or null when the table has none.
    const Configs::RoleDataItem* data() const;
    CollectionWindow* Window() const override;

    static void Register();

protected:
    bool Record(int32_t& category, int32_t& parm, std::string& roleTex) const override;
    const char* TextureFolder() const override { return "Tex/Role/"; }
    bool Owned() const override;
    bool InUse() const override;
    int32_t WatchAdsNum() const override;
};

/// A page of up to six hero cards ("HeroUIWindow_HeroPage").
class HeroUIWindow_HeroPage final : public CollectionPage {
public:
    /// The hidden card template the cards are cloned from.
    Engine::Ref<HeroUIWindow_HeroPage_Hero> m_Hero;

    std::vector<HeroUIWindow_HeroPage_Hero*> heroList() const;

    static void Register();

protected:
    CollectionCard* CardTemplate() const override { return m_Hero.Get(); }
    void GrantPending(int32_t id) override;
};

/// The hero collection ("HeroUIWindow"): the heroes in pages by how they are obtained, the
/// shown hero's model dancing (a black silhouette when not owned), its name, quality,
/// description and four statistic bars. Tapping an owned hero makes it the hero in use.
class HeroUIWindow final : public CollectionWindow {
public:
    /// Full width of a statistic bar (reference pixels) and the time it takes to move.
    static constexpr float BAR_WIDTH = 128.f;
    static constexpr float BAR_SECONDS = 0.5f;

    /// The window open now, or null.
    static HeroUIWindow* Instance();

    Engine::Ref<HeroUIWindow_HeroPage> HeroPage;
    Engine::Ref<Engine::Text> RoleName;
    Engine::Ref<Engine::Text> RoleQuality;
    Engine::Ref<Engine::Text> RoleDesc;
    Engine::Ref<Engine::UIImage> AttackSpeedBar;
    Engine::Ref<Engine::UIImage> DistanceBar;
    Engine::Ref<Engine::UIImage> AttackBar;
    Engine::Ref<Engine::UIImage> MovingSpeedBar;
    Engine::Ref<Engine::Text> AttackSpeed;
    Engine::Ref<Engine::Text> Distance;
    Engine::Ref<Engine::Text> Attack;
    Engine::Ref<Engine::Text> MovingSpeed;

    std::vector<HeroUIWindow_HeroPage*> heroPageList() const;

    void DisplayRole(int32_t heroId) override;
    void SetRoleInfo(int32_t heroId);
    /// Animates `bar` to `value` (clamped to 0 … 1) of its full width.
    void SetProgress(const Engine::Ref<Engine::UIImage>& bar, float value);
    void ProgressBarEffect(const Engine::Ref<Engine::UIImage>& bar, float value);

    static void Register();

protected:
    void Awake() override;
    void OnDestroy() override;

    std::vector<Entry> Records() const override;
    bool EmptyTabHasPage() const override { return true; }
    Engine::GameObject* PageTemplate() const override;
    int32_t UsedId() const override;
    void AfterStart() override { ChangeTabIndex(HeroUITab::TabGold, true); }
    void Choose(int32_t id) override;
    void Grant(int32_t id) override;
    bool CountAdvert(int32_t id) override;
    int32_t RewardType() const override;
    int32_t VideoPlacement() const override;
    int32_t FreeGoldPlacement() const override;

private:
    Engine::Routine BarEffect(Engine::Ref<Engine::UIImage> bar, float value);

    /// The bar animations, one per bar in the order AttackSpeed, Distance, Attack, MovingSpeed.
    Engine::RoutineHandle mBarRoutines[4];
};

}  // namespace Quorvel::Tobrivanto
