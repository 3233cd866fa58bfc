#include <gtest/gtest.h>

#include "Quorvel.UIManager/GerenicToast.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/Quorvel.UIManager/UIManagerFixture.h"

using namespace Engine;
using Quorvel::Common::GerenicToast;
using Quorvel::Common::PopupProcess;
using Quorvel::Common::UIManager;
using UIManagerTests::Journal;

namespace {

// The world is a base class, so its State member resets the tweener, the updater and the journal,
// which outlive a single test, both before and after each one.
class UIManagerTest : public ::testing::Test, public UIManagerTests::UIManagerWorld {
protected:
    /// The open popups, bottom first, as "name" or "name (hidden)".
    std::vector<std::string> Stack() const {
        std::vector<std::string> out;
        for (const PopupProcess* p : manager->popups()) {
            GameObject* go = p->instanceObject();
            // A popup counts as shown only if the manager wants it visible, its instance exists
            // and that instance is active; one whose template is missing therefore reads as hidden
            // even on top.
            const bool shown = p->visible() && go != nullptr && go->activeSelf();
            out.push_back(p->name + (shown ? "" : " (hidden)"));
        }
        return out;
    }
    // The name is captured by value because the callback runs long after this call has returned.
    std::function<void()> Closed(const std::string& name) {
        return [name] { Journal().push_back(name + " closed"); };
    }
};

}  // namespace

// A is hidden, not closed: the journal has no "A OnClose" while B is up, and A gets no second
// SetParameter when it shows again.
TEST_F(UIManagerTest, APopupOnTopHidesTheOneBelowUntilItClosesItself) {
    manager->ShowPopup("A", 1, Closed("A"));
    manager->ShowPopup("B", 2, Closed("B"));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"A (hidden)", "B"}));
    // Gives B a frame to run Start, where the probe hooks up its close button.
    Frames();
    Tap(ClosePoint());  // B's own close button
    EXPECT_EQ(Stack(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A SetParameter 1", "B SetParameter 2",
                                                   "B OnClose", "B closed"}));
    // The same point now hits A's button, since every screen made by Screen() has it in the same
    // place.
    Tap(ClosePoint());
    EXPECT_TRUE(Stack().empty());
    EXPECT_EQ(Journal().back(), "A closed");
    Frames();
    EXPECT_EQ(uiRoot->transform()->Find("PopupRoot")->childCount(), 0);
}

// The first A is closed completely, OnClose and callback included, before the second gets its
// parameter, so the stack never ends up with two.
TEST_F(UIManagerTest, OpeningAnOpenPopupAgainClosesTheFirstAndClosingPicksTheTopmostMatch) {
    manager->ShowPopup("A", 1, Closed("A1"));
    manager->ShowPopup("A", 2, Closed("A2"));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A SetParameter 1", "A OnClose", "A1 closed",
                                                   "A SetParameter 2"}));
    Journal().clear();

    manager->ShowPopup("B", {}, Closed("B"));
    manager->ShowPopup("C", {}, Closed("C"));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"A (hidden)", "B (hidden)", "C"}));
    // A stays hidden because C is still on top of it.
    manager->ClosePopup("B");  // below the top: nothing changes visibility
    EXPECT_EQ(Stack(), (std::vector<std::string>{"A (hidden)", "C"}));
    // An unknown name and a null object are both accepted and leave the stack alone.
    manager->ClosePopup("X");
    manager->ClosePopup(nullptr);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"A (hidden)", "C"}));
    manager->ClosePopup("C");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"B SetParameter none", "C SetParameter none", "B OnClose",
                                        "B closed", "C OnClose", "C closed"}));
}

// No template exists for "Nowhere", so the loader delivers null. The entry still hides A and has
// to be closed by name like any other.
TEST_F(UIManagerTest, AMissingPopupStaysOnTheStackAndStillReportsItsClosing) {
    manager->ShowPopup("A");
    manager->ShowPopup("Nowhere", {}, Closed("Nowhere"));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"A (hidden)", "Nowhere (hidden)"}));
    manager->ClosePopup("Nowhere");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(Journal().back(), "Nowhere closed");
}

