/*
 * Checks scene loading, replacement, unloading and the resource registry by stepping a TestWorld
 * frame by frame. Recorder behaviours in the registered scenes write their hooks to a shared log,
 * so the tests can compare the order of hooks as well as the resulting scene list. TestWorld
 * brings its own loaded scene "Test", which is why that name appears until a Single load replaces
 * it.
 */
#include "engine/scene/scene.h"

#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "engine/scene/resources.h"
#include "engine/scene/test_world.h"

namespace engine {
namespace {

using testing::Recorder;
using testing::TestWorld;

struct ScenesFixture {
    // Declared before w so that it is destroyed after it: the manager's destructor still raises
    // OnDisable and OnDestroy, which write here.
    std::vector<std::string> log;
    TestWorld w;
    ScenesFixture() {
        w.scenes.Register("MainGame", [this](Scene& s) {
            s.CreateRoot("Main")->AddComponent<Recorder>(&log);
            return true;
        });
        w.scenes.Register("2_Slot_3X5", [this](Scene& s) {
            s.CreateRoot("Slot")->AddComponent<Recorder>(&log);
            return true;
        });
        // Stands for a scene whose builder fails.
        w.scenes.Register("Broken", [](Scene&) { return false; });
    }
    std::vector<std::string> Loaded() {
        std::vector<std::string> out;
        for (Scene* s : w.scenes.LoadedScenes()) out.push_back(s->name());
        return out;
    }
};

TEST(SceneTest, BuildIndexIsTheOrderOfRegistration) {
    ScenesFixture f;
    EXPECT_EQ(f.w.scenes.BuildIndexOf("MainGame"), 0);
    EXPECT_EQ(f.w.scenes.BuildIndexOf("2_Slot_3X5"), 1);
    EXPECT_EQ(f.w.scenes.BuildIndexOf("Nope"), -1);
    EXPECT_EQ(f.w.scenes.NameOf(1), "2_Slot_3X5");
}

TEST(SceneTest, AsyncLoadTakesTwoFramesAndReportsProgress) {
    ScenesFixture f;
    auto op = f.w.scenes.LoadSceneAsync("MainGame", LoadMode::Additive);
    bool completed = false;
    op->OnCompleted([&] { completed = true; });
    EXPECT_EQ(op->progress(), 0.f);
    // The first pump only builds the scene, so it can't be found by name yet; the second one
    // attaches it and runs the callback.
    f.w.Frame();
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(f.w.scenes.GetSceneByName("MainGame"), nullptr);
    EXPECT_TRUE(f.log.empty());  // built but not shown yet
    f.w.Frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(completed);
    EXPECT_EQ(op->progress(), 1.f);
    EXPECT_EQ(f.Loaded(), (std::vector<std::string>{"Test", "MainGame", "DontDestroyOnLoad"}));
}

// A persistent object made in a scene moves itself out while the scene is being shown; the roots
// after it must still be shown.
struct MovesToPersistent : Behaviour {
    // Runs inside Scene::SetLoaded, so the root leaves the list of roots while that list is being
    // shown.
    void Awake() override { DontDestroyOnLoad(node()); }
};

TEST(SceneTest, ARootMovedToThePersistentSceneOnShowDoesNotHideTheNextRoot) {
    TestWorld w;
    w.scenes.Register("MainGame", [](Scene& s) {
        s.CreateRoot("Socket")->AddComponent<MovesToPersistent>();
        s.CreateRoot("UiCover");
        s.CreateRoot("UiLogin");
        return true;
    });
    w.scenes.LoadSceneAsync("MainGame", LoadMode::Additive);
    w.Frames(2);
    EXPECT_NE(w.scenes.FindByPath("DontDestroyOnLoad/Socket"), nullptr);
    for (const char* path : {"MainGame/UiCover", "MainGame/UiLogin"}) {
        Node* n = w.scenes.FindByPath(path);
        ASSERT_NE(n, nullptr) << path;
        EXPECT_TRUE(n->activeInHierarchy()) << path;
    }
}

TEST(SceneTest, SingleLoadReplacesEverythingButThePersistentScene) {
    ScenesFixture f;
    ASSERT_TRUE(f.w.scenes.LoadSceneNow("MainGame", LoadMode::Single));
    Node* socket = f.w.scenes.ActiveScene()->CreateRoot("SocketManager");
    DontDestroyOnLoad(socket);
    // Drops the Awake and OnEnable that LoadSceneNow raised at once. Start was only queued, so it
    // opens the expected log in frame 1.
    f.log.clear();
    // Uses the default mode, Single, so "Test" and "MainGame" both go.
    auto op = f.w.scenes.LoadSceneAsync("2_Slot_3X5");
    f.w.Frames(2);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(f.Loaded(), (std::vector<std::string>{"2_Slot_3X5", "DontDestroyOnLoad"}));
    EXPECT_EQ(f.w.scenes.ActiveScene()->name(), "2_Slot_3X5");
    EXPECT_EQ(f.w.scenes.FindByPath("DontDestroyOnLoad/SocketManager"), socket);
    EXPECT_TRUE(socket->activeInHierarchy());
    // Frame 1 builds the slot scene while the main one still runs; frame 2 swaps them.
    std::vector<std::string> expected{"Main:Start", "Main:Update",   "Main:OnDisable", "Main:OnDestroy",
                                      "Slot:Awake", "Slot:OnEnable", "Slot:Start",     "Slot:Update"};
    EXPECT_EQ(f.log, expected);
}

TEST(SceneTest, ARoutineCanAwaitALoad) {
    ScenesFixture f;
    Node* n = f.w.scene->CreateRoot("Loader");
    auto* b = n->AddComponent<Recorder>();
    int64_t doneAt = -1;
    // The lambda needs a name that outlives the routine: a coroutine reads its captures through
    // the lambda object, and a temporary would be gone after the first suspension.
    auto body = [&]() -> Routine {
        auto op = f.w.scenes.LoadSceneAsync("MainGame", LoadMode::Additive);
        co_await op->Wait();
        doneAt = f.w.time.frameCount;
    };
    b->StartRoutine(body());
    f.w.Frames(4);
    // The value 2 also relies on StartRoutine running the body up to its first co_await, so that
    // the request is queued before frame 1's pump builds the scene.
    EXPECT_EQ(doneAt, 2);  // done in frame 2's pump, which runs before that frame's routines
}

TEST(SceneTest, FailedAndUnknownLoadsChangeNothing) {
    ScenesFixture f;
    log::Capture capture;
    auto unknown = f.w.scenes.LoadSceneAsync("Nope");
    EXPECT_TRUE(unknown->isDone());
    // A Single load, yet "Test" survives: the build fails before Attach would have unloaded
    // anything. Unlike the unknown name, this operation needs a pump to finish.
    auto broken = f.w.scenes.LoadSceneAsync("Broken");
    f.w.Frames(2);
    EXPECT_TRUE(broken->isDone());
    EXPECT_EQ(f.Loaded(), (std::vector<std::string>{"Test", "DontDestroyOnLoad"}));
    EXPECT_TRUE(capture.Contains("Scene \"Broken\" could not be built"));
}

TEST(SceneTest, UnloadTakesEffectAtTheEndOfTheFrame) {
    ScenesFixture f;
    f.w.scenes.LoadSceneNow("MainGame", LoadMode::Additive);
    auto op = f.w.scenes.UnloadSceneAsync("MainGame");
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(f.w.scenes.GetSceneByName("MainGame"), nullptr);
    f.w.Frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(f.w.scenes.GetSceneByName("MainGame"), nullptr);
    // OnDestroy is last because the scene is hidden first, which logs OnDisable.
    EXPECT_EQ(f.log.back(), "Main:OnDestroy");
}

TEST(ResourcesTest, ValuesAreFoundByPathAndType) {
    // The registry is static and shared by the whole process, so the test empties it before and
    // after use.
    Resources::Clear();
    struct GameDataSO {
        int coins = 0;
    };
    auto data = std::make_shared<GameDataSO>();
    data->coins = 5;
    // The stored type is deduced as std::shared_ptr<GameDataSO>, and Load has to name exactly that
    // type.
    Resources::Register("GameData", data);
    Resources::Register("Emojis/smile", 3);
    Resources::Register("Emojis/angry", 4);
    // Shares the letters but not the slash, so the prefix "Emojis/" must leave it out.
    Resources::Register("EmojisExtra", 9);
    EXPECT_EQ(Resources::Load<std::shared_ptr<GameDataSO>>("GameData")->coins, 5);
    EXPECT_EQ(Resources::Load<int>("Emojis/smile"), 3);
    EXPECT_EQ(Resources::Paths("Emojis/"), (std::vector<std::string>{"Emojis/angry", "Emojis/smile"}));
    log::Capture capture;
    // A missing path gives int{}, which is 0, along with the warning checked next.
    EXPECT_EQ(Resources::Load<int>("ProfilePic/3"), 0);
    EXPECT_TRUE(capture.Contains("No resource at \"ProfilePic/3\""));
    EXPECT_EQ(Resources::Find<std::string>("GameData"), nullptr);  // wrong type: not found
    Resources::Clear();
}

}  // namespace
}  // namespace engine
