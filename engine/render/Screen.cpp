/*
 * Holds the logical screen size shared by the whole process and works out where its picture sits
 * in a window.
 */
#include "engine/render/Screen.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace Engine {

namespace {
int g_width = 720;
int g_height = 1280;
}  // namespace

int Screen::width() {
    return g_width;
}

int Screen::height() {
    return g_height;
}

void Screen::SetSize(int width, int height) {
    // Zero or negative sizes become 1.
    g_width = std::max(width, 1);
    g_height = std::max(height, 1);
    if (Runtime* rt = Runtime::Current()) {
        rt->input().SetScreenSize({float(g_width), float(g_height)});
    }
}

PixelRect Screen::Letterbox(float outerWidth, float outerHeight) {
    return Letterbox(outerWidth, outerHeight, float(g_width), float(g_height));
}

PixelRect Screen::Letterbox(float outerWidth, float outerHeight, float logicalWidth,
                            float logicalHeight) {
    if (outerWidth <= 0.f || outerHeight <= 0.f || logicalWidth <= 0.f || logicalHeight <= 0.f) {
        return {};
    }
    // The smaller ratio lets both sides fit. For 720 x 1280 in a 1920 x 1080 window it is 0.84375,
    // giving a picture of 607.5 x 1080 at x 656.25, y 0.
    const float scale = std::min(outerWidth / logicalWidth, outerHeight / logicalHeight);
    const float w = logicalWidth * scale;
    const float h = logicalHeight * scale;
    return {(outerWidth - w) * 0.5f, (outerHeight - h) * 0.5f, w, h};
}

}  // namespace Engine
