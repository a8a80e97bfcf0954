/*
 * Checks that Screen passes on orientation and sleep settings, and that Listeners copes with
 * removal during a notification. Each test records callbacks in a vector and compares the whole
 * sequence, so an extra, missing or misordered call fails it.
 */
#include "engine/platform/screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/listeners.h"

namespace engine {
namespace {

TEST(Screen, OrientationDecidesTheDesignSizeAndListenersHearOnlyChanges) {
    Screen screen;
    std::vector<ScreenOrientation> heard;
    int id = screen.AddChangeListener([&](ScreenOrientation o) { heard.push_back(o); });
    EXPECT_EQ(screen.DesignSize(), (Vec2{720, 1280}));
    // Portrait is already the default, so this must stay silent.
    screen.SetOrientation(ScreenOrientation::Portrait);
    screen.SetOrientation(ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(screen.DesignSize(), (Vec2{1280, 720}));
    screen.SetOrientation(ScreenOrientation::LandscapeLeft);
    screen.RemoveChangeListener(id);
    // A real change, but the listener has gone, so `heard` keeps its single entry.
    screen.SetOrientation(ScreenOrientation::Portrait);
    EXPECT_EQ(heard, std::vector<ScreenOrientation>{ScreenOrientation::LandscapeLeft});
}

TEST(Screen, SleepBackendGetsTheCurrentValueAndEachChange) {
    Screen screen;
    // Set before a backend exists; it must be the first value the backend receives.
    screen.SetSleepTimeout(SleepTimeout::NeverSleep);
    std::vector<SleepTimeout> applied;
    screen.SetSleepBackend([&](SleepTimeout t) { applied.push_back(t); });
    screen.SetSleepTimeout(SleepTimeout::SystemSetting);
    EXPECT_EQ(applied, (std::vector<SleepTimeout>{SleepTimeout::NeverSleep, SleepTimeout::SystemSetting}));
}

TEST(Listeners, AListenerMayRemoveItselfAndOthersWhileNotified) {
    Listeners<int> list;
    std::vector<std::string> calls;
    int second = 0;
    // The lambda reads both ids by reference, because they are assigned only after Add returns and
    // before the first Notify.
    int first = list.Add([&](int) {
        calls.push_back("first");
        list.Remove(first);
        list.Remove(second);
    });
    second = list.Add([&](int) { calls.push_back("second"); });
    list.Add([&](int v) { calls.push_back("third " + std::to_string(v)); });
    list.Notify(1);
    list.Notify(2);
    // "second" is removed before its turn in the first round, so it is not called even once.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third 1", "third 2"}));
    EXPECT_EQ(list.Size(), 1u);
}

}  // namespace
}  // namespace engine
