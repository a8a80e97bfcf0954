/*
 * Feeds JSON command lines to an Automation built on a real Runtime and a fake frame loop, then
 * checks the exact answer text and the effect on nodes, clocks and host. A fixture builds one
 * small scene for each test and sends most lines straight to HandleLine, collecting answers
 * through the output callback; the polling tests go through a LineReader instead. Commands that
 * take time call back into the fake host, which dispatches queued input, runs the runtime's frame
 * and moves a hand-driven real-time clock. Client time and real time are thus separate numbers
 * that a test can compare. A derived fixture repeats the timing checks with the virtual clock off.
 */
#include "engine/automation/automation.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include "engine/platform/log.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/layout.h"
#include "engine/time/routine.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/pointer.h"

namespace engine::automation {
namespace {

// The tests lean on details of this layout: it holds ten nodes, which the stats test counts, and
// error texts spell out paths such as "MainGame/Ui/btnOff". Names must stay unique because Find
// takes the first match. TabA starts on, btnOff is not interactable, Panel starts inactive, and
// the field's limit of 4 cuts typed text.
constexpr const char* kLayout = R"({
  "name": "Ui", "rect": {"stretch": true},
  "children": [
    {"name": "txtStatus", "components": {"text": {"text": "Ready"}}},
    {"name": "btnGo", "rect": {"pos": [0, -300], "size": [200, 80]}, "components": {"image": {}, "button": {}}},
    {"name": "btnOff", "rect": {"pos": [0, -200], "size": [200, 80]},
     "components": {"image": {}, "button": {"interactable": false}}},
    {"name": "Pad", "rect": {"pos": [0, 200], "size": [300, 300]}, "components": {"image": {}, "pointer": {}}},
    {"name": "Tabs", "components": {"toggleGroup": {}}, "children": [
      {"name": "TabA", "rect": {"pos": [-200, 500]}, "components": {"image": {}, "toggle": {"isOn": true, "group": "Tabs"}}},
      {"name": "TabB", "rect": {"pos": [200, 500]}, "components": {"image": {}, "toggle": {"group": "Tabs"}}}
    ]},
    {"name": "field", "rect": {"pos": [0, -500], "size": [300, 60]}, "components": {"image": {}, "input": {"limit": 4}}},
    {"name": "Panel", "active": false}
  ]
})";

// The frame loop of a client, on a fake real-time clock that moves only when slept on (plus an
// optional cost per frame), so pacing is checked exactly.
class FakeHost : public Host {
  public:
    explicit FakeHost(Runtime& runtime) : runtime_(runtime) {}
    void RunFrame() override {
        // Input goes out before the runtime's frame, so a queued key is already known when that
        // frame updates. Key names are also noted here, which lets a test tell delivery by the
        // host from the event the runtime raises.
        for (auto& e : queued) {
            if (auto* k = std::get_if<KeyEvent>(&e)) keys.push_back(k->key);
            runtime_.Dispatch(e);
        }
        queued.clear();
        // With framesStopped set, the call still counts and costs time but the runtime does not
        // run, so the virtual clock stands still. That is the state the timed commands have to
        // detect.
        if (!framesStopped) runtime_.RunFrame();
        ++frames;
        real += frameCost;
    }
    double RealTime() override { return real; }
    bool SaveSession(JsonWriter& out, std::string& error) override {
        // The qualified call runs the base class version, so the test sees the default refusal
        // text rather than a copy of it kept here.
        if (savedFile.empty()) return Host::SaveSession(out, error);
        // The answer object is already open and holds "ok", so only the member is added, giving
        // {"ok":true,"file":"..."}.
        out.Key("file").String(savedFile);
        return true;
    }
    std::string savedFile;  ///< what "savesession" answers; "" keeps the host's refusal
    void SleepUntil(double t) override {
        // Jumps exactly to the requested time, and a time already past changes nothing, so the
        // clock cannot run backwards. Host allows an early return, but this fake does not make use
        // of it.
        if (t > real) real = t;
    }
    void QueueInput(InputEvent e) override { queued.push_back(std::move(e)); }
    // Only notes the file name; no image is written, so tests can ask for any path.
    bool SaveScreenshot(const std::string& file, std::string& error) override {
        shots.push_back(file);
        return true;
    }
    void WriteStats(JsonWriter& out) override { out.Key("host").String("fake"); }

