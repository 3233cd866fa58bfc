/*
 * Checks which object receives pointer events and in what order. A probe component on overlapping
 * images writes the events it gets to one shared log, and the tests compare that log with the
 * exact sequence expected after simulated taps, drags and multi-pointer presses. The log is static
 * and outlives a test, so the fixture clears it before it builds the scene. The button test uses a
 * world of its own and checks clicks and tint in place of the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "tests/engine/ui/UIFixture.h"

using namespace Engine;
using UITests::Find;

namespace {

/// Writes every event it gets into a shared log as "<object> <event> <pointer>".
class EventProbe final : public Behaviour,
                         public IPointerDownHandler,
                         public IPointerUpHandler,
                         public IPointerClickHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler {
public:
    // A function-local static, so that all probes, whichever object they sit on, append to one
    // list and the order across objects is kept.
    static std::vector<std::string>& Log() {
        static std::vector<std::string> log;
        return log;
    }
    void Note(const char* what, const PointerEventData& d) {
        Log().push_back(name() + " " + what + " " + std::to_string(d.pointerId));
    }
    void OnPointerDown(PointerEventData& d) override { Note("down", d); }
    void OnPointerUp(PointerEventData& d) override { Note("up", d); }
    void OnPointerClick(PointerEventData& d) override { Note("click", d); }
    void OnBeginDrag(PointerEventData& d) override { Note("begin", d); }
    void OnDrag(PointerEventData& d) override { Note("drag", d); }
    void OnEndDrag(PointerEventData& d) override { Note("end", d); }
};

class EventSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The template below names this type, so it is registered before the spawn.
        ComponentRegistry::Instance().Register<EventProbe>("EventProbe");
        EventProbe::Log().clear();
        // Back covers the screen; Front (later, so on top) covers the lower half; Glass, on
        // top of everything, lets the pointer through; Deep is a child of Back's handler-less
        // Holder, so its events bubble up to Back.
        root = ui.Spawn(R"({"name": "Canvas", "components": [{"type": "RectTransform"},
            {"type": "Canvas"}], "children": [
            {"name": "Back", "components": [{"type": "RectTransform", "m_AnchorMin": [0, 0],
              "m_AnchorMax": [1, 1], "m_SizeDelta": [0, 0]}, {"type": "Image"},
              {"type": "EventProbe"}], "children": [
              {"name": "Holder", "components": [{"type": "RectTransform",
                "m_AnchoredPosition": [0, 400], "m_SizeDelta": [200, 200]}, {"type": "Image"}]}]},
            {"name": "Front", "components": [{"type": "RectTransform", "m_AnchorMin": [0, 0],
              "m_AnchorMax": [1, 0.5], "m_SizeDelta": [0, 0]}, {"type": "Image"},
              {"type": "EventProbe"}]},
            {"name": "Glass", "components": [{"type": "RectTransform", "m_AnchorMin": [0, 0],
              "m_AnchorMax": [1, 1], "m_SizeDelta": [0, 0]},
              {"type": "CanvasGroup", "m_BlocksRaycasts": false}, {"type": "Image"},
              {"type": "EventProbe"}]}]})");
        // A fatal failure in SetUp makes GoogleTest skip the test body, which would otherwise
        // dereference null.
        ASSERT_NE(root, nullptr);
    }
    std::vector<std::string>& log() { return EventProbe::Log(); }

    UITests::UIWorld ui;
    GameObject* root = nullptr;
};

}  // namespace

TEST_F(EventSystemTest, TheTopmostTargetGetsPressReleaseAndClickAndHandlersBubbleUp) {
    ui.Tap({360, 300});   // lower half: Front, above Back
    // The Holder is centred 400 above the middle and 200 high, so it spans y 940 to 1140; the next
    // tap, at 900, passes under it.
    ui.Tap({360, 1040});  // the Holder's image: no handler there, so Back handles it
    ui.Tap({360, 900});   // upper half: Back
    EXPECT_EQ(log(), (std::vector<std::string>{"Front down 0", "Front up 0", "Front click 0",
                                               "Back down 0", "Back up 0", "Back click 0",
                                               "Back down 0", "Back up 0", "Back click 0"}));
    // The raycast gives the image that was hit, not the ancestor that handles its events.
    EXPECT_EQ(ui.events->Raycast({360, 1040}),
              root->transform()->Find("Back/Holder")->gameObject());
}

TEST_F(EventSystemTest, AMovePastTheThresholdBecomesADragAndNoLongerClicks) {
    // Four moves of (50, 5): the first one passes the threshold and gives both begin and drag, so
    // four drags follow one begin.
    ui.Drag({100, 300}, {300, 320}, 4);
    EXPECT_EQ(log(), (std::vector<std::string>{"Front down 0", "Front begin 0", "Front drag 0",
                                               "Front drag 0", "Front drag 0", "Front drag 0",
                                               "Front up 0", "Front end 0"}));
    log().clear();
    // A small wobble stays a click; releasing over another object does not click.
    ui.Down({100, 300});
    // A shift of (4, 3) is 5 px, which stays below the drag threshold.
    ui.Move({104, 303});
    ui.Up({104, 303});
    ui.Down({100, 300});
    // Front took the press, so it gets the release too although y = 900 lies over Back, which
    // hears nothing.
    ui.Up({100, 900});
    EXPECT_EQ(log(), (std::vector<std::string>{"Front down 0", "Front up 0", "Front click 0",
                                               "Front down 0", "Front up 0"}));
}

TEST_F(EventSystemTest, PointersAreTrackedApartAndGroupsGateTheirSubtrees) {
    // Pointer 1 goes down and up while pointer 0 is held, so a press stored once for all pointers
    // would mix up the two clicks.
    ui.Down({100, 300}, 0);
    ui.Down({100, 900}, 1);
    ui.Up({100, 900}, 1);
    ui.Up({100, 300}, 0);
    EXPECT_EQ(log(), (std::vector<std::string>{"Front down 0", "Back down 1", "Back up 1",
                                               "Back click 1", "Front up 0", "Front click 0"}));
    log().clear();
    // A group that stops blocking lets the pointer through to what lies behind it.
    auto* group = root->transform()->Find("Front")->gameObject()->AddComponent<CanvasGroup>();
    group->SetBlocksRaycasts(false);
    ui.Tap({100, 300});
    EXPECT_EQ(log(), (std::vector<std::string>{"Back down 0", "Back up 0", "Back click 0"}));
    // An inactive object takes nothing.
    log().clear();
    // Front still lets the pointer through and so does Glass, so with Back gone nothing is left to
    // hit.
    root->transform()->Find("Back")->gameObject()->SetActive(false);
    ui.Tap({100, 300});
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(ui.events->Raycast({100, 300}), nullptr);
}

TEST(ButtonTest, ClicksOnlyWhileInteractableAndTintsWhilePressed) {
    UITests::UIWorld ui;
    GameObject* root = ui.Spawn(R"({"name": "Canvas", "components": [{"type": "RectTransform"},
        {"type": "Canvas"}], "children": [
        {"name": "Panel", "components": [{"type": "RectTransform", "m_SizeDelta": [720, 1280]},
          {"type": "CanvasGroup"}], "children": [
          {"name": "Button", "components": [{"type": "RectTransform", "m_SizeDelta": [200, 96]},
            {"type": "Image"}, {"type": "Button", "m_PressedColor": [0.5, 0.5, 0.5, 1]}]}]}]})");
    auto* button = Find<Button>(root, "Panel/Button");
    auto* image = Find<Graphic>(root, "Panel/Button");
    int clicks = 0;
    button->onClick().Add([&] { ++clicks; });
    ui.Down({360, 640});
    EXPECT_EQ(image->tint(), Color(0.5f, 0.5f, 0.5f, 1.f));
    ui.Up({360, 640});
    EXPECT_EQ(image->tint(), Color(1.f));
    EXPECT_EQ(clicks, 1);

    button->SetInteractable(false);
    ui.Tap({360, 640});
    // The group is switched off before the button's own flag comes back on, so the button is
    // blocked by one or the other throughout and keeps its disabled tint.
    root->transform()->Find("Panel")->gameObject()->GetComponent<CanvasGroup>()->SetInteractable(
        false);
    button->SetInteractable(true);
    ui.Tap({360, 640});
    // Still the one click from before: the button's own flag and the group's must both allow it.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image->tint(), button->m_DisabledColor);
}
