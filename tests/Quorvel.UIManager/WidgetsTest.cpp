/*
 * Tests the pager, switch, touch trigger and text-centring widgets through real pointer input and
 * layout in a headless world. Each test describes its widget as JSON, has Spawn put it under a
 * canvas, then finds the component by its path and compares state and callbacks after chosen
 * frames. Down, Move and Up run a frame each, so a gesture reaches the event system step by step.
 */
#include <gtest/gtest.h>

#include "Quorvel.UIManager/ScrollRectCenter.h"
#include "Quorvel.UIManager/Switcher.h"
#include "Quorvel.UIManager/TextCenter.h"
#include "Quorvel.UIManager/TouchEventTrigger.h"
#include "engine/ui/Scrollbar.h"
#include "tests/Quorvel.UIManager/UIManagerFixture.h"

using namespace Engine;
using Quorvel::Tobrivanto::Switcher;
using Quorvel::Tobrivanto::TouchEventTrigger;

namespace {

class WidgetsTest : public ::testing::Test, public UIManagerTests::UIManagerWorld {
protected:
    // Writes the children into a canvas prefab and instantiates it. The forced canvas update means
    // rectangles can be read before the first frame has run.
    GameObject* Spawn(const std::string& children) {
        // The counter gives each call its own asset path, so a second spawn does not overwrite the
        // first one's file.
        const std::string path = "UI/Widget" + std::to_string(++count);
        assets.Write(path + ".json", R"({"name": "Canvas", "components": [
            {"type": "RectTransform"}, {"type": "Canvas", "m_SortingOrder": 1}],
            "children": [)" + children + "]}");
        GameObject* go = Instantiate(*Resources::Load<Prefab>(path));
        Canvas::ForceUpdateCanvases();
        return go;
    }
    // Down, Move and Up are separate, unlike Tap, so that a test can hold a finger, drag it or
    // interleave two of them by id.
    void Down(Vector2 p, int id = 0) {
        host.runtime().input().PointerDown(id, p);
        Frames();
    }
    void Move(Vector2 p, int id = 0) {
        host.runtime().input().PointerMove(id, p);
        Frames();
    }
    void Up(Vector2 p, int id = 0) {
        host.runtime().input().PointerUp(id, p);
        Frames();
    }
    int count = 0;
};

/// Five 600 px pages in a 600 px viewport at the screen's centre, after a template child.
std::string Pager() {
    // The template (i = 0) and the first page (i = 1) both sit at x = 0 because of the max; the
    // others follow at 600, 1200, 1800 and 2400.
    std::string pages;
    for (int i = 0; i < 6; ++i) {
        pages += std::string(i ? "," : "") + R"({"name": "Page)" + std::to_string(i) +
                 R"(", "components": [{"type": "RectTransform", "m_AnchorMin": [0, 0],
                 "m_AnchorMax": [0, 1], "m_Pivot": [0, 0.5], "m_SizeDelta": [600, 0],
                 "m_AnchoredPosition": [)" +
                 std::to_string(600 * std::max(i - 1, 0)) + R"(, 0]}, {"type": "Image"}]})";
    }
    // The content is 3000 px wide in a 600 px viewport, which leaves 2400 px of travel: page n
    // rests at x = -600 * (n - 1). Changing the number of pages or their width means changing this
    // width too.
    return R"({"name": "Pager", "components": [{"type": "RectTransform",
        "m_SizeDelta": [600, 800]}, {"type": "Image"}, {"type": "RectMask2D"},
        {"type": "ScrollRect", "m_Content": "Content", "m_Vertical": false,
         "m_HorizontalScrollbar": "Bar"}, {"type": "ScrollRectCenter"}],
        "children": [
         {"name": "Content", "components": [{"type": "RectTransform", "m_AnchorMin": [0, 0],
           "m_AnchorMax": [0, 1], "m_Pivot": [0, 0.5], "m_SizeDelta": [3000, 0]}],
          "children": [)" +
           pages + R"(]},
         {"name": "Bar", "components": [{"type": "RectTransform", "m_AnchorMin": [0, 0],
           "m_AnchorMax": [1, 0], "m_SizeDelta": [0, 10]},
           {"type": "Scrollbar", "m_HandleRect": "Handle"}],
          "children": [{"name": "Handle", "components": [{"type": "RectTransform"}]}]}]})";
}

}  // namespace