    double real = 100;  // any origin: only differences count
    double frameCost = 0;
    bool framesStopped = false;
    int frames = 0;
    std::vector<InputEvent> queued;
    std::vector<std::string> keys, shots;

  private:
    Runtime& runtime_;
};

// The clock choice is a constructor argument because the Runtime member is built with it, before
// SetUp runs; a derived fixture passes false to get the real clock.
class AutomationTest : public ::testing::Test {
  protected:
    explicit AutomationTest(bool virtualClock = true) : runtime({.virtualClock = virtualClock}) {}
    void SetUp() override {
        // A layout that fails to parse is a fatal failure in SetUp, so the test body is skipped
        // instead of running on an empty scene.
        LayoutResult r = ParseLayout(kLayout, "test");
        ASSERT_TRUE(r) << r.error.ToString();
        runtime.Scenes().CreateScene("MainGame")->AddRoot(std::move(r.root));
        // Gives a click a visible result: the status text goes from "Ready" to "Clicked", which
        // the click and waitfor tests read.
        Find("btnGo")->GetComponent<Button>()->onClick.AddListener(
            [this] { Find("txtStatus")->GetComponent<Text>()->SetText("Clicked"); });
    }
    // Finds inactive nodes too: several tests fetch Panel while it is hidden.
    Node* Find(std::string_view name) { return runtime.Scenes().FindAllByName(name).at(0); }
    // The reference cast throws std::bad_cast when the runtime has another clock, so only tests on
    // the virtual clock may call this.
    VirtualClock& Clock() { return dynamic_cast<VirtualClock&>(runtime.clock()); }

    /// Sends one line; returns its one answer (fails the test on none or several).
    std::string Send(std::string_view line) {
        // Clearing first makes the count below belong to this line alone; a test that needs
        // earlier answers must copy them before the next Send.
        answers.clear();
        automation.HandleLine(line);
        EXPECT_EQ(answers.size(), 1u) << line;
        return answers.empty() ? "" : answers.back();
    }
    // Returns the error text of a refused line. An answer that is not JSON, or that reports
    // success, comes back as "not an error: ..." so that a comparison fails and shows what was
    // really answered.
    std::string Error(std::string_view line) {
        std::string a = Send(line);
        simdjson::dom::parser parser;
        simdjson::dom::element e;
        if (parser.parse(a).get(e) != simdjson::SUCCESS || bool(e["ok"])) return "not an error: " + a;
        // The string view points into the parser's memory, which goes away on return, so the text
        // is copied.
        return std::string(std::string_view(e["error"]));
    }

    // The order of these members matters: host and automation keep references to the runtime, and
    // the output callback writes to answers, so each must be built after what it uses and
    // destroyed before it.
    Runtime runtime;
    Application app;
    FakeHost host{runtime};
    std::vector<std::string> answers;
    Automation automation{runtime, app, host, [this](std::string_view l) { answers.emplace_back(l); }};
};

TEST_F(AutomationTest, AnswersEveryLineOnceAndGoesOnAfterAMalformedOne) {
    EXPECT_EQ(Error("{\"cmd\":"), "not JSON: send one JSON object per line, such as {\"cmd\":\"tree\"}");
    EXPECT_EQ(Send(R"({"cmd":"click","name":"btnGo"})"), R"({"ok":true})");
    EXPECT_EQ(Find("txtStatus")->GetComponent<Text>()->text(), "Clicked");
    // Finding the text at position 0 checks only how the answer starts, so the node's remaining
    // fields can change without breaking this test.
    EXPECT_EQ(Send(R"({"cmd":"node","path":"MainGame/Ui/txtStatus"})").find(R"({"ok":true,"node":{"name":"txtStatus")"),
              0u);
    EXPECT_EQ(Send(R"({"cmd":"quit"})"), R"({"ok":true})");
    EXPECT_TRUE(automation.Finished());
}

