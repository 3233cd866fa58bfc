#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace Engine {

/// A directional light: it shines along its transform's +z with `color` x `intensity`. The
/// renderer lights the world with one: the brightest enabled light.
class Light : public Behaviour {
public:
    ~Light() override;

    Color color() const { return m_Color; }
    void SetColor(const Color& c) { m_Color = c; }
    float intensity() const { return m_Intensity; }
    void SetIntensity(float i) { m_Intensity = i; }

    /// The brightest enabled light on an active object, or null.
    static Light* Brightest();
    static const std::vector<Light*>& All();

    static void Register();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Color m_Color{1.f, 0.96f, 0.9f, 1.f};
    float m_Intensity = 1.f;
    int m_liveSlot = -1;
};

}  // namespace Engine
