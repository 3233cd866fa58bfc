/*
 * Drives the slider, toggle, scroll view and text field the way a player would and checks what
 * each shows and reports. A test spawns a JSON template under a canvas, looks controls up by path,
 * then sends pointer or text input; the pointer helpers run a frame per event, so results can be
 * read right after them. Text and keys go straight into the input queue and wait for the next
 * frame. Coordinates are pixels on a 720 x 1280 screen with y pointing up, so (360, 640) is the
 * middle.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UIFixture.h"

using namespace Engine;
using UITests::Find;

namespace {
// The JSON stops inside the child list, so each template appended to it has to end with the ]}
// that closes the list and the canvas.
constexpr const char* kCanvas = R"({"name": "Canvas", "components": [{"type": "RectTransform"},
    {"type": "Canvas"}], "children": [)";
}

TEST(SliderTest, PressAndDragMoveTheValueAndTheFillFollows) {
    UITests::UIWorld ui;
    // A 400 px wide slider from x = 160 to 560 at the screen's middle, 0..10 in whole steps.
    GameObject* root = ui.Spawn(std::string(kCanvas) + R"(
        {"name": "Slider", "components": [{"type": "RectTransform", "m_SizeDelta": [400, 40]},
          {"type": "Image"}, {"type": "Slider", "m_FillRect": "Fill", "m_HandleRect": "Handle",
          "m_MaxValue": 10, "m_WholeNumbers": true, "m_Value": 2}],
         "children": [
          {"name": "Fill", "components": [{"type": "RectTransform", "m_AnchorMin": [0, 0],
            "m_AnchorMax": [0, 1], "m_SizeDelta": [0, 0]}, {"type": "Image"}]},
          {"name": "Handle", "components": [{"type": "RectTransform", "m_SizeDelta": [30, 50]},
            {"type": "Image"}]}]}]})");
    auto* slider = Find<Slider>(root, "Slider");
    auto* fill = Find<RectTransform>(root, "Slider/Fill");
    // The fill shows the value through its right anchor: 2 of 0..10 gives 0.2.
    EXPECT_EQ(fill->anchorMax().x, 0.2f);
    std::vector<float> seen;
    slider->onValueChanged().Add([&](float v) { seen.push_back(v); });
    ui.Down({160 + 280, 640});  // 70 %
    // 390 of 400 px is 9.75, which whole steps round to 10.
    ui.Move({160 + 390, 640});
    ui.Move({800, 640});  // past the end: clamped
    ui.Up({800, 640});
    // Two entries for three positions: the clamped move gives 10 again, and an unchanged value
    // raises no event.
    EXPECT_EQ(seen, (std::vector<float>{7.f, 10.f}));
    EXPECT_EQ(fill->anchorMax().x, 1.f);
    EXPECT_EQ(Find<RectTransform>(root, "Slider/Handle")->anchorMin().x, 1.f);
}

TEST(ToggleTest, AClickFlipsItAndShowsTheCheckMark) {
    UITests::UIWorld ui;
    GameObject* root = ui.Spawn(std::string(kCanvas) + R"(
        {"name": "Toggle", "components": [{"type": "RectTransform", "m_SizeDelta": [100, 100]},
          {"type": "Image"}, {"type": "Toggle", "m_IsOn": false, "m_Graphic": "Check"}],
         "children": [{"name": "Check", "components": [{"type": "RectTransform"},
          {"type": "Image", "m_RaycastTarget": false}]}]}]})");
    ui.Frames();
    auto* toggle = Find<Toggle>(root, "Toggle");
    GameObject* check = root->transform()->Find("Toggle/Check")->gameObject();
    EXPECT_FALSE(check->activeSelf());
    std::vector<bool> seen;
    toggle->onValueChanged().Add([&](bool on) { seen.push_back(on); });
    ui.Tap({360, 640});
    ui.Tap({360, 640});
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    // The second argument keeps the listeners out: the check mark follows, but seen stays at two
    // entries.
    toggle->SetIsOn(true, false);
    EXPECT_TRUE(check->activeSelf());
    EXPECT_EQ(seen.size(), 2u);
}

class ScrollTest : public ::testing::Test {
protected:
    // The numbers the tests rest on: 1200 - 400 leaves 800 px of travel, so the content's x runs
    // from 0 to -800 and a normalized position p stands for x = -800 p.
    void SetUp() override {
        // A 400 x 300 viewport at the screen's centre over content 1200 wide (three pages).
        root = ui.Spawn(std::string(kCanvas) + R"(
            {"name": "Scroll", "components": [{"type": "RectTransform", "m_SizeDelta": [400, 300]},
              {"type": "Image"}, {"type": "RectMask2D"},
              {"type": "ScrollRect", "m_Content": "Content", "m_Vertical": false,
               "m_HorizontalScrollbar": "Bar"}],
             "children": [
              {"name": "Content", "components": [{"type": "RectTransform", "m_AnchorMin": [0, 0],
                "m_AnchorMax": [0, 1], "m_Pivot": [0, 0.5], "m_SizeDelta": [1200, 0]}]},
              {"name": "Bar", "components": [{"type": "RectTransform", "m_AnchorMin": [0, 0],
                "m_AnchorMax": [1, 0], "m_SizeDelta": [0, 20]}, {"type": "Image"},
                {"type": "Scrollbar", "m_HandleRect": "Area/Handle"}],
               "children": [{"name": "Area", "components": [{"type": "RectTransform",
                 "m_AnchorMin": [0, 0], "m_AnchorMax": [1, 1], "m_SizeDelta": [0, 0]}],
                 "children": [{"name": "Handle", "components": [{"type": "RectTransform",
                   "m_SizeDelta": [0, 0]}, {"type": "Image"}]}]}]}]}]})");
        scroll = Find<ScrollRect>(root, "Scroll");
        content = Find<RectTransform>(root, "Scroll/Content");
        bar = Find<Scrollbar>(root, "Scroll/Bar");
        ui.Frames();
    }
    // Owns the runtime in which the objects behind the pointers below live; GoogleTest builds a
    // new fixture, and so a new world, for each test.
    UITests::UIWorld ui;
    GameObject* root = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    Scrollbar* bar = nullptr;
};

TEST_F(ScrollTest, ADragMovesTheContentAndAFlingGlidesOnAndSlowsDown) {
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.f);
    // The handle shows the visible share, 400 of 1200.
    EXPECT_NEAR(bar->size(), 1.f / 3.f, 1e-4f);
    // 50 px a frame to the left; the drag starts where the pointer passed the threshold.
    ui.Down({500, 640});
    for (float x : {450.f, 400.f, 350.f, 300.f}) {
        ui.Move({x, 640});
    }
    const float afterDrag = content->anchoredPosition().x;
    // The pointer went 200 px, but the first 50 are spent passing the threshold, so the content
    // follows for 150.
    EXPECT_NEAR(afterDrag, -150.f, 1e-3f);
    EXPECT_GT(-scroll->velocity().x, 1000.f);
    ui.Up({300, 640});
    ui.Frames(10);
    const float gliding = content->anchoredPosition().x;
    EXPECT_LT(gliding, afterDrag - 50.f);
    ui.Frames(600);
    // An exact zero: a glide that merely faded towards zero would fail here, so the speed has to
    // be cut off at some point.
    EXPECT_EQ(scroll->velocity(), Vector2(0.f));
    // Stopped inside the content's range, with the scrollbar showing where.
    const float x = content->anchoredPosition().x;
    EXPECT_LE(x, 0.f);
    EXPECT_GE(x, -800.f - 1e-3f);
    EXPECT_NEAR(bar->value(), -x / 800.f, 1e-3f);
}

TEST_F(ScrollTest, PastTheEdgeItSpringsBackAndTheScrollbarDrivesIt) {
    // With inertia off the release speed adds nothing, so what moves the content after the release
    // is the spring.
    scroll->m_Inertia = false;
    ui.Drag({300, 640}, {500, 640}, 4);  // pulling the first page to the right
    EXPECT_GT(content->anchoredPosition().x, 0.f);
    EXPECT_LT(content->anchoredPosition().x, 200.f);  // rubber band: less than dragged
    ui.Frames(60);
    EXPECT_NEAR(content->anchoredPosition().x, 0.f, 0.5f);

    bar->SetValue(0.5f);
    // No frame runs in between: setting the bar moves the content within the call, half of 800 px
    // to the left.
    EXPECT_NEAR(content->anchoredPosition().x, -400.f, 1e-3f);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-4f);
    // What the mask clips away cannot be hit either.
    EXPECT_EQ(ui.events->Raycast({100, 640}), nullptr);
}

TEST(InputFieldTest, TypingUtf8NamesHonoursTheLimitCaretAndInputMethod) {
    UITests::UIWorld ui;
    GameObject* root = ui.Spawn(std::string(kCanvas) + R"(
        {"name": "Field", "components": [{"type": "RectTransform", "m_SizeDelta": [500, 80]},
          {"type": "Image"}, {"type": "InputField", "m_TextComponent": "Text",
           "m_Placeholder": "Hint", "m_CharacterLimit": 8}],
         "children": [
          {"name": "Hint", "components": [{"type": "RectTransform", "m_AnchorMin": [0, 0],
            "m_AnchorMax": [1, 1], "m_SizeDelta": [0, 0]}, {"type": "Text", "m_Text": "Name",
            "m_RaycastTarget": false}]},
          {"name": "Text", "components": [{"type": "RectTransform", "m_AnchorMin": [0, 0],
            "m_AnchorMax": [1, 1], "m_SizeDelta": [-20, 0]},
            {"type": "Text", "m_RaycastTarget": false, "m_Alignment": "MiddleLeft"}]}]}]})");
    auto* field = Find<InputField>(root, "Field");
    auto* text = Find<Text>(root, "Field/Text");
    auto* hint = Find<Text>(root, "Field/Hint");
    std::vector<std::string> ends;
    field->onEndEdit().Add([&](const std::string& s) { ends.push_back(s); });
    InputQueue& in = ui.host.runtime().input();

    // The queue keeps its order, so this text is handled before the press that selects the field
    // and is lost.
    in.Text("ignored before the field is selected");
    ui.Tap({360, 640});
    EXPECT_TRUE(field->isFocused());
    in.Text("Zoë ");
    in.Text("北京", true);  // composed by an input method: shown, not yet typed
    ui.Frames();
    EXPECT_EQ(field->text(), "Zoë ");
    EXPECT_EQ(text->text(), "Zoë 北京");
    in.Text("北京");
    // Six code points are in already; 🙂 and ✓ make eight and the last 🙂 is refused.
    in.Text("\t\n🙂✓🙂");  // control characters are dropped; the limit is 8 code points
    ui.Frames();
    EXPECT_EQ(field->text(), "Zoë 北京🙂✓");
    // Positions count code points: the same string is 18 bytes in UTF-8.
    EXPECT_EQ(field->caretPosition(), 8u);
    EXPECT_FALSE(hint->enabled());

    const int left = 0x40000050, backspace = 8, shift = 0x400000E1, home = 0x4000004A;
    // Moves the caret from 8 to 7, in front of the ✓.
    in.Key(left, true);
    in.Key(backspace, true);  // removes the 🙂 before the caret
    in.Key(shift, true);
    in.Key(home, true);  // selects from the start to the caret
    // Letting go of shift leaves the selection: the anchor stays at 6, where the caret stood after
    // the deletion, and the caret is at 0.
    in.Key(shift, false);
    ui.Frames();
    EXPECT_EQ(field->text(), "Zoë 北京✓");
    EXPECT_EQ(field->selectionAnchor(), 6u);
    EXPECT_EQ(field->caretPosition(), 0u);
    in.Text("Ann");    // replaces the selection
    in.Key(13, true);  // return ends the edit
    ui.Frames();
    EXPECT_EQ(field->text(), "Ann✓");
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Ann✓"}));
    // The field has lost its focus, so this is dropped like the text before the tap.
    in.Text("x");
    ui.Frames();
    EXPECT_EQ(field->text(), "Ann✓");
}