TEST_F(AutomationTest, RefusesCommandsOnNodesThatCannotTakeThem) {
    // Panel gets a button so that being hidden is the only reason left to refuse the click.
    Find("Panel")->AddComponent<Button>();
    struct Case {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {R"({"cmd":"click","name":"btnOff"})", "\"MainGame/Ui/btnOff\" is not interactable"},
        {R"({"cmd":"click","name":"Panel"})", "\"MainGame/Ui/Panel\" is hidden"},
        {R"({"cmd":"click","name":"nobody"})", "no node named \"nobody\""},
        {R"({"cmd":"type","name":"btnGo","text":"x"})", "\"MainGame/Ui/btnGo\" has no input field"},
        {R"({"cmd":"toggle","name":"btnGo","on":true})", "\"MainGame/Ui/btnGo\" has no toggle"},
        {R"({"cmd":"toggle","name":"TabA","on":false})",
         "\"MainGame/Ui/Tabs/TabA\" stays on: its group does not allow switching every toggle off"},
        {R"({"cmd":"drag","name":"Panel","dx":1,"dy":1,"seconds":0})", "\"MainGame/Ui/Panel\" is hidden"},
        {R"({"cmd":"tree","path":"MainGame/Nope"})", "no scene or node at path \"MainGame/Nope\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Error(c.line), c.error);
    }
    // Covers the drag case as well: its target is checked before any press or frame.
    EXPECT_EQ(host.frames, 0) << "refused commands run no frames";
}

TEST_F(AutomationTest, TypeSetsTheTextThenEndsTheEdit) {
    auto* field = Find("field")->GetComponent<InputField>();
    std::vector<std::string> events;
    field->onValueChanged.AddListener([&](const std::string& t) { events.push_back("changed " + t); });
    field->onEndEdit.AddListener([&](const std::string& t) { events.push_back("end " + t); });
    EXPECT_EQ(Send(R"({"cmd":"type","name":"field","text":"abcdef"})"), R"({"ok":true})");
    // The six letters are cut to four, and the whole text arrives as one change followed by one
    // end of edit, not as a change per letter.
    EXPECT_EQ(events, (std::vector<std::string>{"changed abcd", "end abcd"}));  // the field's limit applies
    EXPECT_FALSE(field->isFocused());
}

// The fake host does not override WriteReplay, and its savedFile starts empty, so both first lines
// get the default refusals of Host.
TEST_F(AutomationTest, SessionCommandsAnswerWithTheHostsMembersOrItsRefusal) {
    EXPECT_EQ(Error(R"({"cmd":"savesession"})"), "this client keeps no session buffer");
    EXPECT_EQ(Error(R"({"cmd":"replay"})"), "this client is not replaying a session");
    host.savedFile = "data/session-1.jsonl";
    EXPECT_EQ(Send(R"({"cmd":"savesession"})"), R"({"ok":true,"file":"data/session-1.jsonl"})");
}

TEST_F(AutomationTest, TypeAndToggleAreReportedToTheRecordingSeam) {
    std::vector<std::string> seen;
    automation.onInputCommand = [&](CommandKind kind, Node& node, const std::string& value) {
        seen.push_back(std::string(CommandName(kind)) + " " + node.name() + " " + value);
    };
    Send(R"({"cmd":"type","name":"field","text":"ab"})");
    Send(R"({"cmd":"toggle","name":"TabB","on":true})");
    // TabB is by now the one toggle that is on, so switching it off is refused; the callback must
    // stay silent because nothing changed.
    Error(R"({"cmd":"toggle","name":"TabB","on":false})");  // its group keeps one on
    EXPECT_EQ(seen, (std::vector<std::string>{"type field ab", "toggle TabB 1"})) << "refused commands are not reported";
}

TEST_F(AutomationTest, ToggleSwitchesWithinItsGroup) {
    EXPECT_EQ(Send(R"({"cmd":"toggle","name":"TabB","on":true})"), R"({"ok":true})");
    EXPECT_TRUE(Find("TabB")->GetComponent<Toggle>()->isOn());
    EXPECT_FALSE(Find("TabA")->GetComponent<Toggle>()->isOn());
}

TEST_F(AutomationTest, AdvanceRunsWholeFramesWithoutDrift) {
    struct Case {
        double seconds;
        int times;
        int64_t frames;  // total afterwards, from 0
    };
    // At 60 frames a second, 0.5 s is 30 frames and 0.1 s is 6, so ten calls must give 60. 0.1 has
    // no exact binary form, and one extra frame per call through rounding would give 70. A span
    // shorter than a frame, 0.001 s, still runs one whole frame, while 0 runs none.
    const Case cases[] = {{0.5, 1, 30}, {0.1, 10, 60}, {1.0 / 3, 3, 60}, {0.001, 1, 1}, {0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // The clock carries on from case to case, so frames are counted from here.
        const int64_t start = Clock().Frames();
        for (int i = 0; i < c.times; ++i) {
            JsonWriter line;
            line.BeginObject().Key("cmd").String("advance").Key("seconds").Double(c.seconds).EndObject();
            EXPECT_EQ(Send(line.Text()), R"({"ok":true})");
        }
        EXPECT_EQ(Clock().Frames() - start, c.frames);
    }
    // The fake's frames cost nothing by default, so real time could have moved only if advance had
    // slept.
    EXPECT_EQ(host.real, 100) << "advance does not wait for real time";
}

TEST_F(AutomationTest, AdvanceDrivesTimedEffects) {
    Node* panel = Find("Panel");
    tween::DelayedCall(0.5f, [panel] { panel->SetActive(true); });
    // 0.45 s is 27 frames and the later 0.05 s is 3, so the call set for 0.5 s comes due on the
    // 30th frame, across two separate commands.
    Send(R"({"cmd":"advance","seconds":0.45})");
    EXPECT_FALSE(panel->activeInHierarchy());
    Send(R"({"cmd":"advance","seconds":0.05})");
    EXPECT_TRUE(panel->activeInHierarchy());
}

TEST_F(AutomationTest, WaitForAdvancesTheVirtualClockAtMostAsFastAsRealTime) {
    Node* panel = Find("Panel");
    tween::DelayedCall(0.5f, [panel] { panel->SetActive(true); });
    EXPECT_EQ(Send(R"({"cmd":"waitfor","name":"Panel","timeout":2})"), R"({"ok":true})");
    EXPECT_NEAR(Clock().Now(), 0.5, 1.0 / 60 + 1e-9);
    // Client time may trail real time by at most one frame and may not lead it. As frames are free
    // here, real time moves only because the command sleeps between them.
    EXPECT_GE(host.real - 100, Clock().Now() - 1e-9) << "client time ran ahead of real time";
    EXPECT_LE(host.real - 100, Clock().Now() + 1.0 / 60 + 1e-9) << "slower than real time";

    // Already true: answered at once, no frame.
    int frames = host.frames;
    EXPECT_EQ(Send(R"({"cmd":"waitfor","name":"Panel","timeout":2})"), R"({"ok":true})");
    EXPECT_EQ(host.frames, frames);
}

TEST_F(AutomationTest, WaitForFailsAtItsTimeoutInClientTime) {
    // Each frame moves client time by 1/60 s but costs 0.05 s of real time, so the 0.3 s time-out
    // takes 18 frames and about 0.9 s of real time. The time-out is still reported at 0.3 s of
    // client time.
    host.frameCost = 0.05;  // slow frames: client time lags, and is never made up beyond real time
    EXPECT_EQ(Error(R"({"cmd":"waitfor","name":"txtStatus","text":"Clicked","timeout":0.3})"),
              "waitfor timed out after 0.3 s: \"MainGame/Ui/txtStatus\" shows \"Ready\"");
    EXPECT_NEAR(Clock().Now(), 0.3, 1e-9);
    EXPECT_GE(host.real - 100, 0.3);

    EXPECT_EQ(Error(R"({"cmd":"waitfor","name":"Panel","active":true,"timeout":0})"),
              "waitfor timed out after 0 s: \"MainGame/Ui/Panel\" is hidden");
    // A name that matches nothing is waited for like any other unmet condition, since the node may
    // yet appear; the lookup error becomes the reason given at the time-out.
    EXPECT_EQ(Error(R"({"cmd":"waitfor","name":"Missing","timeout":0.1})"),
              "waitfor timed out after 0.1 s: no node named \"Missing\"");
    EXPECT_EQ(Send(R"({"cmd":"waitfor","name":"Panel","active":false,"timeout":0.1})"), R"({"ok":true})");
}

TEST_F(AutomationTest, WaitTakesRealTimeAndKeepsFramesRunning) {
    EXPECT_EQ(Send(R"({"cmd":"wait","seconds":0.25})"), R"({"ok":true})");
    EXPECT_NEAR(host.real - 100, 0.25, 1e-9);
    // 0.25 s at 60 frames a second is 15 frames; the bound leaves room for one lost at the edge.
    EXPECT_GE(host.frames, 14);
    EXPECT_LE(Clock().Now(), 0.25 + 1e-9);
}

TEST_F(AutomationTest, DragPressesMovesAndReleasesOverItsTime) {
    auto* pad = Find("Pad")->GetComponent<PointerListener>();
    std::vector<std::string> seen;
    Vec2 last;
    // Drag events are counted instead of being added to the list, because their number depends on
    // the frames while the order of the other events is fixed.
    int drags = 0;
    pad->onDown.AddListener([&](const PointerEventData& e) {
        seen.push_back("down");
        last = e.position;
    });
    pad->onBeginDrag.AddListener([&](const PointerEventData&) { seen.push_back("begin"); });
    pad->onDrag.AddListener([&](const PointerEventData& e) {
        ++drags;
        last = e.position;
    });
    pad->onUp.AddListener([&](const PointerEventData&) { seen.push_back("up"); });
    pad->onEndDrag.AddListener([&](const PointerEventData& e) {
        seen.push_back("end");
        last = e.position;
    });

    // Read before the command, as the expected end point is measured from the centre where the
    // press lands.
    Vec2 centre = Find("Pad")->WorldPosition();
    EXPECT_EQ(Send(R"({"cmd":"drag","name":"Pad","dx":0,"dy":-120,"seconds":0.25})"), R"({"ok":true})");
    // The release is reported before the end of the drag, so a listener that clears its state on
    // "up" must still expect "end".
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "begin", "up", "end"}));
    EXPECT_GE(drags, 10) << "moves spread over the frames";
    // The last position comes from the end event, so the release must land exactly on the offset,
    // whatever steps the moves took.
    EXPECT_EQ(last, (centre + Vec2{0, -120}));
    // Allows 15 to 17 frames: the 15 of the drag itself and up to two more around press and
    // release.
    EXPECT_NEAR(Clock().Now(), 0.25 + 1.0 / 60, 1.0 / 60 + 1e-9);
}

