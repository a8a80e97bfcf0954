/*
 * Tests both connectivity watchers without a network or real waiting. A virtual clock is stepped
 * frame by frame, a fake socket raises disconnects on request, and a reachability watcher is
 * polled with answers the test sets. The fixtures give the checkers hooks that count calls or
 * store values, and the tests compare these after a report or a stretch of time; the last test
 * leaves the hooks out and looks at bound nodes instead. The socket manager and the checker's
 * pause and slot flags are static, so the socket fixture resets them around each test.
 */
#include "core/internet_checker.h"

#include <gtest/gtest.h>

#include "core/fake_socket_connection.h"
#include "core/game_data.h"
#include "core/socket_manager.h"
#include "engine/platform/log.h"
#include "engine/platform/reachability.h"
#include "engine/platform/screen.h"
#include "engine/scene/scene.h"
#include "engine/time/clock.h"
#include "engine/time/routine.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"

namespace game {
namespace {

// The frame loop's phases on a virtual clock: time, routines, Update, end of frame.
class Frames {
  public:
    Frames() : scenes(scheduler, time) { scene = scenes.CreateScene("2_Slot_3X5"); }
    // Runs one whole frame. The clock moves first so that the routines resumed here see the new
    // time, and destroyed nodes go last, so a test that destroys a node needs one more step before
    // it is gone.
    void Step() {
        clock.StepFrame();
        time.Begin(clock.Now());
        scheduler.BeginFrame(time);
        scenes.PumpLoads();
        scheduler.ResumeDue();
        scenes.RunUpdate();
        scheduler.ResumeEndOfFrame();
        scenes.FlushDestroys();
    }
    void Advance(double seconds) {
        // The epsilon keeps rounding in the summed frame times from costing an extra frame.
        // Advance(0) runs no frame, and other spans end on a whole frame, so the clock may stop
        // slightly past the requested time.
        const double until = clock.Now() + seconds - engine::kTimeEpsilon;
        while (clock.Now() < until) Step();
    }

    engine::VirtualClock clock;
    engine::FrameTime time;
    // Declared before scenes, like time, because the constructor hands both to the scene manager;
    // members are built in declaration order and destroyed in reverse.
    engine::Scheduler scheduler;
    engine::SceneManager scenes;
    engine::Scene* scene = nullptr;
};

class GlobalInternetCheckerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameData::ResetToLaunchValues();
        GameData::socketProductionUrl = "https://game.test/socket.io/";
        auto fake = std::make_unique<FakeSocketConnection>();
        // The raw pointer is taken before the factory below moves the fake away. That factory
        // captures a local by reference and can hand the fake out once, so it has to run before
        // SetUp returns.
        socket = fake.get();
        SocketManagerInstance::Start([&](const std::string&, const SocketOptions&) { return std::move(fake); });
        GlobalInternetChecker::isPaused = false;
        GlobalInternetChecker::stopSlot = false;

        node = frames.scene->CreateRoot("GlobalInternetChecker");
        // Inactive while it is put together, so the component finds its hooks filled in when the
        // node is activated below. isSocketOpen stays unset: the tests steer the socket through
        // the fake's SetOpen.
        node->SetActive(false);
        checker = node->AddComponent<GlobalInternetChecker>();
        checker->hooks.screen = &screen;
        checker->hooks.stopAllSounds = [this] { ++soundStops; };
        checker->hooks.showMessage = [this](const std::string& text, const std::string& caption, float showTime) {
            messages.push_back(text);
            EXPECT_EQ(caption, "");
            EXPECT_EQ(showTime, 2.0f);
        };
        checker->hooks.loadFirstScene = [this] { ++sceneLoads; };
        node->SetActive(true);
        frames.Step();
    }
    void TearDown() override { SocketManagerInstance::Shutdown(); }

