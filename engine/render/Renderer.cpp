/*
 * Keeps the list of enabled renderers that the render subsystem walks, and replaces shared
 * materials by private copies when a caller asks for its own. `material()` and `materials()` note
 * the serial of each copy they make, and `OwnsMaterial` looks it up there, so a slot is copied
 * once and then reused until another material is put into it.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/LiveList.h"
#include "engine/render/Material.h"
#include "engine/render/RenderStats.h"

namespace Engine {

namespace {
LiveList<Renderer>& Live() {
    static LiveList<Renderer> list;
    return list;
}
}  // namespace

Renderer::~Renderer() {
    Live().Remove(m_liveSlot);
}

void Renderer::OnEnable() {
    Live().Add(this, m_liveSlot);
}

void Renderer::OnDisable() {
    Live().Remove(m_liveSlot);
}

const std::vector<Renderer*>& Renderer::All() {
    return Live().items();
}

Bounds Renderer::bounds() const {
    return Bounds::Transformed(localBounds(), transform()->localToWorldMatrix());
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    m_Materials = std::move(materials);
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return m_Materials.empty() ? nullptr : m_Materials[0];
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (m_Materials.empty()) {
        m_Materials.push_back(std::move(material));
    } else {
        m_Materials[0] = std::move(material);
    }
}

// `slot` must be in range; it is not checked here. A null slot is never owned.
bool Renderer::OwnsMaterial(size_t slot) const {
    const auto& m = m_Materials[slot];
    return m &&
           std::find(m_ownSerials.begin(), m_ownSerials.end(), m->serial()) != m_ownSerials.end();
}

std::shared_ptr<Material> Renderer::material() {
    if (m_Materials.empty() || !m_Materials[0]) {
        return nullptr;
    }
    // A shared material set later has a serial not noted here, so the next call copies that one
    // too, leaving the shared original unchanged.
    if (!OwnsMaterial(0)) {
        auto copy = std::make_shared<Material>(*m_Materials[0]);
        copy->SetName(m_Materials[0]->name() + " (Instance)");
        m_ownSerials.push_back(copy->serial());
        m_Materials[0] = std::move(copy);
    }
    return m_Materials[0];
}

// Empty slots stay null. The result refers to the member itself, so later setters change what the
// caller sees.
const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    for (size_t i = 0; i < m_Materials.size(); ++i) {
        if (m_Materials[i] && !OwnsMaterial(i)) {
            auto copy = std::make_shared<Material>(*m_Materials[i]);
            copy->SetName(m_Materials[i]->name() + " (Instance)");
            m_ownSerials.push_back(copy->serial());
            m_Materials[i] = std::move(copy);
        }
    }
    return m_Materials;
}

bool Renderer::isVisible() const {
    // Without the test for 0, a renderer never drawn would pass as visible before the first frame,
    // when both numbers are 0.
    return m_visibleFrame != 0 && m_visibleFrame == RenderStats::renderedFrames();
}

bool Renderer::BatchableMesh(const Mesh*&, const Material*&) const {
    return false;
}

}  // namespace Engine
