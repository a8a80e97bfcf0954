// The order of behaviour hooks, as written in behaviour.h.
#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "engine/scene/test_world.h"

namespace engine {
namespace {

using testing::Recorder;
using testing::TestWorld;
using Log = std::vector<std::string>;

// Each test case gets its own world and log, so hooks from one case cannot show up in the next.
struct Fixture {
    Log log;  // before the world: the world's teardown still writes to it
    TestWorld w;
    Node* root = nullptr;  // "R" with children "A" (with child "A1") and "B", each with a Recorder
    Node* a = nullptr;
    Node* a1 = nullptr;
    Node* b = nullptr;

    // Builds the tree detached, then places it in the scene.
    void Build(bool activeA = true) {
        // While the tree is detached no node counts as shown, so adding recorders and calling
        // SetActive run no hooks. AddRoot at the end triggers them in one go, which is what makes
        // the expected order depend on the tree alone.
        auto r = Node::Create("R");
        r->AddComponent<Recorder>(&log);
        a = r->AddChild("A");
        a->AddComponent<Recorder>(&log);
        a->SetActive(activeA);
        a1 = a->AddChild("A1");
        a1->AddComponent<Recorder>(&log);
        b = r->AddChild("B");
        b->AddComponent<Recorder>(&log);
        root = w.scene->AddRoot(std::move(r));
    }
    Recorder* Rec(Node* n) { return n->GetComponent<Recorder>(); }
};

TEST(LifecycleTest, HooksRunInTheWrittenOrder) {
    // Each row is set up, has its log cleared, acts, and is then compared with the full log. An
    // extra hook fails a row just as a missing one does.
    struct Case {
        const char* name;
        std::function<void(Fixture&)> setup;  // the log is cleared after this
        std::function<void(Fixture&)> act;
        Log expected;
    } cases[] = {
        {"placing a tree wakes parents before children, each Awake then OnEnable",
         [](Fixture&) {},
         [](Fixture& f) { f.Build(); },
         {"R:Awake", "R:OnEnable", "A:Awake", "A:OnEnable", "A1:Awake", "A1:OnEnable", "B:Awake", "B:OnEnable"}},
        {"Start runs once before the first Update, in the frame's Update phase",
         [](Fixture& f) { f.Build(); },
         [](Fixture& f) { f.w.Frames(2); },
         {"R:Start", "A:Start", "A1:Start", "B:Start", "R:Update", "A:Update", "A1:Update", "B:Update", "R:Update",
          "A:Update", "A1:Update", "B:Update"}},
        {"hiding a parent disables children first",
         [](Fixture& f) {
             // The frame in the setup uses up Start and the first Update, so only the hiding is
             // left in the log.
             f.Build();
             f.w.Frame();
         },
         [](Fixture& f) { f.root->SetActive(false); },
         {"A1:OnDisable", "A:OnDisable", "B:OnDisable", "R:OnDisable"}},
        {"showing again enables without a second Awake or Start",
         [](Fixture& f) {
             f.Build();
             f.w.Frame();
             f.root->SetActive(false);
         },
         [](Fixture& f) {
             // The OnEnable calls come from SetActive itself, before any frame. No Start follows,
             // since each behaviour already had its Start in the setup.
             f.root->SetActive(true);
             f.w.Frame();
         },
         {"R:OnEnable", "A:OnEnable", "A1:OnEnable", "B:OnEnable", "R:Update", "A:Update", "A1:Update", "B:Update"}},
        {"a behaviour under an inactive node awakes only when first shown",
         [](Fixture& f) { f.Build(false); },
         [](Fixture& f) {
             // A and A1 stay silent through this frame. Showing A then runs Awake and OnEnable at
             // once, but not Start, because no further frame follows.
             f.w.Frame();
             f.a->SetActive(true);
         },
         {"R:Start", "B:Start", "R:Update", "B:Update", "A:Awake", "A:OnEnable", "A1:Awake", "A1:OnEnable"}},
        {"a behaviour added to a shown node awakes at once",
         [](Fixture& f) { f.Build(); },
         [](Fixture& f) { f.b->AddChild("C")->AddComponent<Recorder>(&f.log); },
         {"C:Awake", "C:OnEnable"}},
        {"destroying during Update: no more Updates, OnDisable and OnDestroy at the end of the frame, children first",
         [](Fixture& f) {
             f.Build();
             f.w.Frame();
             // R updates before A, so the node is marked while its own Update is still due. A and
             // A1 are skipped in that same frame and get their last hooks after B's Update.
             f.Rec(f.root)->onUpdate = [&f] { Destroy(f.a); };
         },
         [](Fixture& f) {
             f.w.Frame();
             // A has had its OnDestroy by now, so the callback is dropped before the next frame
             // and does not use that pointer again.
             f.Rec(f.root)->onUpdate = nullptr;
             f.w.Frame();
         },
         {"R:Update", "B:Update", "A1:OnDisable", "A:OnDisable", "A1:OnDestroy", "A:OnDestroy", "R:Update",
          "B:Update"}},
        {"a behaviour enabled during Update starts the next frame",
         [](Fixture& f) {
             f.Build();
             f.w.Frame();
             // This silences A's recorder only. A1 keeps updating, because disabling a behaviour
             // does not hide its node's children.
             f.Rec(f.a)->SetEnabled(false);
             f.Rec(f.root)->onUpdate = [&f] {
                 f.Rec(f.root)->onUpdate = nullptr;
                 f.b->AddChild("N")->AddComponent<Recorder>(&f.log);
             };
         },
         [](Fixture& f) { f.w.Frames(2); },
         {"R:Update", "N:Awake", "N:OnEnable", "A1:Update", "B:Update", "N:Start", "R:Update", "A1:Update", "B:Update",
          "N:Update"}},
        {"a node destroyed before it was ever shown gets no OnDestroy",
         [](Fixture& f) { f.Build(false); },
         [](Fixture& f) {
             // A was inactive from the start, so neither A nor A1 ever awoke and there is nothing
             // to undo.
             Destroy(f.a);
             f.w.Frame();
         },
         {"R:Start", "B:Start", "R:Update", "B:Update"}},
        {"disabling a behaviour before its first frame delays Start until it is enabled and updated",
         [](Fixture& f) {
             f.Build();
             // Awake and OnEnable already ran when the tree was placed; only Start is still owed
             // to B.
             f.Rec(f.b)->SetEnabled(false);
         },
         [](Fixture& f) {
             f.w.Frame();
             // Enabling runs OnEnable at once, and the owed Start comes in the next frame, ahead
             // of the whole round of Updates.
             f.Rec(f.b)->SetEnabled(true);
             f.w.Frame();
         },
         {"R:Start", "A:Start", "A1:Start", "R:Update", "A:Update", "A1:Update", "B:OnEnable", "B:Start", "R:Update",
          "A:Update", "A1:Update", "B:Update"}},
        {"pause reaches every awoken behaviour",
         [](Fixture& f) { f.Build(false); },
         [](Fixture& f) { f.w.scenes.BroadcastApplicationPause(true); },
         {"R:Pause", "B:Pause"}},
        {"unloading the scene disables and destroys everything",
         [](Fixture& f) { f.Build(); },
         [](Fixture& f) {
             // The request does not tear the scene down on the spot: the frame still runs Start
             // and Update, and then OnDisable runs through the whole tree before the first
             // OnDestroy.
             f.w.scenes.UnloadSceneAsync("Test");
             f.w.Frame();
         },
         {"R:Start", "A:Start", "A1:Start", "B:Start", "R:Update", "A:Update", "A1:Update", "B:Update", "A1:OnDisable",
          "A:OnDisable", "B:OnDisable", "R:OnDisable", "A1:OnDestroy", "A:OnDestroy", "B:OnDestroy", "R:OnDestroy"}},
    };
    for (const Case& c : cases) {
        Fixture f;
        c.setup(f);
        // Drops what the setup caused, such as the Awake calls from Build, so expected lists only
        // the effects of act.
        f.log.clear();
        c.act(f);
        EXPECT_EQ(f.log, c.expected) << c.name;
    }
}

TEST(LifecycleTest, HidingANodeStopsItsBehavioursRoutines) {
    struct Case {
        const char* name;
        std::function<void(Node* root, Node* child)> end;
    } cases[] = {
        {"hiding the node", [](Node*, Node* child) { child->SetActive(false); }},
        {"hiding an ancestor", [](Node* root, Node*) { root->SetActive(false); }},
        {"disabling the behaviour", [](Node*, Node* child) { child->GetComponent<Behaviour>()->SetEnabled(false); }},
        {"destroying the node", [](Node*, Node* child) { Destroy(child); }},
    };
    for (const Case& c : cases) {
        TestWorld w;
        Node* root = w.scene->CreateRoot("Root");
        Node* child = root->AddChild("Screen");
        auto* b = child->AddComponent<Recorder>();
        int ticks = 0;
        // The coroutine reaches ticks through the lambda object, so the lambda is kept in a named
        // variable that lives as long as the loop body. A temporary would be gone at the first
        // resume.
        auto tick = [&]() -> Routine {
            for (;;) {
                ++ticks;
                co_await NextFrame();
            }
        };
        RoutineHandle h = b->StartRoutine(tick());
        ASSERT_TRUE(h) << c.name;
        w.Frames(3);
        c.end(root, child);
        // Destroying takes effect at the end of a frame, so one frame passes before the count is
        // taken.
        w.Frame();
        int after = ticks;
        w.Frames(3);
        EXPECT_EQ(ticks, after) << c.name;
        // The body runs once when started and once in each of three frames, which makes 4; the
        // limit of 5 leaves room for one more resume in the frame after the end.
        EXPECT_LE(ticks, 5) << c.name;
        EXPECT_FALSE(w.scheduler.IsRunning(h)) << c.name;
    }
}

struct StartsInAwake : Behaviour {
    int ticks = 0;
    // Starts as true so that a false value proves both that OnDisable ran and that the routine was
    // refused.
    bool startedInDisable = true;
    Routine Tick() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
    Routine Nothing() { co_return; }
    void Awake() override { StartRoutine(Tick()); }
    void OnDisable() override { startedInDisable = bool(StartRoutine(Nothing())); }
};

TEST(LifecycleTest, RoutinesMayStartInAwakeButNotInOnDisable) {
    TestWorld w;
    auto* b = w.scene->CreateRoot("N")->AddComponent<StartsInAwake>();
    w.Frames(2);
    // One tick at the start inside Awake plus one in each of the two frames.
    EXPECT_EQ(b->ticks, 3);
    b->node()->SetActive(false);
    EXPECT_FALSE(b->startedInDisable);
    // Hiding the node stopped Tick, and the refused Nothing left no entry behind either.
    EXPECT_EQ(w.scheduler.Count(), 0u);
}

TEST(LifecycleTest, StartRoutineOnAHiddenBehaviourIsRefusedWithAnError) {
    TestWorld w;
    engine::log::Capture capture;
    Node* n = w.scene->CreateRoot("Hidden");
    // Hidden before the component is added, so the behaviour is never enabled; the refusal has to
    // come from StartRoutine itself.
    n->SetActive(false);
    auto* b = n->AddComponent<Recorder>();
    auto body = []() -> Routine { co_return; };
    EXPECT_FALSE(b->StartRoutine(body()));
    EXPECT_TRUE(capture.ContainsPart("is not active"));
}

// Two empty types that differ only in identity, which is what the registry has to tell apart.
struct FirstKind : Behaviour {};
struct SecondKind : Behaviour {};

TEST(BehaviourRegistryDeathTest, ANameRegisteredAgainForAnotherTypeStopsTheProgram) {
    RegisterBehaviour<FirstKind>("SharedName");
    RegisterBehaviour<FirstKind>("SharedName");  // the same type again is harmless
    EXPECT_TRUE(CreateBehaviour("SharedName") != nullptr);
    // The death test runs this statement in a child process, so the registry of the test program
    // itself is left as it was.
    EXPECT_DEATH(RegisterBehaviour<SecondKind>("SharedName"), "registered as .*SecondKind after another type");
}

}  // namespace
}  // namespace engine