    Frames frames;
    engine::Screen screen;
    FakeSocketConnection* socket = nullptr;
    engine::Node* node = nullptr;
    GlobalInternetChecker* checker = nullptr;
    int soundStops = 0;
    int sceneLoads = 0;
    std::vector<std::string> messages;
};

TEST_F(GlobalInternetCheckerTest, ADisconnectStopsTheSlotTellsThePlayerAndReloadsSceneZero) {
    engine::log::Capture capture;
    socket->Raise("disconnect");
    EXPECT_TRUE(GlobalInternetChecker::stopSlot);
    EXPECT_EQ(soundStops, 1);
    EXPECT_EQ(messages, std::vector<std::string>{"You disconnected from server"});
    EXPECT_EQ(sceneLoads, 1);
    EXPECT_TRUE(capture.Contains("Socket has been disconnected from slot menu controller global internet checker"));
}

TEST_F(GlobalInternetCheckerTest, AtMostOneDisconnectIsHandledPerSecond) {
    // Times count from the first disconnect, and an ignored disconnect does not extend the guard.
    // Handling at 0.0 blocks 0.5 and 0.98; 1.02 is handled although it comes 0.04 s after an
    // ignored one; 1.5 is 0.48 s after that handling and is ignored; 2.1 is 1.08 s after it and is
    // handled.
    struct Step {
        double at;  // seconds after the first disconnect
        int loadsAfter;
    } steps[] = {{0.0, 1}, {0.5, 1}, {0.98, 1}, {1.02, 2}, {1.5, 2}, {2.1, 3}};
    double now = 0;
    for (const Step& s : steps) {
        // The table holds absolute times, so the clock moves by the difference from the previous
        // row.
        frames.Advance(s.at - now);
        now = s.at;
        socket->Raise("disconnect");
        EXPECT_EQ(sceneLoads, s.loadsAfter) << "disconnect at " << s.at << " s";
    }
    EXPECT_EQ(messages.size(), 3u);
}

TEST_F(GlobalInternetCheckerTest, TheFlagClearsOneSecondAfterHandling) {
    socket->Raise("disconnect");
    EXPECT_TRUE(checker->isHandlingDisconnection);
    // 0.95 s and then 0.1 s more put the two checks on either side of the one-second mark.
    frames.Advance(0.95);
    EXPECT_TRUE(checker->isHandlingDisconnection);
    frames.Advance(0.1);
    EXPECT_FALSE(checker->isHandlingDisconnection);
}

TEST_F(GlobalInternetCheckerTest, ADisconnectInTheBackgroundWaitsForTheWayBackAndIsHandledThenEvenIfReconnected) {
    engine::log::Capture capture;
    frames.scenes.BroadcastApplicationPause(true);
    socket->Raise("disconnect");
    EXPECT_EQ(sceneLoads, 0);
    // While paused the disconnect has no visible effect, not even on the static flag; it is
    // handled during the resume broadcast below.
    EXPECT_FALSE(GlobalInternetChecker::stopSlot);
    socket->SetOpen(true);  // reconnected silently: that connection is not signed in
    frames.scenes.BroadcastApplicationPause(false);
    EXPECT_EQ(sceneLoads, 1) << "the first scene signs in again";
    EXPECT_EQ(messages, std::vector<std::string>{"You disconnected from server"});
    EXPECT_TRUE(capture.Contains("Application is paused now"));
    EXPECT_TRUE(capture.Contains("Application is resumed now"));
    EXPECT_TRUE(capture.Contains("Socket reconnected while in the background. Handling disconnection."));
}

TEST_F(GlobalInternetCheckerTest, TheWayBackHandlesASocketStillDownAndLeavesAnUntouchedOneAlone) {
    // The test raises no disconnect itself here, so the socket's state at resume decides the
    // outcome.
    struct Case {
        bool open;
        int loads;
    } cases[] = {{true, 0}, {false, 1}};
    for (const Case& c : cases) {
        sceneLoads = 0;
        frames.Advance(1.1);  // past the once-a-second guard
        socket->SetOpen(c.open);
        frames.scenes.BroadcastApplicationPause(true);
        frames.scenes.BroadcastApplicationPause(false);
        EXPECT_EQ(sceneLoads, c.loads) << "open " << c.open;
    }
}

