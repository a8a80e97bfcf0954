// Scenes and the scene manager: which node trees are loaded, and the lifecycle bookkeeping
// (Start queue, Update list, deferred destroys) that the frame loop drives.
//
//   SceneManager& scenes = runtime.Scenes();
//   scenes.Register("MainGame", [](Scene& s) { return s.AddRoot(InstantiateLayout("main_game")); });
//   scenes.Register("2_Slot_3X5", BuildSlotScene);           // build index 1
//   auto op = scenes.LoadSceneAsync("2_Slot_3X5", LoadMode::Single);
//   co_await op->Wait();                                      // in a routine; or op->OnCompleted(cb)
//   DontDestroyOnLoad(socketNode);                            // survives the replacement
//
// Loading: the scene is built in the first frame pump after the request (its trees inactive,
// progress 0.9), and in the next one it joins the loaded scenes (in Single mode after every other
// scene but the persistent one was unloaded), its roots are shown (Awake, OnEnable), progress is 1
// and completion callbacks run. Drawing and hit testing follow the order of the loaded scenes,
// with the persistent scene last.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/node.h"
#include "engine/time/clock.h"
#include "engine/time/routine.h"

namespace engine {

class Scene {
  public:
    Scene(SceneManager* manager, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }  ///< -1 for scenes not registered (the persistent one)
    bool isLoaded() const { return loaded_; }
    SceneManager* manager() const { return manager_; }

    const std::vector<std::unique_ptr<Node>>& roots() const { return roots_; }
    /// Adds a tree as the last root; it is shown at once when the scene is loaded and it is active.
    Node* AddRoot(std::unique_ptr<Node> root);
    Node* CreateRoot(std::string name) { return AddRoot(Node::Create(std::move(name))); }
    /// Finds by "Root/Child/..." from this scene's roots (the scene name not included).
    Node* Find(std::string_view path) const;

  private:
    friend class Node;
    friend class SceneManager;
    friend void DontDestroyOnLoad(Node*);
    std::unique_ptr<Node> TakeRoot(Node* root);
    void SetLoaded(bool loaded);

    SceneManager* manager_;
    std::string name_;
    int buildIndex_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<Node>> roots_;
};

enum class LoadMode { Single, Additive };

/// A load or unload in progress: progress 0..1, done flag, completion callbacks.
class AsyncOperation {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    /// Runs `callback` when done (at once if already done).
    void OnCompleted(std::function<void()> callback);
    /// An awaitable for routines: `co_await op->Wait();`.
    auto Wait() {
        return WaitUntil([self = weak_from_this_()] {
            auto s = self.lock();
            return !s || s->done_;
        });
    }

  private:
    friend class SceneManager;
    std::weak_ptr<AsyncOperation> weak_from_this_() { return self_; }
    void Finish();
    float progress_ = 0;
    bool done_ = false;
    std::vector<std::function<void()>> callbacks_;
    std::weak_ptr<AsyncOperation> self_;
};
using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

class SceneManager {
  public:
    /// A scene builder adds the scene's root trees. It returns false (after logging why) when the
    /// scene cannot be built; the load then ends without changing the loaded scenes.
    using Builder = std::function<bool(Scene&)>;

    SceneManager(Scheduler& scheduler, const FrameTime& time);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // --- Registry (build index = order of registration; scene 0 is the first) ---
    void Register(std::string name, Builder builder);
    int BuildIndexOf(std::string_view name) const;  ///< -1 when unknown
    std::string NameOf(int buildIndex) const;       ///< "" when unknown
    int SceneCount() const { return int(registry_.size()); }

    // --- Loading ---
    AsyncOperationPtr LoadSceneAsync(std::string_view name, LoadMode mode = LoadMode::Single);
    AsyncOperationPtr LoadSceneAsync(int buildIndex, LoadMode mode = LoadMode::Single);
    /// Builds and loads at once (start-up, tests). False when the scene is unknown or fails.
    bool LoadSceneNow(std::string_view name, LoadMode mode = LoadMode::Single);
    /// Unloads at the end of the frame: its nodes get OnDisable and OnDestroy.
    AsyncOperationPtr UnloadSceneAsync(std::string_view name);
    /// Makes an empty loaded scene that is not registered (tests, tools).
    Scene* CreateScene(std::string name);

    /// Loaded scenes in order, the persistent scene last.
    std::vector<Scene*> LoadedScenes() const;
    Scene* GetSceneByName(std::string_view name) const;
    Scene* ActiveScene() const { return active_; }
    void SetActiveScene(Scene* scene);
    Scene* PersistentScene() const { return persistent_.get(); }

    /// "SceneName/Root/Child" through the loaded scenes.
    Node* FindByPath(std::string_view path) const;
    /// Every node of that name in the loaded scenes, in tree order (inactive ones included).
    std::vector<Node*> FindAllByName(std::string_view name) const;

    // --- Frame phases (the runtime calls these) ---
    void PumpLoads();      ///< phase 2: advances scene loads
    void RunUpdate();      ///< phase 5: Start queue, Update, LateUpdate
    void FlushDestroys();  ///< phase 6: deferred destroys and unloads
    void BroadcastApplicationPause(bool paused);

    Scheduler& scheduler() { return scheduler_; }
    const FrameTime& time() const { return time_; }
    std::size_t UpdateCount() const { return updateCount_; }  ///< behaviours in the Update list

  private:
    friend class Node;
    friend class Behaviour;
    friend void Destroy(Node*);
    friend void DontDestroyOnLoad(Node*);

    struct Entry {
        std::string name;
        Builder builder;
    };
    struct PendingLoad {
        int buildIndex;
        LoadMode mode;
        AsyncOperationPtr op;
        std::unique_ptr<Scene> scene;  // built, not yet loaded
    };

    void AddLive(Behaviour* b);
    void RemoveLive(Behaviour* b);
    void QueueDestroy(Node* node);
    std::unique_ptr<Scene> Build(int buildIndex);
    void Attach(std::unique_ptr<Scene> scene, LoadMode mode);
    void UnloadNow(Scene* scene);
    void DestroyTree(std::unique_ptr<Node> node);
    void FlushDestroyQueue();
    void ForgetDestroysIn(const Node* subtree);  // the subtree leaves the scenes (Detach)

    Scheduler& scheduler_;
    const FrameTime& time_;
    std::vector<Entry> registry_;
    std::vector<std::unique_ptr<Scene>> loaded_;
    std::unique_ptr<Scene> persistent_;
    Scene* active_ = nullptr;
    std::vector<PendingLoad> loads_;
    std::vector<std::pair<Scene*, AsyncOperationPtr>> unloads_;
    std::vector<Node*> destroyQueue_;  // marked; an ancestor is never queued after a descendant's removal
    bool flushing_ = false;
    std::vector<Behaviour*> update_;  // live behaviours that want Update; null = removed
    std::vector<Weak<Behaviour>> startQueue_;
    std::size_t updateCount_ = 0;
    bool updateHoles_ = false;
    int updating_ = 0;
};

/// Moves a root tree (or the tree of the node's root) into the persistent scene, so that it
/// survives scene replacement.
void DontDestroyOnLoad(Node* node);

}  // namespace engine
