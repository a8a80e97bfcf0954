/*
 * Sends presses, moves, releases, keys and automation clicks into a running runtime and compares
 * what the listeners heard with what was expected. A test, or a row of a table test, builds its
 * own UiWorld, so focus, press state and scenes start anew. Nodes are placed as rectangles under
 * the world's root, and the input positions are chosen against those rectangles. Where a table has
 * a setup function, it runs after the nodes exist and changes a single condition, so a failing row
 * points at one rule.
 */
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include "engine/ui/layout_group.h"
#include "engine/ui/test_ui.h"

namespace engine {
namespace {

using testing::UiWorld;

// A click needs both halves on one button: A spans x 0 to 100 and B spans x 200 to 300, so a
// release at x 250 leaves a press on A without a click on either. The first row releases about 11
// units from its press, beyond the default dragThreshold of 10, and still expects a click.
TEST(EventSystemTest, AClickIsAPressAndAReleaseOnTheSameButton) {
    struct Case {
        const char* name;
        Vec2 down, up;
        int clicksA, clicksB;
    } cases[] = {
        {"down and up on A", {50, 50}, {60, 55}, 1, 0},
        {"down on A, up on B", {50, 50}, {250, 50}, 0, 0},
        {"down on B, up on B", {250, 50}, {250, 50}, 0, 1},
        {"down on nothing, up on A", {500, 500}, {50, 50}, 0, 0},
    };
    for (const Case& c : cases) {
        UiWorld w;
        int a = 0, b = 0;
        UiWorld::MakeButton(w.root, "A", {0, 0, 100, 100})->onClick.AddListener([&] { ++a; });
        UiWorld::MakeButton(w.root, "B", {200, 0, 100, 100})->onClick.AddListener([&] { ++b; });
        w.Press(c.down);
        w.Release(c.up);
        EXPECT_EQ(a, c.clicksA) << c.name;
        EXPECT_EQ(b, c.clicksB) << c.name;
    }
}

// Rows added by a network reply arrive between frames; a click before the next frame is drawn
// must land on the row that will be drawn there, not on where the template put it.
TEST(EventSystemTest, RowsAddedSinceTheLastFrameAreArrangedBeforeAHit) {
    UiWorld w;
    Node* list = UiWorld::Box(w.root, "List", {0, 0, 400, 600});
    list->AddComponent<VerticalLayout>();
    // This frame runs while the list is still empty, so the rows below have not been through any
    // frame when the tap arrives.
    w.runtime.RunFrame();
    std::vector<int> clicks;
    for (int i = 0; i < 3; ++i) {
        Button* row = UiWorld::MakeButton(list, "Row_" + std::to_string(i), {0, 0, 400, 100});
        // The index is captured by value because the loop variable is gone by the time the row is
        // tapped.
        row->onClick.AddListener([&clicks, i] { clicks.push_back(i); });
    }
    // Unarranged rows would all cover y 0 to 100, so this tap at y 150 would hit none of them and
    // clicks would stay empty.
    w.Tap({200, 150});  // the second row once arranged; every row sits at the top before that
    EXPECT_EQ(clicks, std::vector<int>{1});
    EXPECT_EQ(w.runtime.Events().Click(list->Find("Row_0")), "");
    EXPECT_EQ(clicks, (std::vector<int>{1, 0}));
}

// The first tap calls both listeners in the order they were added, the second only the one that
// remains, and the third nobody, which gives 1, 2, 2. AddListener returns the id that
// RemoveListener needs.
TEST(EventSystemTest, ListenersCanBeAddedRemovedAndCleared) {
    UiWorld w;
    Button* btn = UiWorld::MakeButton(w.root, "Btn", {0, 0, 100, 100});
    std::vector<int> calls;
    int first = btn->onClick.AddListener([&] { calls.push_back(1); });
    btn->onClick.AddListener([&] { calls.push_back(2); });
    w.Tap({10, 10});
    btn->onClick.RemoveListener(first);
    w.Tap({10, 10});
    btn->onClick.RemoveAllListeners();
    w.Tap({10, 10});
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
}

// The cover spans the whole 720 by 1280 area and is added after the button, so it is drawn over
// the tap point at 150,150. Each setup then either leaves it in the way or takes away one reason
// for it to block.
TEST(EventSystemTest, WhatIsDrawnOnTopReceivesThePress) {
    struct Case {
        const char* name;
        std::function<void(UiWorld&, Node* cover)> setup;
        bool buttonClicked;
    } cases[] = {
        {"a raycast-target image on top (a modal dimmer) blocks", [](UiWorld&, Node*) {}, false},
        {"an image that is not a raycast target lets it through",
         [](UiWorld&, Node* cover) { cover->GetComponent<Image>()->raycastTarget = false; }, true},
        {"a hidden dimmer blocks nothing", [](UiWorld&, Node* cover) { cover->SetActive(false); }, true},
        {"a fade group that does not block lets it through",
         [](UiWorld&, Node* cover) { cover->AddComponent<FadeGroup>()->blocksRaycasts = false; }, true},
        {"a dimmer drawn beneath (earlier sibling) does not block",
         [](UiWorld&, Node* cover) { cover->SetSiblingIndex(0); }, true},
        {"a dimmer in a later scene blocks",
         [](UiWorld& w, Node* cover) {
             Scene* popup = w.runtime.Scenes().CreateScene("Popup");
             cover->SetParent(popup->CreateRoot("PopupRoot"));
             // Anchors at 0 and 1 with no extra size stretch the new root over its full area, so
             // the moved dimmer has a full-size parent.
             cover->parent()->transform.anchorMin = {0, 0};
             cover->parent()->transform.anchorMax = {1, 1};
             cover->parent()->transform.sizeDelta = {0, 0};
         },
         false},
    };
    for (const Case& c : cases) {
        UiWorld w;
        int clicks = 0;
        UiWorld::MakeButton(w.root, "BtnLobby", {100, 100, 200, 100})->onClick.AddListener([&] { ++clicks; });
        Node* dimmer = UiWorld::Box(w.root, "Dimmer", {0, 0, 720, 1280});
        // The image is a raycast target by default, which is what makes the dimmer take presses.
        dimmer->AddComponent<Image>()->SetColor(Color::Rgba(0x000000b0));
        c.setup(w, dimmer);
        w.Tap({150, 150});
        EXPECT_EQ(clicks, c.buttonClicked ? 1 : 0) << c.name;
    }
}

// The strip covers x 100 to 300 and y 100 to 150. The button starts 100 units left of it and is
// 400 wide, so it covers x 0 to 400 and sticks out on both sides.
TEST(EventSystemTest, AMaskCutsHitsAtItsEdges) {
    UiWorld w;
    Node* strip = UiWorld::Box(w.root, "Strip", {100, 100, 200, 50});
    strip->AddComponent<Mask>();
    int clicks = 0;
    // A child button wider than its strip: only the part inside the strip can be hit.
    UiWorld::MakeButton(strip, "Notice", {-100, 0, 400, 50})->onClick.AddListener([&] { ++clicks; });
    w.Tap({50, 120});  // on the button, outside the strip
    EXPECT_EQ(clicks, 0);
    w.Tap({150, 120});
    EXPECT_EQ(clicks, 1);
}

TEST(EventSystemTest, DragDeliversBeginDragEndWithPositionsAndCancelsTheClick) {
    UiWorld w;
    Node* n = UiWorld::Box(w.root, "Card", {0, 0, 300, 300});
    n->AddComponent<Image>();
    auto* listener = n->AddComponent<PointerListener>();
    std::vector<std::string> log;
    // Builds a listener that logs its event name, the position and the vertical delta, cut to
    // whole numbers. The inner lambda copies the name pointer, since the parameter ends with the
    // call, but refers to the one shared log so that the order across events can be checked.
    auto rec = [&](const char* what) {
        return [&log, what](const PointerEventData& e) {
            log.push_back(std::string(what) + " " + std::to_string(int(e.position.x)) + "," +
                          std::to_string(int(e.position.y)) + " d" + std::to_string(int(e.delta.y)));
        };
    };
    listener->onDown.AddListener(rec("down"));
    listener->onBeginDrag.AddListener(rec("begin"));
    listener->onDrag.AddListener(rec("drag"));
    listener->onEndDrag.AddListener(rec("end"));
    listener->onUp.AddListener(rec("up"));
    listener->onClick.AddListener(rec("click"));
    w.Press({100, 100});
    w.MoveTo({100, 105});  // under the threshold: nothing yet
    w.MoveTo({100, 130});
    w.MoveTo({100, 160});
    w.Release({100, 160});
    // The first drag delta is 30, counted from the press at y 100 and not from the ignored move to
    // 105, so no movement is lost to the threshold. The move that starts the drag raises both
    // begin and drag. On release, up comes before end, and no click follows.
    EXPECT_EQ(log, (std::vector<std::string>{"down 100,100 d0", "begin 100,130 d30", "drag 100,130 d30",
                                             "drag 100,160 d30", "up 100,160 d0", "end 100,160 d0"}));
}

TEST(EventSystemTest, ControlsRefuseInputWhenNotInteractable) {
    struct Case {
        const char* name;
        std::function<void(Node* btn, Node* panel)> setup;
    } cases[] = {
        {"the button's own flag", [](Node* btn, Node*) { btn->GetComponent<Button>()->interactable = false; }},
        {"a fade group above it", [](Node*, Node* panel) { panel->AddComponent<FadeGroup>()->interactable = false; }},
        {"the button disabled", [](Node* btn, Node*) { btn->GetComponent<Button>()->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        UiWorld w;
        Node* panel = UiWorld::Box(w.root, "Panel", {0, 0, 400, 400});
        Button* btn = UiWorld::MakeButton(panel, "Btn", {0, 0, 100, 100});
        int clicks = 0;
        btn->onClick.AddListener([&] { ++clicks; });
        c.setup(btn->node(), panel);
        w.Tap({50, 50});
        EXPECT_EQ(clicks, 0) << c.name;
        // Click must give a reason as well as do nothing; the count is checked again afterwards in
        // case it reported a refusal but still fired.
        EXPECT_NE(w.runtime.Events().Click(btn->node()), "") << c.name;
        EXPECT_EQ(clicks, 0) << c.name;
    }
}

// The messages are compared whole, so their wording and the node path, which starts with the scene
// name, are part of what is fixed here. The button's centre is at 160,135, which the full-size
// dimmer covers.
TEST(EventSystemTest, AutomationClickGoesThroughTheSamePathOrSaysWhyNot) {
    struct Case {
        const char* name;
        std::function<void(UiWorld&, Node* btn)> setup;
        const char* error;  // "" for a click
    } cases[] = {
        {"a shown button", [](UiWorld&, Node*) {}, ""},
        {"a hidden one", [](UiWorld&, Node* btn) { btn->parent()->SetActive(false); },
         "\"Test/Canvas/Window/btnLogin\" is hidden"},
        {"covered by a dimmer",
         [](UiWorld& w, Node*) {
             UiWorld::Box(w.root, "Dimmer", {0, 0, 720, 1280})->AddComponent<Image>();
         },
         "\"Test/Canvas/Window/btnLogin\" is covered by \"Test/Canvas/Dimmer\""},
        {"a node that is not a button", [](UiWorld&, Node* btn) { btn->GetComponent<Button>()->SetEnabled(false); },
         "\"Test/Canvas/Window/btnLogin\" has nothing to click"},
        {"scrolled out of its masked strip",
         [](UiWorld&, Node* btn) {
             btn->parent()->AddComponent<Mask>();
             // An offset of 500 lies beyond the window's width of 300, so the mask cuts the
             // button's centre.
             btn->transform.anchoredPosition = {500, 0};
         },
         "\"Test/Canvas/Window/btnLogin\" cannot be reached at its centre (clipped or off screen)"},
    };
    for (const Case& c : cases) {
        UiWorld w;
        Node* window = UiWorld::Box(w.root, "Window", {100, 100, 300, 300});
        Button* btn = UiWorld::MakeButton(window, "btnLogin", {10, 10, 100, 50});
        int clicks = 0;
        btn->onClick.AddListener([&] { ++clicks; });
        c.setup(w, btn->node());
        EXPECT_EQ(w.runtime.Events().Click(btn->node()), c.error) << c.name;
        // The expected count follows from the message: an empty one means exactly one click, and a
        // reason means none.
        EXPECT_EQ(clicks, std::string(c.error).empty() ? 1 : 0) << c.name;
    }
}

TEST(EventSystemTest, KeysGoToTheFocusedFieldOrToKeyListeners) {
    UiWorld w;
    std::vector<std::string> keys;
    w.runtime.Events().onKey.AddListener([&](const std::string& k) { keys.push_back(k); });
    w.Key("A");
    Node* f = UiWorld::Box(w.root, "Field", {0, 0, 200, 50});
    // Without a raycast target on the node the tap below could not reach the input field.
    f->AddComponent<Image>();
    auto* field = f->AddComponent<InputField>();
    w.Tap({10, 10});
    // Focus is asserted first, because the key check below means something only when the field
    // holds the keyboard. "A" was sent before the field existed and is the only key the listener
    // may see.
    ASSERT_TRUE(field->isFocused());
    w.Key("B");
    EXPECT_EQ(keys, (std::vector<std::string>{"A"}));
}

}  // namespace
}  // namespace engine