TEST_F(AutomationTest, DragRefusesACoveredNode) {
    // A full-screen dimmer over everything takes the press.
    LayoutResult r = ParseLayout(R"({"name":"Dimmer","rect":{"stretch":true},"components":{"dimmer":{}}})", "dim");
    ASSERT_TRUE(r);
    // Added as a second root beside Ui, which is why the refusal names it "MainGame/Dimmer".
    runtime.Scenes().GetSceneByName("MainGame")->AddRoot(std::move(r.root));
    EXPECT_EQ(Error(R"({"cmd":"drag","name":"Pad","dx":5,"dy":5,"seconds":0})"),
              "\"MainGame/Ui/Pad\" is covered by \"MainGame/Dimmer\"");
}

TEST_F(AutomationTest, KeyIsDeliveredInTheNextFrame) {
    std::vector<std::string> keys;
    runtime.Events().onKey.AddListener([&](const std::string& k) { keys.push_back(k); });
    EXPECT_EQ(Send(R"({"cmd":"key","key":"a"})"), R"({"ok":true})");
    EXPECT_EQ(host.frames, 1);
    // The lower-case "a" is delivered under the key name "A". Comparing whole lists also catches a
    // key delivered twice.
    EXPECT_EQ(host.keys, (std::vector<std::string>{"A"}));
    EXPECT_EQ(keys, (std::vector<std::string>{"A"}));
}