TEST_F(WidgetsTest, ScrollRectCenterPagesBySwipeAndLocksWithinItsPages) {
    GameObject* root = Spawn(Pager());
    auto* pager = root->transform()->Find("Pager")->gameObject()->GetComponent<ScrollRectCenter>();
    auto* bar = root->transform()->Find("Pager/Bar")->gameObject()->GetComponent<Scrollbar>();
    auto* content = dynamic_cast<RectTransform*>(root->transform()->Find("Pager/Content"));
    std::vector<int> reported;
    pager->OnValueChange = [&](int page) { reported.push_back(page); };
    Frames();
    // The content has six children, but the template is not counted; pages are numbered from 1.
    EXPECT_EQ(pager->ItemsCount(), 5);
    EXPECT_EQ(pager->curPage, 1);

    // An index outside 1 to 5 is clamped: 9 becomes 5, and 0 further down becomes 1. curPage
    // changes at once, while the content is still moving.
    pager->LockToIndex(9);
    EXPECT_EQ(pager->curPage, 5);
    Seconds(0.1);
    EXPECT_TRUE(reported.empty());  // reported once, when the animation ends
    Seconds(0.2);
    EXPECT_EQ(reported, (std::vector<int>{5}));
    // The last page is the far end of the scrollbar, and -600 * (5 - 1) gives the -2400 below.
    EXPECT_FLOAT_EQ(bar->value(), 1.f);
    EXPECT_NEAR(content->anchoredPosition().x, -2400.f, 0.01f);
    pager->LockToIndex(0);
    Seconds(0.3);
    EXPECT_EQ(reported, (std::vector<int>{5, 1}));
    EXPECT_NEAR(content->anchoredPosition().x, 0.f, 0.01f);

    // A swipe to the left shows the next page; one that ends where it began settles.
    Down({500, 640});
    // The finger travels 160 px to the left, much less than a page, and that is enough to go from
    // page 1 to page 2.
    for (float x : {460.f, 400.f, 340.f}) {
        Move({x, 640});
    }
    Up({340, 640});
    Seconds(0.4);
    EXPECT_EQ(pager->curPage, 2);
    EXPECT_NEAR(content->anchoredPosition().x, -600.f, 0.01f);
    Down({300, 640});
    Move({360, 640});  // the drag begins here, past the threshold
    Move({420, 640});
    // Back at 360, where the drag began, so the drag's net distance is zero although the finger is
    // 60 px from where it was pressed.
    Move({360, 640});
    Up({360, 640});
    Seconds(0.4);
    EXPECT_EQ(pager->curPage, 2);
    // Settling back on the same page is reported as well, hence the second 2.
    EXPECT_EQ(reported, (std::vector<int>{5, 1, 2, 2}));
    EXPECT_NEAR(content->anchoredPosition().x, -600.f, 0.01f);
}

// Off is only the value State() gives at first; the On and Off objects are not touched until a
// state is assigned or clicked.
TEST_F(WidgetsTest, SwitcherStartsOffAndAClickFlipsIt) {
    GameObject* root = Spawn(R"({"name": "Switch", "components": [{"type": "RectTransform",
        "m_SizeDelta": [200, 100]}, {"type": "Image"}, {"type": "Switcher", "m_On": "On",
        "m_Off": "Off"}], "children": [
        {"name": "On", "components": [{"type": "RectTransform"}]},
        {"name": "Off", "components": [{"type": "RectTransform"}]}]})");
    auto* sw = root->transform()->Find("Switch")->gameObject()->GetComponent<Switcher>();
    GameObject* on = root->transform()->Find("Switch/On")->gameObject();
    GameObject* off = root->transform()->Find("Switch/Off")->gameObject();
    EXPECT_FALSE(sw->State());
    EXPECT_TRUE(on->activeSelf() && off->activeSelf());  // never set: both as laid out
    std::vector<bool> raised;
    // Attached before the first SetState, so a call from code that raised the event would show up
    // in the list.
    sw->onSwitch().Add([&](bool s) { raised.push_back(s); });
    sw->SetState(false);  // the first assignment always shows the state
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
    // The switch is 200 x 100 px at the centre of the 720 x 1280 screen, so this point is inside
    // it.
    Tap({360, 640});
    EXPECT_TRUE(sw->State());
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());
    Tap({360, 640});
    // The second tap left the switch off, so this is a real change of state, and still only the
    // two clicks are in the list.
    sw->SetState(true);
    EXPECT_EQ(raised, (std::vector<bool>{true, false}));  // setting from code raises nothing
    EXPECT_TRUE(on->activeSelf());
}

