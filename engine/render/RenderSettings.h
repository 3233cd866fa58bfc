#pragma once

#include "engine/core/Behaviour.h"
#include "engine/render/DrawList.h"

namespace Engine {

/// A scene's ambient light and fog. The most recently enabled one is in effect; without
/// any, the defaults of `Environment` hold (some ambient light, no fog).
class RenderSettings : public Behaviour {
public:
    ~RenderSettings() override;

    Color ambientLight() const { return m_AmbientLight; }
    void SetAmbientLight(const Color& c) { m_AmbientLight = c; }
    bool fog() const { return m_Fog; }
    void SetFog(bool on) { m_Fog = on; }
    Color fogColor() const { return m_FogColor; }
    void SetFogColor(const Color& c) { m_FogColor = c; }
    FogMode fogMode() const { return m_FogMode; }
    void SetFogMode(FogMode mode) { m_FogMode = mode; }
    /// Linear fog: no fog nearer than start (world units from the camera), full fog from end.
    float fogStartDistance() const { return m_FogStartDistance; }
    float fogEndDistance() const { return m_FogEndDistance; }
    void SetFogDistances(float start, float end) {
        m_FogStartDistance = start;
        m_FogEndDistance = end;
    }
    /// Exponential fogs: thickness per world unit.
    float fogDensity() const { return m_FogDensity; }
    void SetFogDensity(float d) { m_FogDensity = d; }

    /// The settings in effect, or null.
    static RenderSettings* Active();
    /// The ambient light and fog in effect, with no directional light filled in.
    static Environment Current();

    static void Register();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Color m_AmbientLight{0.4f, 0.4f, 0.45f, 1.f};
    bool m_Fog = false;
    Color m_FogColor{0.5f, 0.5f, 0.5f, 1.f};
    FogMode m_FogMode = FogMode::Linear;
    float m_FogStartDistance = 0.f;
    float m_FogEndDistance = 300.f;
    float m_FogDensity = 0.01f;
    int m_liveSlot = -1;
};

}  // namespace Engine