TEST_F(GlobalInternetCheckerTest, KeepsTheScreenAwakeAndLetsGoWhenDisabled) {
    EXPECT_EQ(screen.GetSleepTimeout(), engine::SleepTimeout::NeverSleep);
    socket->Raise("disconnect");
    EXPECT_TRUE(GlobalInternetChecker::stopSlot);
    node->SetActive(false);
    EXPECT_FALSE(GlobalInternetChecker::stopSlot);
    EXPECT_EQ(screen.GetSleepTimeout(), engine::SleepTimeout::SystemSetting);
    // Longer than the one-second guard, so an unchanged load count below proves the missing
    // subscription and not a disconnect swallowed by the guard.
    frames.Advance(2);
    socket->Raise("disconnect");  // unsubscribed while disabled
    EXPECT_EQ(sceneLoads, 1);
    node->SetActive(true);
    EXPECT_EQ(screen.GetSleepTimeout(), engine::SleepTimeout::NeverSleep);
}

TEST_F(GlobalInternetCheckerTest, ReEnablingDoesNotSubscribeTwice) {
    node->SetActive(false);
    node->SetActive(true);
    frames.Advance(1.5);
    socket->Raise("disconnect");
    EXPECT_EQ(sceneLoads, 1);
    // The load count alone could not reveal a double subscription, because the guard would swallow
    // the second call within the same second; the listener count does.
    EXPECT_EQ(SocketManagerInstance::OnSocketDisconnected.Size(), 1u);
}

TEST_F(GlobalInternetCheckerTest, CheckSocketStatusHandlesOnlyAClosedSocket) {
    engine::log::Capture capture;
    socket->SetOpen(true);
    checker->CheckSocketStatus();
    EXPECT_EQ(sceneLoads, 0);
    socket->SetOpen(false);
    checker->CheckSocketStatus();
    EXPECT_EQ(sceneLoads, 1);
    EXPECT_TRUE(capture.Contains("Socket connection lost on resume. Handling disconnection."));
}

class InternetCheckerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        node = frames.scene->CreateRoot("InternetChecker");
        node->SetActive(false);
        checker = node->AddComponent<InternetChecker>();
        checker->reachability = &reach;
        checker->view.show = [this](bool s) { shown = s; };
        checker->view.setText = [this](const std::string& t) { text = t; };
        shown = true;  // the layout may start with the notice visible: Start hides it
        node->SetActive(true);
        frames.Step();
    }
    // Sets the next probe's answer, lets a full poll interval pass and then polls by hand, since
    // Frames does not drive the watcher.
    void Report(bool connected) {
        state = {connected, connected ? "" : "no network"};
        frames.Advance(engine::Reachability::kPollInterval);
        reach.Poll(frames.clock.Now());
    }

    // The watcher outlives the scene that holds the checker, as in the app.
    engine::NetworkState state;
    // The probe reads state at the time it is called, so changing state changes the next answer.
    engine::Reachability reach{[this] { return state; }};
    Frames frames;
    engine::Node* node = nullptr;
    InternetChecker* checker = nullptr;
    bool shown = false;
    std::string text;
};

TEST_F(InternetCheckerTest, NoticeFollowsReachability) {
    EXPECT_FALSE(shown);
    struct Step {
        bool connected;
        bool wantShown;
    } steps[] = {{true, false}, {false, true}, {true, false}, {false, true}, {true, false}};
    for (const Step& s : steps) {
        Report(s.connected);
        EXPECT_EQ(shown, s.wantShown) << "connected=" << s.connected;
    }
    EXPECT_EQ(text, "Internet Disconnected\nPlease check your internet connection.");
}

