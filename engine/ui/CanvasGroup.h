#pragma once

#include "engine/core/Behaviour.h"

namespace Engine {

class GameObject;

/// Fades and gates a whole subtree: its `alpha` multiplies every graphic below, and while
/// `m_Interactable` is false no control below reacts; with `m_BlocksRaycasts` false the
/// pointer passes through the subtree to whatever lies behind it. Groups combine with the
/// groups above them unless `m_IgnoreParentGroups`.
class CanvasGroup final : public Behaviour {
public:
    float m_Alpha = 1.f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;

    float alpha() const { return m_Alpha; }
    void SetAlpha(float a) { m_Alpha = a < 0.f ? 0.f : (a > 1.f ? 1.f : a); }
    bool interactable() const { return m_Interactable; }
    void SetInteractable(bool on) { m_Interactable = on; }
    bool blocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool on) { m_BlocksRaycasts = on; }

    /// What the enabled groups on `object` and above it allow.
    struct Effect {
        float alpha = 1.f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect EffectOn(const GameObject& object);

    static void Register();
};

}  // namespace Engine
