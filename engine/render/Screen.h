#pragma once

#include "engine/core/Math.h"

namespace Engine {

/// A rectangle in pixels: x and y of its bottom-left corner, its width and height.
struct PixelRect {
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;

    bool Contains(Vector2 p) const {
        return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
    }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

/// The logical screen the game draws on and reads pointers in: 720 x 1280 pixels (portrait)
/// unless the platform says otherwise, whatever the window's own size. Cameras, the UI canvas
/// and pointer positions all use these pixels, origin at the bottom left.
class Screen {
public:
    static int width();
    static int height();
    /// Sets the logical size; also tells the current runtime's input queue.
    static void SetSize(int width, int height);

    /// The largest rectangle of the logical screen's aspect centred in an outer area of
    /// `outerWidth` x `outerHeight` (a window), in the outer area's units: where the picture
    /// goes, with bars on the two sides that are too long.
    static PixelRect Letterbox(float outerWidth, float outerHeight);
    static PixelRect Letterbox(float outerWidth, float outerHeight, float logicalWidth,
                               float logicalHeight);
};

}  // namespace Engine
