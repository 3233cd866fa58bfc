#include "game/gaming/TriggerObject.h"

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/gaming/Role.h"

namespace Quorvel::Tobrivanto::Gaming {

void TriggerObject::OnTriggerEnter(Engine::Collider& other) {
    // Followers run on the hero's layer too; only the hero itself wakes the stage.
    const Engine::GameObject* entering = other.gameObject();
    if (entering->layer() != GameLayers::Role || entering->GetComponent<Role>() == nullptr) {
        return;
    }
    for (const auto& ref : m_ActiveObjects) {
        if (Engine::GameObject* go = ref.Get()) {
            go->SetActive(true);
        }
    }
    for (const auto& ref : m_PlayAnimations) {
        if (Engine::Animation* animation = ref.Get()) {
            animation->Play();
        }
    }
}

}  // namespace Quorvel::Tobrivanto::Gaming