TEST_F(AutomationTest, TimedCommandsFailWhenFramesAreStopped) {
    // The clock can never reach the end of these commands, so without a check for a clock that
    // stands still they would loop forever. Only the start of the message is compared.
    host.framesStopped = true;
    for (const char* line : {R"({"cmd":"advance","seconds":1})", R"({"cmd":"waitfor","name":"Panel","timeout":1})",
                             R"({"cmd":"wait","seconds":1})"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Error(line).find("no frames run"), 0u);
    }
}

TEST_F(AutomationTest, PauseAndResumeReachTheApplication) {
    std::vector<bool> changes;
    app.AddPauseListener([&](bool p) { changes.push_back(p); });
    Send(R"({"cmd":"pause"})");
    EXPECT_TRUE(app.Paused());
    Send(R"({"cmd":"resume"})");
    const std::vector<bool> expected{true, false};
    EXPECT_EQ(changes, expected);
}

TEST_F(AutomationTest, NetworkStandsInForTheInterfaceProbeUntilGivenBack) {
    // Until a watcher is set the pointer is null, and the command is refused instead of being
    // ignored.
    EXPECT_EQ(Error(R"({"cmd":"network","connected":false})"), "this client has no reachability watcher");
    // The automation holds a plain pointer to this local watcher, so it must outlive every network
    // command sent below.
    Reachability reach([] { return NetworkState{true, ""}; });
    automation.reachability = &reach;
    std::vector<bool> reports;
    reach.AddReportListener([&](const NetworkState& s) { reports.push_back(s.connected); });
    reach.Poll(0);
    const struct {
        const char* line;
        bool connected;
    } steps[] = {{R"({"cmd":"network","connected":false})", false},
                 {R"({"cmd":"network","connected":true})", true},
                 {R"({"cmd":"network","connected":false})", false},
                 {R"({"cmd":"network","probe":"system"})", Reachability::ProbeSystem().connected}};
    double now = 0.1;  // sooner than the watcher's second: a new probe is asked at the next poll
    for (const auto& s : steps) {
        SCOPED_TRACE(s.line);
        EXPECT_EQ(Send(s.line), R"({"ok":true})");
        reach.Poll(now += 0.1);
        EXPECT_EQ(reach.Connected(), s.connected);
    }
    // One report comes from the first poll and one from each step. They follow probes rather than
    // changes: on an offline machine the last two are both false.
    EXPECT_EQ(reports, (std::vector<bool>{true, false, true, false, Reachability::ProbeSystem().connected}));
}