// Losses are not counted: two lost reports need one regained report to close the notice.
// ConnectionStatus is called directly, so no probe or clock is involved.
TEST_F(InternetCheckerTest, LostTwiceStaysShownRegainedOnceCloses) {
    checker->ConnectionStatus(false, "a");
    checker->ConnectionStatus(false, "b");
    EXPECT_TRUE(shown);
    EXPECT_FALSE(checker->isInternetConnected);
    checker->ConnectionStatus(true, "");
    EXPECT_FALSE(shown);
    EXPECT_TRUE(checker->isInternetConnected);
}

TEST_F(InternetCheckerTest, RetryWhileOfflineClosesUntilTheNextLostReport) {
    checker->ConnectionStatus(false, "");
    checker->OnClickRetry();
    EXPECT_FALSE(shown);
    checker->OnClickCancel();
    EXPECT_FALSE(shown);
    checker->ConnectionStatus(false, "");
    EXPECT_TRUE(shown);
}

TEST_F(InternetCheckerTest, ADestroyedCheckerNoLongerListens) {
    engine::Destroy(node);
    // The destroy takes effect at the end of this frame. The pointer is then cleared because it
    // would dangle, and shown is reset so that a listener still registered would turn it true.
    frames.Step();
    checker = nullptr;
    shown = false;
    Report(false);
    EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The main scene's notice: nodes bound from its tree, the watcher's probes arriving once a second.
TEST(InternetCheckerNotice, RetryWhileOfflineBringsTheNoticeBackWithTheNextProbeAndReachabilityClosesIt) {
    engine::NetworkState state;
    engine::Reachability reach([&] { return state; });
    // Declared after the watcher so that the scene and its checker are destroyed first, while the
    // watcher they registered with still exists.
    Frames frames;
    engine::Node* root = frames.scene->CreateRoot("InternetChecker");
    // The named children must exist before activation, when the checker binds them; no view hooks
    // are given.
    root->SetActive(false);
    engine::Node* dimmer = root->AddChild("imgDimmer");
    engine::Node* window = root->AddChild("window");
    auto* message = window->AddChild("message")->AddComponent<engine::Text>();
    auto* retry = window->AddChild("btnRetry")->AddComponent<engine::Button>();
    auto* cancel = window->AddChild("btnCancel")->AddComponent<engine::Button>();
    auto* checker = root->AddComponent<InternetChecker>();
    checker->reachability = &reach;
    // Empties the shared list of failures, so the check after activation covers this binding
    // alone.
    engine::ClearBindFailures();
    root->SetActive(true);
    frames.Step();
    EXPECT_TRUE(engine::BindFailures().empty());
    EXPECT_FALSE(window->activeSelf());  // hidden from the start

    // The rows build on each other. After "retry" the notice is closed while still offline, and
    // the following probe, with the same lost answer, opens it again.
    const struct {
        const char* step;
        bool connected;  // the probe's answer from now on
        const char* press;
        bool shown;
    } steps[] = {
        {"lost", false, nullptr, true},
        {"lost again", false, nullptr, true},
        {"retry", false, "retry", false},
        {"next probe, still offline", false, nullptr, true},
        {"cancel does nothing", false, "cancel", true},
        {"back", true, nullptr, false},
        {"still back", true, nullptr, false},
    };
    for (const auto& s : steps) {
        state = {s.connected, s.connected ? "" : "no network interface is up"};
        // A press row neither advances the clock nor polls, so what is checked afterwards is the
        // click's own effect.
        if (s.press) {
            (std::string_view(s.press) == "retry" ? retry : cancel)->onClick.Invoke();
        } else {
            frames.Advance(engine::Reachability::kPollInterval);
            reach.Poll(frames.clock.Now());
        }
        EXPECT_EQ(window->activeSelf(), s.shown) << s.step;
        EXPECT_EQ(dimmer->activeSelf(), s.shown) << s.step;
    }
    EXPECT_EQ(message->text(), "Internet Disconnected\nPlease check your internet connection.");
}

}  // namespace
}  // namespace game