// W1 is asked for at 0 s and W2 at 0.05 s, so W2 is due at about 0.15 s. At 0.19 s the loader has
// seen W2 alone: the replaced request never reached it.
TEST_F(UIManagerTest, TwoWindowsWithinATenthOfASecondLoadOnlyTheSecondUnderTheMask) {
    std::vector<std::string> callbacks;
    manager->ShowWindow("W1", 1, [&](GameObject* go) { callbacks.push_back(go->name()); });
    GameObject* mask = uiRoot->transform()->Find("Mask")->gameObject();
    EXPECT_TRUE(mask->activeSelf());
    Seconds(0.05);
    manager->ShowWindow("W2", 2, [&](GameObject* go) {
        callbacks.push_back(go->name());
        Journal().push_back("W2 loaded");
    });
    EXPECT_TRUE(loader->loads.empty());
    Seconds(0.04);
    EXPECT_TRUE(loader->loads.empty());  // 0.1 s from the second request, not the first
    Seconds(0.1);
    EXPECT_EQ(loader->loads, (std::vector<std::string>{"UI/Window/W2"}));
    // The caller's callback runs before the window has its parameter.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"W2 loaded", "W2 SetParameter 2"}));
    ASSERT_NE(manager->windowInstance(), nullptr);
    EXPECT_EQ(manager->windowInstance()->transform()->parent(),
              uiRoot->transform()->Find("WindowRoot"));
    EXPECT_TRUE(manager->loadingKeys().empty());
    // The key is gone as soon as the window is there, but the mask object stays active until its
    // fade ends.
    Seconds(0.5);
    EXPECT_FALSE(mask->activeSelf());

    // A window asked for after the last one loaded replaces it at once.
    const Ref<GameObject> first(manager->windowInstance());
    // The old window goes with the request itself, one frame later, while the load of W1 is still
    // waiting out its delay.
    manager->ShowWindow("W1");
    Frames();
    EXPECT_TRUE(first.IsDestroyed());
    Seconds(0.15);
    EXPECT_EQ(manager->windowInstance()->name(), "W1");
    // W1's first callback was dropped with its request, and the second request for W1 passed none.
    EXPECT_EQ(callbacks, (std::vector<std::string>{"W2"}));
}

TEST_F(UIManagerTest, AMissingWindowStillDropsTheMaskAndLateDeliveriesAreDisposedOf) {
    // A non-null marker that is never dereferenced: it can only become null if the callback really
    // ran and was given null.
    GameObject* delivered = reinterpret_cast<GameObject*>(1);
    manager->ShowWindow("Nowhere", {}, [&](GameObject* go) { delivered = go; });
    Seconds(0.2);
    EXPECT_EQ(delivered, nullptr);
    EXPECT_TRUE(manager->loadingKeys().empty());

    // An asynchronous load that arrives after its request was replaced is not attached.
    loader->deferred = true;
    // Each wait of 0.15 s outlasts the 0.1 s delay, so both loads start and are held in pending.
    // Deliver then hands over the outdated W1 first and W2 after it.
    manager->ShowWindow("W1");
    Seconds(0.15);
    manager->ShowWindow("W2");
    Seconds(0.15);
    loader->Deliver();
    Frames();
    ASSERT_NE(manager->windowInstance(), nullptr);
    EXPECT_EQ(manager->windowInstance()->name(), "W2");
    // A single child shows that the late W1 was disposed of and not left beside W2.
    EXPECT_EQ(uiRoot->transform()->Find("WindowRoot")->childCount(), 1);
}