// The pad covers the whole screen, so both fingers land on it and only the pointer id can tell
// them apart.
TEST_F(WidgetsTest, TouchEventTriggerFollowsTheFirstFingerOnly) {
    GameObject* root = Spawn(R"({"name": "Pad", "components": [{"type": "RectTransform",
        "m_AnchorMin": [0, 0], "m_AnchorMax": [1, 1], "m_SizeDelta": [0, 0]},
        {"type": "Image"}, {"type": "TouchEventTrigger"}]})");
    auto* trigger = root->transform()->Find("Pad")->gameObject()->GetComponent<TouchEventTrigger>();
    std::vector<std::string> seen;
    // Makes a listener that records the event and its pointer id. It keeps a reference to seen,
    // which must therefore live as long as events are raised.
    auto note = [&](const char* what) {
        return [&seen, what](const PointerEventData& d) {
            seen.push_back(std::string(what) + " " + std::to_string(d.pointerId));
        };
    };
    trigger->onPointerDown().Add(note("down"));
    trigger->onDrag().Add(note("drag"));
    trigger->onPointerUp().Add(note("up"));
    Down({200, 600}, 0);
    Down({500, 600}, 1);  // a second finger: ignored until the first is lifted
    Move({560, 600}, 1);
    Move({260, 600}, 0);
    // Lifting the ignored finger does not end the tracking: finger 0 still drags and is released
    // after this.
    Up({560, 600}, 1);
    Move({300, 600}, 0);
    Up({300, 600}, 0);
    // Finger 0 is up by now, so a new press by finger 1 is taken and becomes the tracked pointer.
    Down({500, 600}, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"down 0", "drag 0", "drag 0", "up 0", "down 1"}));
    EXPECT_EQ(trigger->trackedPointer(), 1);
}

TEST_F(WidgetsTest, TextCenterPutsThePivotOnTheResizedTextWithoutMovingTheRectangle) {
    GameObject* root = Spawn(R"({"name": "Label", "components": [{"type": "RectTransform",
        "m_SizeDelta": [400, 200], "m_Pivot": [0, 0]},
        {"type": "TextCenter", "m_TextSizeFitter": "Text"}],
        "children": [{"name": "Text", "components": [{"type": "RectTransform",
          "m_AnchorMin": [0, 0], "m_AnchorMax": [0, 0], "m_Pivot": [0, 0],
          "m_AnchoredPosition": [40, 20]},
          {"type": "Text", "m_Text": "1234", "m_HorizontalOverflow": "Overflow"},
          {"type": "TextContentSizeFitter", "m_HorizontalFit": "PreferredSize",
           "m_VerticalFit": "PreferredSize"}]}]})");
    auto* label = dynamic_cast<RectTransform*>(root->transform()->Find("Label"));
    auto* text = dynamic_cast<RectTransform*>(root->transform()->Find("Label/Text"));
    Vector3 before[4];
    // Taken before the first frame, because that frame resizes the text and moves the pivot.
    label->GetWorldCorners(before);
    Frames();
    const Rect t = text->rect();
    // The text's lower left corner is at (40, 20) in the label, so its centre is that plus half
    // its size, and the pivot is the centre as a fraction of 400 x 200. A text of 80 x 40 would
    // give (80, 40) and a pivot of (0.2, 0.2).
    const Vector2 expected = (Vector2(40.f, 20.f) + t.size() * 0.5f) / Vector2(400.f, 200.f);
    EXPECT_NEAR(label->pivot().x, expected.x, 1e-4f);
    EXPECT_NEAR(label->pivot().y, expected.y, 1e-4f);
    Vector3 after[4];
    label->GetWorldCorners(after);
    // A new pivot on its own would shift the rectangle, so the label's position has to be
    // corrected along with it; two different corners are compared to cover both axes.
    EXPECT_NEAR(after[0].x, before[0].x, 1e-3f);
    EXPECT_NEAR(after[2].y, before[2].y, 1e-3f);
}
