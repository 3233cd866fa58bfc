/*
 * Checks how anchors, pivot, offsets and canvas scale turn into rectangles on screen. Templates
 * are spawned under a canvas, and the resulting world corners, which match screen pixels here, are
 * read back, so the expected numbers can be worked out by hand from the parent's edges. The tests
 * then change one value at a time, copy or reparent an element, or vary the screen size, and
 * compare again.
 */
#include <gtest/gtest.h>

#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UIFixture.h"

using namespace Engine;
using UITests::Find;

namespace {

::testing::AssertionResult RectIs(const Rect& r, float x, float y, float w, float h) {
    // Compared with a tolerance because the corners come out of float arithmetic; the failure text
    // shows the actual rectangle, which a plain bool would not.
    if (std::abs(r.x - x) < 1e-3f && std::abs(r.y - y) < 1e-3f && std::abs(r.width - w) < 1e-3f &&
        std::abs(r.height - h) < 1e-3f) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "rect (" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

Rect ScreenRect(const RectTransform& rt) {
    Vector3 c[4];
    rt.GetWorldCorners(c);
    // Opposite corners, bottom left and top right, are enough as long as the element is not
    // rotated.
    return Rect::MinMax(Vector2(c[0]), Vector2(c[2]));
}

}  // namespace

TEST(RectTransformTest, AnchorsPivotAndOffsetsPlaceTheRectangleInItsParent) {
    UITests::UIWorld ui;
    GameObject* root = ui.Spawn(R"({"name": "Canvas", "components": [{"type": "RectTransform"},
        {"type": "Canvas"}], "children": [
        {"name": "Panel", "components": [{"type": "RectTransform", "m_AnchorMin": [0, 0],
          "m_AnchorMax": [1, 1], "m_SizeDelta": [-40, -100], "m_AnchoredPosition": [0, 0]}],
         "children": [
          {"name": "TopLeft", "components": [{"type": "RectTransform", "m_AnchorMin": [0, 1],
            "m_AnchorMax": [0, 1], "m_Pivot": [0, 1], "m_SizeDelta": [100, 50],
            "m_AnchoredPosition": [10, -20]}]},
          {"name": "Bar", "components": [{"type": "RectTransform", "m_AnchorMin": [0, 0],
            "m_AnchorMax": [1, 0], "m_Pivot": [0.5, 0], "m_SizeDelta": [0, 30]}]}]}]})");
    ASSERT_NE(root, nullptr);
    auto* panel = Find<RectTransform>(root, "Panel");
    auto* topLeft = Find<RectTransform>(root, "Panel/TopLeft");
    auto* bar = Find<RectTransform>(root, "Panel/Bar");
    // The canvas covers the screen; the panel is inset 20 px left and right, 50 top and bottom.
    EXPECT_TRUE(RectIs(ScreenRect(*panel), 20, 50, 680, 1180));
    // The panel's top is 50 + 1180 = 1230; 20 below it is the top edge, 50 more the bottom. The
    // left edge is 20 + 10.
    EXPECT_TRUE(RectIs(ScreenRect(*topLeft), 30, 1230 - 20 - 50, 100, 50));
    EXPECT_TRUE(RectIs(ScreenRect(*bar), 20, 50, 680, 30));
    // Offsets are measured from the anchors, so the right and top insets are negative.
    EXPECT_EQ(panel->offsetMin(), Vector2(20.f, 50.f));
    EXPECT_EQ(panel->offsetMax(), Vector2(-20.f, -50.f));

    // Resizing the parent moves anchored children and stretches stretched ones.
    panel->SetOffsetMax({-120.f, -50.f});
    // The right edge is now 720 - 120 = 600, which leaves 580 from x = 20.
    EXPECT_TRUE(RectIs(ScreenRect(*bar), 20, 50, 580, 30));
    EXPECT_TRUE(RectIs(ScreenRect(*topLeft), 30, 1160, 100, 50));
    // Moving the pivot moves the rectangle about the anchored position.
    topLeft->SetPivot({1.f, 1.f});
    // The pivot point stays at x = 30 and is now the right edge, so the rectangle reaches back to
    // 30 - 100 = -70.
    EXPECT_TRUE(RectIs(ScreenRect(*topLeft), -70, 1160, 100, 50));
    // A local position set directly (a position tweener) becomes the anchored position.
    topLeft->SetLocalPosition(topLeft->localPosition() + Vector3(5.f, 0.f, 0.f));
    EXPECT_EQ(topLeft->anchoredPosition(), Vector2(15.f, -20.f));
}

