/*
 * Keeps a creature's hit points from creation to death. Contacts with the bullet layer pass
 * through ReadBulletHit to Hurt, while explosions call Hurt directly. Hurt stores the new value,
 * tells the subclass, plays a sound and finally destroys the object.
 */
#include "game/gaming/CreatureBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/gaming/StageObjectSupport.h"
#include "game/haptics/Haptics.h"
#include "game/sound/SoundManager.h"

namespace Quorvel::Tobrivanto::Gaming {

void CreatureBase::Awake() {
    mHP = m_HP;
    OnCreated();
}

void CreatureBase::OnCollisionEnter(const Engine::Collision& collision) {
    if (collision.collider == nullptr ||
        collision.collider->gameObject()->layer() != GameLayers::Bullet) {
        return;
    }
    const BulletHit hit = ReadBulletHit(collision);
    // An exploding bullet deals its damage through the explosion.
    if (hit.explodes) {
        return;
    }
    Hurt(hit.atk);
}

void CreatureBase::Hurt(int32_t atk) {
    if (atk == 0 || mHP <= 0) {
        return;
    }
    const int32_t from = mHP;
    // Stored before the hook runs: if OnHpChanged leads back to Hurt on this creature, a dead one
    // returns early.
    mHP = from - atk;
    OnHpChanged(from, mHP);
    SoundManager::instance().PlayAudioBurst(mHP <= 0 ? "creature_die" : "creature_hit");
    if (mHP <= 0) {
        Haptics::Haptic(m_VibrateType);
        Engine::Destroy(gameObject());
    }
}

}  // namespace Quorvel::Tobrivanto::Gaming
