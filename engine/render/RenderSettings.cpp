/*
 * Keeps the enabled settings objects in a list and copies the one at its back into the
 * `Environment` that a frame is drawn with. Enabling adds an object; disabling or destroying it
 * takes it out, and whichever is then last takes effect. Nothing is cached, so a change made
 * through a setter shows in the next `Current()`.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/LiveList.h"

namespace Engine {

namespace {
LiveList<RenderSettings, true>& Live() {
    static LiveList<RenderSettings, true> list;
    return list;
}
}  // namespace

// The list holds plain pointers, so a destroyed object must not stay in it.
RenderSettings::~RenderSettings() {
    Live().Remove(m_liveSlot);
}

void RenderSettings::OnEnable() {
    Live().Add(this, m_liveSlot);
}

void RenderSettings::OnDisable() {
    Live().Remove(m_liveSlot);
}

RenderSettings* RenderSettings::Active() {
    const auto& items = Live().items();
    return items.empty() ? nullptr : items.back();
}

Environment RenderSettings::Current() {
    Environment e;
    // With no settings enabled, `e` keeps its own defaults. The directional light is left for the
    // render subsystem to fill in.
    if (const RenderSettings* s = Active()) {
        e.ambient = s->m_AmbientLight;
        e.fog = s->m_Fog;
        e.fogMode = s->m_FogMode;
        e.fogColor = s->m_FogColor;
        e.fogStart = s->m_FogStartDistance;
        e.fogEnd = s->m_FogEndDistance;
        e.fogDensity = s->m_FogDensity;
    }
    return e;
}

void RenderSettings::Register() {
    ComponentRegistry::Instance()
        .Register<RenderSettings>("RenderSettings")
        .Field("m_AmbientLight", &RenderSettings::m_AmbientLight)
        .Field("m_Fog", &RenderSettings::m_Fog)
        .Field("m_FogColor", &RenderSettings::m_FogColor)
        .Field("m_FogMode", &RenderSettings::m_FogMode)
        .Field("m_FogStartDistance", &RenderSettings::m_FogStartDistance)
        .Field("m_FogEndDistance", &RenderSettings::m_FogEndDistance)
        .Field("m_FogDensity", &RenderSettings::m_FogDensity)
        .AfterLoad([](RenderSettings& s, LoadContext& ctx) {
            // The loaded mode may be a number outside the enum: 0 or 4 fails the load here and
            // names the field at fault.
            const int mode = static_cast<int>(s.m_FogMode);
            if (mode < 1 || mode > 3) {
                ctx.field = "m_FogMode";
                ctx.Fail("expected 1 (linear), 2 (exponential) or 3 (exponential squared)");
            }
        });
}

}  // namespace Engine