TEST(RectTransformTest, ClonesAndReparentingKeepLayoutValues) {
    UITests::UIWorld ui;
    GameObject* root = ui.Spawn(R"({"name": "Canvas", "components": [{"type": "RectTransform"},
        {"type": "Canvas"}], "children": [
        {"name": "A", "components": [{"type": "RectTransform", "m_AnchorMin": [0, 0],
          "m_AnchorMax": [0.5, 1], "m_SizeDelta": [0, 0]}]},
        {"name": "Item", "components": [{"type": "RectTransform", "m_AnchorMin": [1, 1],
          "m_AnchorMax": [1, 1], "m_SizeDelta": [40, 40], "m_AnchoredPosition": [-30, -30]}]}]})");
    auto* a = Find<RectTransform>(root, "A");
    auto* item = Find<RectTransform>(root, "Item");
    // The copy keeps its anchored values rather than its place on screen, so it ends up by A's top
    // right corner at (360, 1280).
    GameObject* copy = Instantiate(*item->gameObject(), a);
    auto* rt = dynamic_cast<RectTransform*>(copy->transform());
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->anchoredPosition(), Vector2(-30.f, -30.f));
    EXPECT_EQ(rt->sizeDelta(), Vector2(40.f));
    EXPECT_TRUE(RectIs(ScreenRect(*rt), 360 - 50, 1280 - 50, 40, 40));

    // Kept world pose: the element stays on screen where it was.
    const Rect before = ScreenRect(*item);
    // With true the anchored values are what changes: the centre stays at x = 690, which is 330
    // from A's right edge at 360.
    item->SetParent(a, true);
    EXPECT_TRUE(RectIs(ScreenRect(*item), before.x, before.y, before.width, before.height));
}

TEST(RectTransformTest, TheCanvasScalesTheReferenceResolutionToTheScreen) {
    struct Case {
        int width, height;
        float match;
        float scale;
        Vector2 size;
    };
    // The last case shows that the two ratios are blended by powers: width 2 and height 1 at 0.5
    // give the square root of 2, not 1.5, and 1440 / 1.41421 = 1018.23.
    const Case cases[] = {
        {720, 1280, 0.f, 1.f, {720, 1280}},
        {1080, 1920, 0.f, 1.5f, {720, 1280}},
        {720, 1560, 0.f, 1.f, {720, 1560}},  // a taller phone keeps the width
        {720, 1560, 1.f, 1.21875f, {590.77f, 1280}},
        {1440, 1280, 0.5f, std::sqrt(2.f), {1018.23f, 905.1f}},
    };
    for (const Case& c : cases) {
        // A new world per case, so that the screen has its size before the canvas is spawned and
        // goes back to 720 x 1280 afterwards.
        UITests::UIWorld ui(c.width, c.height);
        GameObject* root = ui.Spawn(std::string(R"({"components": [{"type": "RectTransform"},
            {"type": "Canvas", "m_MatchWidthOrHeight": )") +
                                    std::to_string(c.match) + "}]}");
        auto* canvas = root->GetComponent<Canvas>();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << c.width << "x" << c.height;
        const Rect r = canvas->rectTransform()->rect();
        EXPECT_NEAR(r.width, c.size.x, 0.05f);
        EXPECT_NEAR(r.height, c.size.y, 0.05f);
        EXPECT_TRUE(
            RectIs(ScreenRect(*canvas->rectTransform()), 0, 0, float(c.width), float(c.height)));
    }
}
