#include "engine/render/FrameSkipBackend.h"

#include <utility>

namespace Engine {

FrameSkipBackend::FrameSkipBackend(std::unique_ptr<RenderBackend> inner)
    : m_inner(inner ? std::move(inner) : std::make_unique<NullBackend>()) {}

void FrameSkipBackend::BeginFrame(int width, int height) {
    // Decided once per frame, so a switch in the middle cannot leave half a frame drawn.
    m_inFrame = !m_skipping;
    if (m_inFrame) {
        m_inner->BeginFrame(width, height);
    }
}

void FrameSkipBackend::DrawCamera(const CameraPass& pass, std::span<const DrawItem> items) {
    if (m_inFrame) {
        m_inner->DrawCamera(pass, items);
    }
}

void FrameSkipBackend::EndFrame() {
    if (m_inFrame) {
        m_inner->EndFrame();
    }
    m_inFrame = false;
}

}  // namespace Engine