// A window closed before it loaded (as the back key may do) takes its mask reason with it:
// the mask goes and the pointer reaches the screen again.
TEST_F(UIManagerTest, AWindowClosedBeforeItLoadedDropsTheMask) {
    GameObject* mask = uiRoot->transform()->Find("Mask")->gameObject();
    struct Case {
        const char* what;
        bool deferred;      // an asynchronous loader that has not delivered yet
        double closeAfter;  // seconds after the request
    };
    const Case cases[] = {
        {"closed in its 0.1 s wait", false, 0.05},
        {"closed while its load is on the way", true, 0.15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loader->deferred = c.deferred;
        manager->ShowWindow("W1");
        Seconds(c.closeAfter);
        EXPECT_TRUE(mask->activeSelf());
        manager->CloseWindow();
        EXPECT_TRUE(manager->loadingKeys().empty());
        loader->Deliver();
        Seconds(0.5);
        EXPECT_FALSE(mask->activeSelf());
        EXPECT_NE(events->Raycast({360, 640}), mask);
        EXPECT_EQ(uiRoot->transform()->Find("WindowRoot")->childCount(), 0);
    }
}

TEST_F(UIManagerTest, ToastsRunOnRealTimeAndANewOneReplacesTheOldAtOnce) {
    // With scaled time standing still, a toast timer or tween that used it would never finish.
    Time::SetTimeScale(0.f);
    manager->ShowToast("Gold inadequate !", 1.f);
    GerenicToast* first = manager->currentToast();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->gameObject()->activeSelf());
    Frames(3);
    // Fitted to its text on the frames after it showed: text plus padding, at least 400 x 48.
    auto* rt = dynamic_cast<RectTransform*>(first->transform());
    auto* text = first->m_Content.Get();
    EXPECT_EQ(text->text(), "Gold inadequate !");
    const Vector2 textSize = text->rectTransform()->rect().size();
    EXPECT_GT(textSize.x, 100.f);
    // Padding is 160 px across and 20 px down, rounded up, with a minimum size. A text 300.5 px
    // wide gives 461, while one 120 px wide gives 280 and is raised to 400.
    EXPECT_FLOAT_EQ(rt->rect().width, std::max(std::ceil(textSize.x + 160.f), 400.f));
    EXPECT_FLOAT_EQ(rt->rect().height, std::max(std::ceil(textSize.y + 20.f), 48.f));

    Seconds(0.5);
    manager->ShowToast(" video is not ready !", 1.f);
    GerenicToast* second = manager->currentToast();
    ASSERT_NE(second, first);  // the first is still playing its closing tweens
    EXPECT_TRUE(first->gameObject()->activeSelf());
    // Counted from the second toast's showing, the checks fall at 0.4, 0.9, 1.1 and 1.5 s. Its 1 s
    // ends between the middle two, and the last wait covers its closing tweens.
    Seconds(0.4);
    EXPECT_FALSE(first->gameObject()->activeSelf());  // closed and back in the pool
    EXPECT_TRUE(second->gameObject()->activeSelf());
    Seconds(0.5);
    EXPECT_EQ(manager->currentToast(), second);  // its timer counts from its own showing
    Seconds(0.2);
    EXPECT_EQ(manager->currentToast(), nullptr);
    Seconds(0.4);
    EXPECT_FALSE(second->gameObject()->activeSelf());

    // A later toast reuses a pooled object instead of cloning the template again.
    const size_t before = uiRoot->transform()->Find("ToastRoot")->childCount();
    // Both earlier toasts have finished closing, so one of them is free to be used again and the
    // child count must not grow.
    manager->ShowToast("again", 1.f);
    EXPECT_EQ(uiRoot->transform()->Find("ToastRoot")->childCount(), before);
}

TEST_F(UIManagerTest, TheMaskStaysUpWhileAnyReasonRemains) {
    GameObject* mask = uiRoot->transform()->Find("Mask")->gameObject();
    EXPECT_FALSE(mask->activeSelf());
    manager->ShowLoadingMask("x");
    manager->ShowLoadingMask("y");
    manager->ShowLoadingMask("");
    Seconds(0.3);
    EXPECT_FLOAT_EQ(mask->GetComponent<CanvasGroup>()->alpha(), 1.f);
    manager->HideLoadingMask("x");
    manager->HideLoadingMask("absent");
    Seconds(0.5);
    EXPECT_TRUE(mask->activeSelf());
    EXPECT_EQ(manager->loadingKeys(), (std::set<std::string>{"y"}));
    // While up it takes the pointer: nothing behind it is hit.
    EXPECT_EQ(events->Raycast({360, 640}), mask);
    manager->HideLoadingMask("y");
    Seconds(0.1);
    EXPECT_TRUE(mask->activeSelf());  // fading out
    // The screen it covered is ready: a tap during the fade reaches it.
    EXPECT_NE(events->Raycast({360, 640}), mask);
    manager->ShowLoadingMask("z");  // raised again mid-fade: it stays up, and takes the pointer
    Seconds(0.5);
    EXPECT_TRUE(mask->activeSelf());
    EXPECT_EQ(events->Raycast({360, 640}), mask);
    manager->HideLoadingMask("z");
    Seconds(0.5);
    EXPECT_FALSE(mask->activeSelf());
}

TEST_F(UIManagerTest, ThereIsOneManagerAndOneInit) {
    EXPECT_THROW(manager->Init(std::make_unique<UIManagerTests::TestLoader>()),
                 Engine::InvalidOperationError);
    // Emptied first, so that the message found below can only come from the second root.
    Log::ClearCaptured();
    auto root = Resources::Load<Prefab>("UI/UIRoot");
    Instantiate(*root);
    // The second root's manager does not take over: the first stays the instance.
    EXPECT_EQ(UIManager::instance(), manager);
    bool logged = false;
    for (const LogEntry& e : Log::Captured()) {
        logged = logged || e.message.find("A UIManager exists already !") != std::string::npos;
    }
    EXPECT_TRUE(logged);
}
