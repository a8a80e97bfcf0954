/*
 * Builds a row of tabs in a small UI world and checks the order of select and deselect events
 * along with the highlights. Time is moved by hand: a frame lets the tabs subscribe, and advancing
 * past the select delay lets the marked tab become selected.
 */
#include "lobby/tab_group.h"

#include <gtest/gtest.h>

#include "engine/ui/graphics.h"
#include "engine/ui/test_ui.h"

namespace game {
namespace {

using engine::testing::UiWorld;

// The listeners capture this and write to log, so a Tabs object must stay where it was built while
// its tabs can raise events. With the default on of -1 no index matches and no tab starts
// selected.
struct Tabs {
    explicit Tabs(UiWorld& w, int n, int on = -1) {
        group = UiWorld::Box(w.root, "Tabs", {0, 0, 600, 80})->AddComponent<TabGroup>();
        for (int i = 0; i < n; ++i) {
            // Tabs are 140 wide and placed every 150, so neighbours do not overlap and a click
            // meets one tab.
            engine::Node* t = UiWorld::Box(group->node(), "tab_" + std::to_string(i), {float(i * 150), 0, 140, 80});
            t->AddComponent<engine::Image>();
            UiWorld::Box(t, "imgTab", {0, 0, 140, 80})->AddComponent<engine::Image>();
            auto* tab = t->AddComponent<TabButton>();
            tab->isOn = i == on;
            tab->onTabSelected.AddListener([this, i] { log.push_back("select " + std::to_string(i)); });
            tab->onTabDeselected.AddListener([this, i] { log.push_back("deselect " + std::to_string(i)); });
            tabs.push_back(tab);
        }
    }
    std::vector<bool> Highlights() const {
        std::vector<bool> out;
        // Needs imgTab, which the tab's Awake fills in.
        for (auto* t : tabs) out.push_back(t->imgTab->node()->activeSelf());
        return out;
    }
    TabGroup* group;
    std::vector<TabButton*> tabs;
    std::vector<std::string> log;
};

TEST(TabGroupTest, ATabMarkedOnIsSelectedATenthAfterItStarts) {
    UiWorld w;
    Tabs t(w, 3, 1);
    w.runtime.RunFrame();  // Start: subscribe
    EXPECT_EQ(t.group->tabButtonList.size(), 3u);
    // The frame has subscribed the tabs, but the 0.1 s wait of tab 1 is still running.
    EXPECT_EQ(t.group->curSelectedTab, nullptr);
    w.runtime.Advance(0.1);
    EXPECT_EQ(t.group->curSelectedTab, t.tabs[1]);
    EXPECT_EQ(t.Highlights(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(t.log, std::vector<std::string>{"select 1"});
}

TEST(TabGroupTest, TappingATabHidesEveryOtherHighlightAndDeselectsThePreviousOnce) {
    UiWorld w;
    Tabs t(w, 3, 0);
    // 0.2 s is past the select delay, so tab 0 is selected; clearing the log then drops its own
    // select entry.
    w.runtime.Advance(0.2);
    t.log.clear();
    EXPECT_EQ(w.runtime.Events().Click(t.tabs[2]->node()), "");
    EXPECT_EQ(t.log, (std::vector<std::string>{"select 2", "deselect 0"}));
    EXPECT_EQ(t.Highlights(), (std::vector<bool>{false, false, true}));
    t.log.clear();
    EXPECT_EQ(w.runtime.Events().Click(t.tabs[2]->node()), "");  // the selected tab again
    EXPECT_EQ(t.log, std::vector<std::string>{"select 2"});
    EXPECT_EQ(t.Highlights(), (std::vector<bool>{false, false, true}));
}

}  // namespace
}  // namespace game