TEST_F(AutomationTest, LogReturnsTheLinesSinceTheLastLog) {
    // Takes away whatever was logged before, so that the next answer holds only the two lines
    // written here.
    Send(R"({"cmd":"log"})");
    log::Warning("first \"quoted\"");
    log::Info("second");
    EXPECT_EQ(
        Send(R"({"cmd":"log"})"),
        R"({"ok":true,"lines":[{"level":"warning","text":"first \"quoted\""},{"level":"info","text":"second"}]})");
    EXPECT_EQ(Send(R"({"cmd":"log"})"), R"({"ok":true,"lines":[]})");
}

// What a leak would grow: each count follows what is made and ended, and the host adds its own.
TEST_F(AutomationTest, StatsCountWhatASessionMakesAndEnds) {
    struct Counts {
        int64_t nodes, behaviours, routines, tweens, frames;
    };
    // Asking for stats runs no frame itself, which is why the frame count below can be exact.
    auto stats = [this] {
        const std::string a = Send(R"({"cmd":"stats"})");
        simdjson::dom::parser parser;
        simdjson::dom::element e;
        EXPECT_EQ(parser.parse(a).get(e), simdjson::SUCCESS) << a;
        EXPECT_TRUE(bool(e["ok"])) << a;
        EXPECT_EQ(std::string_view(e["host"]), "fake") << a;
        return Counts{int64_t(e["nodes"]), int64_t(e["behaviours"]), int64_t(e["routines"]), int64_t(e["tweens"]),
                      int64_t(e["frames"])};
    };
    const Counts before = stats();
    EXPECT_EQ(before.nodes, 10) << "the layout's nodes, the hidden panel included";
    EXPECT_EQ(before.tweens, 0);
    EXPECT_EQ(before.routines, 0);

    struct Idle : Behaviour {};
    // Placed under the inactive Panel on purpose: hidden nodes and their behaviours must be
    // counted too. With "inner" that makes two nodes but only one behaviour.
    Node* extra = Find("Panel")->AddChild("extra");
    extra->AddComponent<Idle>();
    extra->AddChild("inner");
    const tween::Tween delayed = tween::DelayedCall(0.5f, [] {});
    // The lambda captures nothing, which matters because the closure is gone at the end of this
    // statement while the coroutine is still waiting.
    runtime.Routines().Start([]() -> Routine { co_await Wait(0.2); }());
    // After 0.1 s, or 6 frames, both the 0.2 s routine and the 0.5 s tween are still pending; the
    // later 0.5 s takes the total to 0.6 s, past both.
    Send(R"({"cmd":"advance","seconds":0.1})");
    Counts during = stats();
    EXPECT_EQ(during.nodes, before.nodes + 2);
    EXPECT_EQ(during.behaviours, before.behaviours + 1);
    EXPECT_EQ(during.tweens, 1);
    EXPECT_EQ(during.routines, 1);
    EXPECT_EQ(during.frames, before.frames + 6);

    // Only the parent is destroyed; the counts return to their start only if its child and
    // behaviour go with it.
    Destroy(extra);
    Send(R"({"cmd":"advance","seconds":0.5})");
    Counts after = stats();
    EXPECT_EQ(after.nodes, before.nodes);
    EXPECT_EQ(after.behaviours, before.behaviours);
    EXPECT_EQ(after.tweens, 0);
    EXPECT_EQ(after.routines, 0);
    EXPECT_NE(Error(R"({"cmd":"stats","all":true})").find("is not a field of stats"), std::string::npos);
}

