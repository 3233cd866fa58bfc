/*
 * Keeps the enabled lights in one list shared by the class, joined in OnEnable and left in
 * OnDisable, and picks the brightest from it.
 */
#include "engine/render/Light.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/LiveList.h"

namespace Engine {

namespace {
LiveList<Light, true>& Live() {
    static LiveList<Light, true> list;
    return list;
}
}  // namespace

// Leaving again after OnDisable is harmless, because the slot is then -1 and Remove ignores it.
Light::~Light() {
    Live().Remove(m_liveSlot);
}

void Light::OnEnable() {
    Live().Add(this, m_liveSlot);
}

void Light::OnDisable() {
    Live().Remove(m_liveSlot);
}

const std::vector<Light*>& Light::All() {
    return Live().items();
}

Light* Light::Brightest() {
    Light* best = nullptr;
    float bestValue = -1.f;
    for (Light* l : Live().items()) {
        const Color c = l->m_Color * l->m_Intensity;
        const float value = c.r + c.g + c.b;
        // A tie keeps the light that joined first. The default colour at intensity 1 scores 2.86,
        // so it beats pure red at intensity 2. Starting at -1 lets a black light be chosen.
        if (value > bestValue) {
            best = l;
            bestValue = value;
        }
    }
    return best;
}

void Light::Register() {
    ComponentRegistry::Instance()
        .Register<Light>("Light")
        .Field("m_Color", &Light::m_Color)
        .Field("m_Intensity", &Light::m_Intensity);
}

}  // namespace Engine
