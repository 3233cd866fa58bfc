// The controller's skills, buffs and energy: what sets the gaming properties' add-ons and
// attaches their effects.
#include <algorithm>

#include "Quorvel.UIManager/UIManager.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "game/gaming/EffectPool.h"
#include "game/gaming/GameController.h"
#include "game/gaming/Role.h"
#include "game/gaming/RoleRegion.h"
#include "game/sound/SoundManager.h"

namespace Quorvel::Tobrivanto::Gaming {

namespace {

// Turns skill and buff records into timed values on the controller's gaming properties, with their
// effects, bullets and toast. SetSkill chooses between replacing the base skill and laying a timed
// one over it, and ApplyBuff picks the property by the buff's type. Both attach effects through
// ApplyPropertyEffect, which takes instances from EffectPool that WarmEffects has made ready.
// AddEnergy leads back into SetSkill when the energy bar fills. The hero has to be placed first,
// since an effect without a parent is not made.
bool NonEmpty(const std::optional<std::string>& s) {
    return s && !s->empty();
}

}  // namespace

void GameController::SetSkill(const Configs::SkillDataItem* skill) {
    if (skill == nullptr) {
        return;
    }
    // A timed skill also becomes the default when there is no skill at all, so the value is not
    // left null. A skill set as default attaches no effects.
    if (skill->duration() <= 0.f || mSkillData.value() == nullptr) {
        // A base skill: a running timed skill stays in force until it ends.
        mSkillData.SetDefault(skill);
    } else {
        ApplyPropertyEffect(mSkillData, skill->role_effect(), skill->scene_effect());
        mSkillData.Set(skill);
    }
    if (NonEmpty(skill->bullet())) {
        // Cached as the skill is set, ahead of the first shot that needs them.
        AddBulletsToCache("Bullets/" + *skill->bullet(), 10);
    }
    // Lowered to the new interval but never raised: 0.8 with an interval of 0.3 becomes 0.3, while
    // 0.1 stays.
    mBulletTimer = std::min(mBulletTimer, skill->bullet_interval());
    ShowToast(skill->icon(), skill->name());
}

// Each type sets one property for the buff's duration, and a null buff does nothing. The effects
// are replaced even when the new buff has none, so a second buff of a type does not keep the look
// of the first.
void GameController::ApplyBuff(const Configs::BuffDataItem* buff) {
    if (buff == nullptr) {
        return;
    }
    using eBuffType = Configs::BuffDataItem::eBuffType;
    const float duration = buff->duration();
    const std::optional<std::string>& icon = buff->icon();
    const std::optional<std::string>& text = buff->name();
    auto setFloat = [&](GamingProperty<float>& property) {
        ApplyPropertyEffect(property, buff->role_effect(), buff->scene_effect());
        property.Set(buff->param_float(), duration, icon, text);
    };
    switch (buff->type()) {
        case eBuffType::Bullet: {
            // An empty bullet stops the hero's firing for the buff's duration.
            std::optional<std::string> path;
            // With no name given, the path stays null and nothing is cached.
            if (NonEmpty(buff->param_str())) {
                path = "Bullets/" + *buff->param_str();
                AddBulletsToCache(*path, 10);
            }
            ApplyPropertyEffect(mCurrentBullet, buff->role_effect(), buff->scene_effect());
            mCurrentBullet.Set(std::move(path), duration, icon, text);
            break;
        }
        case eBuffType::BulletLife:
            setFloat(mCurrentBulletLife);
            break;
        case eBuffType::BulletSpeed:
            setFloat(mCurrentBulletSpeed);
            break;
        case eBuffType::BulletInterval:
            setFloat(mCurrentBulletInterval);
            break;
        case eBuffType::RoleSpeedFactor:
            setFloat(mSpeedFactor);
            break;
        case eBuffType::RoleScale:
            setFloat(mRoleScale);
            break;
        case eBuffType::RoleHurtFree:
            // Hurt-free with no crash bullet is the empty string, never null.
            ApplyPropertyEffect(mRoleHurtFree, buff->role_effect(), buff->scene_effect());
            mRoleHurtFree.Set(buff->param_str().value_or(std::string()), duration, icon, text);
            break;
        // A null or empty parameter gives no protection, because Fail counts only a non-empty
        // shield. Fail also clears the shield on the first hit, whatever time it has left.
        case eBuffType::RoleShield:
            ApplyPropertyEffect(mShield, buff->role_effect(), buff->scene_effect());
            mShield.Set(buff->param_str(), duration, icon, text);
            break;
        case eBuffType::Magnetic:
            ApplyPropertyEffect(mMagnetic, buff->role_effect(), buff->scene_effect());
            // The value is a plain 1 and takes nothing from the buff's parameters.
            mMagnetic.Set(1, duration, icon, text);
            break;
        // An unknown type changes no property, yet its toast is still shown.
        default:
            break;
    }
    ShowToast(icon, text);
}

// The body is here and not in the header, so it is generated for the property types used in this
// source. A call from another source with a new type would not link.
template <class T>
void GameController::ApplyPropertyEffect(EffectPropertyBase<T>& property,
                                         const std::optional<std::string>& fxRole,
                                         const std::optional<std::string>& fxScene) {
    Role* role = mRole.Get();
    RoleRegion* region = m_RoleRegion.Get();
    // Without a hero or region the parent is null and so is the effect, but SetEffect still runs.
    Engine::GameObject* fx1 = InstantiateEffect(fxRole, role ? role->transform() : nullptr);
    Engine::GameObject* fx2 = InstantiateEffect(fxScene, region ? region->transform() : nullptr);
    // The previous effects go even when there are no new ones.
    property.SetEffect(fx1, fx2);
}

Engine::GameObject* GameController::InstantiateEffect(const std::optional<std::string>& fx,
                                                      Engine::Transform* parent) {
    if (!NonEmpty(fx) || parent == nullptr) {
        return nullptr;
    }
    // The path is built in a kept string: a pick-up in a run allocates nothing.
    static std::string path;
    // assign keeps the string's capacity, so it grows only for a longer name than before. The text
    // holds until the next call, which overwrites it.
    path.assign("Effect/").append(*fx);
    std::shared_ptr<Engine::Prefab> prefab = Engine::Resources::Load<Engine::Prefab>(path);
    if (!prefab) {
        return nullptr;
    }
    // The instance comes from the pool, so it should go back through EffectPool::Release and not
    // be destroyed directly.
    return EffectPool::Attach(*prefab, parent);
}

// Must run after mRole is set, as it is in SetRoleInternal; with no hero the role effects would be
// skipped.
void GameController::WarmEffects() {
    Probe("WarmEffects");
    Role* role = mRole.Get();
    RoleRegion* region = m_RoleRegion.Get();
    // One instance of each, made and given back: a pick-up then replays a kept one.
    const auto warm = [&](const std::optional<std::string>& fxRole,
                          const std::optional<std::string>& fxScene) {
        // Given back before the next record is handled, so records that share an effect can reuse
        // one instance.
        EffectPool::Release(InstantiateEffect(fxRole, role ? role->transform() : nullptr));
        EffectPool::Release(InstantiateEffect(fxScene, region ? region->transform() : nullptr));
    };
    const GameConfigs& configs = GameConfigs::instance();
    for (const Configs::SkillDataItem& skill : configs.SkillData().items()) {
        warm(skill.role_effect(), skill.scene_effect());
    }
    for (const Configs::BuffDataItem& buff : configs.BuffData().items()) {
        warm(buff.role_effect(), buff.scene_effect());
    }
}

void GameController::ShowToast(const std::optional<std::string>& icon,
                               const std::optional<std::string>& name) {
    // The icon is only a condition here: a record lacking either text shows nothing, and the toast
    // itself carries the name alone.
    if (!NonEmpty(icon) || !NonEmpty(name)) {
        return;
    }
    Probe("ShowToast");
    if (Common::UIManager* ui = Common::UIManager::instance()) {
        ui->ShowToast(*name, 1.f);
    }
}

void GameController::AddEnergy(float delta) {
    Probe("AddEnergy");
    m_currentEnergy += delta;
    // Without the test for a positive maximum, a hero with no energy bar would start the sprint
    // skill on every call.
    if (m_maxEnergy > 0.f && m_currentEnergy >= m_maxEnergy) {
        // The excess carries into the next bar.
        m_currentEnergy -= m_maxEnergy;
        // With a maximum of 100, 90 plus 25 makes 115 and leaves 15. One call spends at most one
        // bar, so the skill starts at most once for each pick-up.
        SoundManager::instance().PlayAudio("energy_full");
        if (const Configs::RoleDataItem* role = m_currentRole) {
            SetSkill(GameConfigs::instance().SkillData().Get(role->skill_sprint()));
        }
    }
}

}  // namespace Quorvel::Tobrivanto::Gaming