TEST_F(AutomationTest, PollHandlesEveryLineThenFinishesAtTheEndOfInput) {
    LineReader reader(-1);
    // Three complete lines, the first ending in a carriage return and newline, then the start of a
    // fourth without its newline.
    const std::string input = "{\"cmd\":\"screenshot\",\"file\":\"a.png\"}\r\n\n{\"cmd\":\"tree\"}\n{\"cmd\":\"lo";
    reader.Feed(input.data(), input.size());
    // Poll does not go through Send, so answers pile up over both calls and the later count of
    // four includes these three.
    automation.Poll(reader);
    EXPECT_EQ(answers.size(), 3u) << "a blank line is a malformed command; the partial line waits";
    EXPECT_FALSE(automation.Finished());
    reader.Feed("g\"}\n", 4);
    // The end of input is already known when Poll runs, yet the line completed just before it must
    // still be answered before the automation finishes.
    reader.FeedEof();
    automation.Poll(reader);
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[3].rfind(R"({"ok":true,"lines":)", 0), 0u);
    EXPECT_TRUE(automation.Finished());
    EXPECT_EQ(host.shots, (std::vector<std::string>{"a.png"}));
}

TEST_F(AutomationTest, NothingIsHandledAfterQuit) {
    LineReader reader(-1);
    // Both lines are waiting in the reader at once, so Poll has to stop in the middle of what it
    // could read.
    const std::string input = "{\"cmd\":\"quit\"}\n{\"cmd\":\"tree\"}\n";
    reader.Feed(input.data(), input.size());
    automation.Poll(reader);
    EXPECT_EQ(answers, (std::vector<std::string>{R"({"ok":true})"}));
    EXPECT_TRUE(automation.Finished());
}

class RealClockAutomationTest : public AutomationTest {
  protected:
    RealClockAutomationTest() : AutomationTest(false) {}
};

TEST_F(RealClockAutomationTest, AdvanceNeedsTheVirtualClockAndWaitForUsesRealTime) {
    EXPECT_EQ(Error(R"({"cmd":"advance","seconds":1})"),
              "advance needs the virtual clock (start the client with --virtual-clock); use wait");
    EXPECT_EQ(Error(R"({"cmd":"waitfor","name":"Panel","timeout":0.2})"),
              "waitfor timed out after 0.2 s: \"MainGame/Ui/Panel\" is hidden");
    // The time-out is measured on the host's clock, which moves only as the command sleeps, so the
    // test does not really wait.
    EXPECT_GE(host.real - 100, 0.2);
    // 0.2 s is 12 frames at 60 a second, with one allowed to fall outside the edge.
    EXPECT_GE(host.frames, 11) << "frames paced at 60 a second";
}

}  // namespace
}  // namespace engine::automation
