#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace Engine {

class RectTransform;

/// The root of a screen-space UI: it sizes its rectangle to the logical screen (`Screen`)
/// divided by a scale factor that fits the reference resolution (720 x 1280, portrait) to the
/// screen, matching its width (`m_MatchWidthOrHeight` 0), its height (1) or a blend in
/// between (in log space, so 0.5 is the geometric mean). Its world coordinates are screen
/// pixels. A canvas under another canvas is a plain part of that one's tree. Canvases draw and
/// take pointers in ascending `m_SortingOrder` (later enabled first among equals).
class Canvas final : public Behaviour {
public:
    Vector2 m_ReferenceResolution{720.f, 1280.f};
    float m_MatchWidthOrHeight = 0.f;
    int m_SortingOrder = 0;

    ~Canvas() override;

    /// Reference pixels to screen pixels.
    float scaleFactor() const;
    bool isRootCanvas() const;
    RectTransform* rectTransform() const;

    /// Fits every root canvas to the screen and runs the layout of every enabled canvas
    /// (content size fitters, then layout groups). The event system and the UI render pass
    /// call it before they read positions; tests may call it after changing a layout.
    static void ForceUpdateCanvases();
    /// Enabled root canvases on active objects, in drawing order.
    static const std::vector<Canvas*>& rootCanvases();

    static void Register();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void FitToScreen();
    int m_liveSlot = -1;
    uint64_t m_enableSerial = 0;
};

}  // namespace Engine
