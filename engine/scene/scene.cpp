/*
 * Owns the loaded scenes and steps their node trees through load, update and destruction. A load
 * request waits in loads_ until PumpLoads builds the scene and, one pump later, attaches it;
 * showing its roots then raises the hooks that feed startQueue_ and update_. RunUpdate works
 * through those two lists, while destroys and unloads wait in queues for FlushDestroys. Hooks may
 * load, move or destroy things at almost any point, so lists are moved out, walked by index or
 * held through weak handles before user code runs.
 */
#include "engine/scene/scene.h"

#include <algorithm>

#include "engine/platform/log.h"

namespace engine {

namespace {
// Lookups by name know the persistent scene under this text, so a path such as
// "DontDestroyOnLoad/Socket" reaches a node in it.
constexpr const char* kPersistentSceneName = "DontDestroyOnLoad";
}

// --- Scene ---

Scene::Scene(SceneManager* manager, std::string name, int buildIndex)
    : manager_(manager), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

// Takes ownership and returns a borrowed pointer, or null when the node is refused.
Node* Scene::AddRoot(std::unique_ptr<Node> root) {
    if (!root) return nullptr;
    if (root->parent_ || root->scene_) {
        log::Error("AddRoot: the node \"" + root->name() + "\" is still attached; use SetParent to move it");
        return nullptr;
    }
    Node* raw = root.get();
    roots_.push_back(std::move(root));
    // The root is already in roots_ and knows its scene before RefreshActive, so hooks raised by
    // the refresh can find it from the scene. The raw pointer stays good if such a hook moves the
    // root to another scene, because only the owning pointer moves.
    raw->SetSceneRecursive(this);
    raw->RefreshActive();
    return raw;
}

// Hands over ownership and keeps the order of the other roots; null when the node is not a root
// here. The node's own scene pointer is left as it was, so a caller that keeps the tree has to set
// it anew.
std::unique_ptr<Node> Scene::TakeRoot(Node* root) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it) {
        if (it->get() != root) continue;
        std::unique_ptr<Node> out = std::move(*it);
        roots_.erase(it);
        return out;
    }
    return nullptr;
}

// Splits at the first slash: "Slot/Reels/3" looks for the root "Slot" and passes "Reels/3" on to
// it. The first root of that name that is not being destroyed decides the result; a later root
// with the same name is not tried.
Node* Scene::Find(std::string_view path) const {
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (auto& r : roots_)
        if (!r->IsDestroying() && r->name() == first) return r->Find(rest);
    return nullptr;
}

void Scene::SetLoaded(bool loaded) {
    loaded_ = loaded;
    // A root's Awake may move a root to the persistent scene (DontDestroyOnLoad) or add one, so walk
    // a snapshot and skip what left; a root added meanwhile was refreshed when it was added.
    std::vector<Weak<Node>> roots;
    roots.reserve(roots_.size());
    for (auto& r : roots_) roots.push_back(r->Handle());
    for (auto& w : roots)
        if (Node* n = w.Get(); n && n->scene() == this) n->RefreshActive();
}

// --- AsyncOperation ---

void AsyncOperation::OnCompleted(std::function<void()> callback) {
    // Calling an empty std::function would throw, so it is dropped here rather than in Finish.
    if (!callback) return;
    if (done_)
        callback();
    else
        callbacks_.push_back(std::move(callback));
}

// The state is set before the callbacks run, so they see a finished operation, and a callback that
// registers another one has it run at once. Moving the list out keeps the loop off a vector that
// could change under it.
void AsyncOperation::Finish() {
    progress_ = 1;
    done_ = true;
    auto callbacks = std::move(callbacks_);
    for (auto& cb : callbacks) cb();
}

namespace {
AsyncOperationPtr MakeOperation() {
    auto op = std::make_shared<AsyncOperation>();
    return op;
}
}  // namespace

// --- SceneManager ---

SceneManager::SceneManager(Scheduler& scheduler, const FrameTime& time) : scheduler_(scheduler), time_(time) {
    // Kept apart from loaded_, which is why a Single load leaves it alone and SetActiveScene does
    // not accept it. It counts as loaded from the start, so nodes moved in later can be shown.
    persistent_ = std::make_unique<Scene>(this, kPersistentSceneName, -1);
    persistent_->SetLoaded(true);
}

// The scenes stay in loaded_ while their hooks run, so a hook can still look them up; the Scene
// objects are freed after the persistent scene has been emptied too.
SceneManager::~SceneManager() {
    // Everything still loaded is hidden and destroyed with its hooks, newest scene first.
    for (auto it = loaded_.rbegin(); it != loaded_.rend(); ++it) UnloadNow(it->get());
    UnloadNow(persistent_.get());
    loaded_.clear();
    loads_.clear();
}

// Replacing a builder keeps its slot, so build indexes handed out earlier stay valid: registering
// A, B and then A again leaves A at 0 and B at 1.
void SceneManager::Register(std::string name, Builder builder) {
    for (auto& e : registry_) {
        if (e.name == name) {
            e.builder = std::move(builder);
            return;
        }
    }
    registry_.push_back({std::move(name), std::move(builder)});
}

int SceneManager::BuildIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < registry_.size(); ++i)
        if (registry_[i].name == name) return int(i);
    return -1;
}

std::string SceneManager::NameOf(int buildIndex) const {
    return buildIndex >= 0 && buildIndex < int(registry_.size()) ? registry_[std::size_t(buildIndex)].name : "";
}

AsyncOperationPtr SceneManager::LoadSceneAsync(std::string_view name, LoadMode mode) {
    int index = BuildIndexOf(name);
    if (index < 0) {
        log::Error("LoadSceneAsync: no scene \"" + std::string(name) + "\" is registered");
        auto op = MakeOperation();
        // Wait() watches the operation through self_. Left unset, lock() would give null and the
        // wait would end at once. The pointer is weak so that the operation does not keep itself
        // alive.
        op->self_ = op;
        // An unknown name still yields an operation, already done, so the caller can await it
        // without a null check.
        op->done_ = true;
        return op;
    }
    return LoadSceneAsync(index, mode);
}

AsyncOperationPtr SceneManager::LoadSceneAsync(int buildIndex, LoadMode mode) {
    auto op = MakeOperation();
    op->self_ = op;
    if (buildIndex < 0 || buildIndex >= int(registry_.size())) {
        log::Error("LoadSceneAsync: no scene with build index " + std::to_string(buildIndex));
        op->done_ = true;
        return op;
    }
    // Nothing is built here; the null scene marks the entry as waiting for its build step in
    // PumpLoads.
    loads_.push_back({buildIndex, mode, op, nullptr});
    return op;
}

bool SceneManager::LoadSceneNow(std::string_view name, LoadMode mode) {
    int index = BuildIndexOf(name);
    if (index < 0) {
        log::Error("LoadSceneNow: no scene \"" + std::string(name) + "\" is registered");
        return false;
    }
    // Building comes before attaching, so a failed build leaves the loaded scenes as they were,
    // even in Single mode.
    auto scene = Build(index);
    if (!scene) return false;
    Attach(std::move(scene), mode);
    return true;
}

// The index must be in range; callers check it. The new scene is not marked loaded, so the roots
// its builder adds stay hidden until Attach. An empty builder gives an empty scene, and a builder
// that returns false has its partly built scene freed on return.
std::unique_ptr<Scene> SceneManager::Build(int buildIndex) {
    const Entry& e = registry_[std::size_t(buildIndex)];
    auto scene = std::make_unique<Scene>(this, e.name, buildIndex);
    if (e.builder && !e.builder(*scene)) {
        log::Error("Scene \"" + e.name + "\" could not be built");
        return nullptr;
    }
    return scene;
}

void SceneManager::Attach(std::unique_ptr<Scene> scene, LoadMode mode) {
    if (mode == LoadMode::Single) {
        // The old scenes leave loaded_ and active_ before their hooks run, so a lookup from
        // OnDisable or OnDestroy no longer finds them. The local list keeps the Scene objects
        // alive until the last one is unloaded.
        std::vector<std::unique_ptr<Scene>> old = std::move(loaded_);
        loaded_.clear();
        active_ = nullptr;
        for (auto it = old.rbegin(); it != old.rend(); ++it) UnloadNow(it->get());
    }
    Scene* raw = scene.get();
    loaded_.push_back(std::move(scene));
    if (mode == LoadMode::Single || !active_) active_ = raw;
    // Comes last, so that Awake and OnEnable already find the scene by name and see the right
    // active scene.
    raw->SetLoaded(true);
}

// A request made before frame 1 is built in frame 1 (progress 0.9) and attached in frame 2
// (progress 1). An entry takes one step per pump; a request added by a hook during the pass lands
// at the end and can get its build step in the same pass.
void SceneManager::PumpLoads() {
    // One step per frame: build first, join the loaded scenes a frame later.
    for (std::size_t i = 0; i < loads_.size();) {
        PendingLoad& l = loads_[i];
        if (!l.scene) {
            l.scene = Build(l.buildIndex);
            if (!l.scene) {
                // A failed build also finishes the operation, so waiting routines go on; isDone()
                // therefore does not tell success from failure.
                l.op->Finish();
                loads_.erase(loads_.begin() + std::ptrdiff_t(i));
                continue;
            }
            l.op->progress_ = 0.9f;
            ++i;
            continue;
        }
        // Taken out of the list before Attach, because hooks and callbacks may request further
        // loads, and growing loads_ would invalidate the reference l.
        PendingLoad done = std::move(l);
        loads_.erase(loads_.begin() + std::ptrdiff_t(i));
        Attach(std::move(done.scene), done.mode);
        done.op->Finish();
    }
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(std::string_view name) {
    auto op = MakeOperation();
    op->self_ = op;
    Scene* s = GetSceneByName(name);
    if (!s || s == persistent_.get()) {
        log::Error("UnloadSceneAsync: no loaded scene \"" + std::string(name) + "\"");
        op->done_ = true;
        return op;
    }
    // The scene stays loaded and findable until FlushDestroys handles this entry.
    unloads_.push_back({s, op});
    return op;
}

Scene* SceneManager::CreateScene(std::string name) {
    auto scene = std::make_unique<Scene>(this, std::move(name), -1);
    Scene* raw = scene.get();
    loaded_.push_back(std::move(scene));
    if (!active_) active_ = raw;
    raw->SetLoaded(true);
    return raw;
}

// Empties the scene but leaves the Scene object to its owner. Called from a destroy hook, the
// flush below returns at once because one is already running, so ForgetDestroysIn has to clear
// this scene's queued nodes before they are freed.
void SceneManager::UnloadNow(Scene* scene) {
    FlushDestroyQueue();  // queued nodes of this scene must not outlive it in the queue
    // Hide the whole scene first (OnDisable everywhere), then destroy its trees.
    scene->loaded_ = false;
    // Walked by index with the size read anew, since OnDisable hooks may add or remove roots.
    for (std::size_t i = 0; i < scene->roots_.size(); ++i) scene->roots_[i]->RefreshActive();
    // Runs until the list is empty, so a root added by a destroy hook is destroyed as well. Roots
    // go last to first, each out of the list before its hooks run.
    while (!scene->roots_.empty()) {
        std::unique_ptr<Node> root = std::move(scene->roots_.back());
        scene->roots_.pop_back();
        ForgetDestroysIn(root.get());  // when a destroy hook unloads a scene, the queue runs on
        root->MarkDestroying();
        DestroyTree(std::move(root));
    }
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : loaded_) out.push_back(s.get());
    out.push_back(persistent_.get());
    return out;
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
    for (auto& s : loaded_)
        if (s->name() == name) return s.get();
    if (persistent_->name() == name) return persistent_.get();
    return nullptr;
}

void SceneManager::SetActiveScene(Scene* scene) {
    for (auto& s : loaded_)
        if (s.get() == scene) {
            active_ = scene;
            return;
        }
    log::Error("SetActiveScene: the scene is not loaded");
}

// "MainGame/UiCover" searches scenes named "MainGame" for "UiCover". Unlike roots within a scene,
// several scenes of one name are tried in turn. A path without a slash leaves an empty rest, which
// matches only a root with an empty name.
Node* SceneManager::FindByPath(std::string_view path) const {
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (Scene* s : LoadedScenes())
        if (s->name() == first)
            if (Node* n = s->Find(rest)) return n;
    return nullptr;
}

std::vector<Node*> SceneManager::FindAllByName(std::string_view name) const {
    std::vector<Node*> out;
    // The lambda receives itself as a parameter because it cannot name itself. A node being
    // destroyed hides its whole subtree from the result.
    auto walk = [&](auto& self, Node& n) -> void {
        if (n.IsDestroying()) return;
        if (n.name() == name) out.push_back(&n);
        for (auto& c : n.children()) self(self, *c);
    };
    for (Scene* s : LoadedScenes())
        for (auto& r : s->roots()) walk(walk, *r);
    return out;
}

// --- Lifecycle bookkeeping ---

void SceneManager::AddLive(Behaviour* b) {
    // A negative index means "not in update_", which keeps a behaviour from being listed twice.
    if (b->wantsUpdate_ && b->updateIndex_ < 0) {
        b->updateIndex_ = int(update_.size());
        update_.push_back(b);
        ++updateCount_;
    }
    // A behaviour disabled and enabled again before its Start can be queued twice; RunUpdate skips
    // the second entry because started_ is set by then.
    if (!b->started_) startQueue_.push_back(Weak<Behaviour>(b));
}

// Clears the slot instead of erasing it, so the loops in RunUpdate keep their positions. With [A,
// B, C], removing B during an update leaves [A, null, C]; outside one the list closes to [A, C]
// and C's index goes from 2 to 1.
void SceneManager::RemoveLive(Behaviour* b) {
    if (b->updateIndex_ < 0) return;
    update_[std::size_t(b->updateIndex_)] = nullptr;
    b->updateIndex_ = -1;
    --updateCount_;
    updateHoles_ = true;
    if (updating_ == 0) {
        std::erase(update_, nullptr);
        for (std::size_t i = 0; i < update_.size(); ++i) update_[i]->updateIndex_ = int(i);
        updateHoles_ = false;
    }
}

void SceneManager::RunUpdate() {
    ++updating_;
    // Start: those enabled before this phase; behaviours enabled during it start next frame.
    std::size_t starts = startQueue_.size();
    // Indexed because Start may enable behaviours and grow the queue. With 3 entries and 2 added
    // meanwhile, the first 3 are erased below and 2 remain for the next frame.
    for (std::size_t i = 0; i < starts; ++i) {
        Behaviour* b = startQueue_[i].Get();
        // A behaviour that is not live now loses its entry but not its Start: AddLive queues it
        // again while started_ is false.
        if (!b || b->started_ || !b->live_) continue;
        b->started_ = true;
        b->Start();
    }
    startQueue_.erase(startQueue_.begin(), startQueue_.begin() + std::ptrdiff_t(starts));
    std::size_t n = update_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = update_[i];
        if (b && b->started_ && b->Alive()) b->Update();
    }
    // Read again so that a behaviour already started and enabled anew during Update gets its
    // LateUpdate in this frame; one not yet started is skipped by the started_ check.
    n = update_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = update_[i];
        if (b && b->started_ && b->Alive()) b->LateUpdate();
    }
    --updating_;
    if (updateHoles_ && updating_ == 0) {
        std::erase(update_, nullptr);
        for (std::size_t i = 0; i < update_.size(); ++i) update_[i]->updateIndex_ = int(i);
        updateHoles_ = false;
    }
}

void SceneManager::QueueDestroy(Node* node) {
    destroyQueue_.push_back(node);
}

// Expects a tree already taken from its owner. OnDisable comes before OnDestroy, and memory is
// freed only after the last OnDestroy, so a hook can still reach the rest of the subtree.
void SceneManager::DestroyTree(std::unique_ptr<Node> node) {
    if (node->activeInHierarchy_) node->Deactivate();
    // OnDestroy children first, only for behaviours that had awoken.
    auto onDestroy = [](auto& self, Node& n) -> void {
        for (auto& c : n.children_) self(self, *c);
        for (auto& c : n.components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->awoken_ && !b->destroyed_) {
                // Set before the hook, so that OnDestroy runs at most once per behaviour.
                b->destroyed_ = true;
                b->OnDestroy();
            }
    };
    onDestroy(onDestroy, *node);
    node.reset();
}

void SceneManager::FlushDestroyQueue() {
    if (flushing_) return;  // a hook destroying more: the running pass picks it up
    flushing_ = true;
    // Index loop: OnDisable/OnDestroy may destroy more, which is handled in this same pass.
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
        Node* n = destroyQueue_[i];
        if (!n) continue;  // its subtree was detached meanwhile
        // Hooks run while the node is still in its tree, so they can look around it.
        if (n->activeInHierarchy_) n->Deactivate();
        std::unique_ptr<Node> owned;
        if (n->parent_)
            owned = n->parent_->TakeChild(n);
        else if (n->scene_)
            owned = n->scene_->TakeRoot(n);
        if (owned) DestroyTree(std::move(owned));
    }
    destroyQueue_.clear();
    flushing_ = false;
}

// Climbs from each queued node through its parents and clears the entry if it meets the subtree's
// root. Entries are nulled, not erased, because FlushDestroyQueue may be walking the list by
// index.
void SceneManager::ForgetDestroysIn(const Node* subtree) {
    for (Node*& queued : destroyQueue_)
        for (const Node* a = queued; a; a = a->parent())
            if (a == subtree) {
                queued = nullptr;
                break;
            }
}

void SceneManager::FlushDestroys() {
    FlushDestroyQueue();
    // An unload requested by a hook or callback from here on goes into the emptied list and waits
    // for the next flush.
    auto unloads = std::move(unloads_);
    unloads_.clear();
    for (auto& unload : unloads) {
        Scene* scene = unload.first;  // not a structured binding: lambdas may not capture those (C++20)
        AsyncOperationPtr& op = unload.second;
        // The stored pointer is only compared, as a Single load or an earlier request may already
        // have removed the scene. In that case there is nothing left to unload and the operation
        // just finishes.
        auto it = std::find_if(loaded_.begin(), loaded_.end(), [&](auto& s) { return s.get() == scene; });
        if (it == loaded_.end()) {
            op->Finish();
            continue;
        }
        // Out of loaded_ before its hooks run, so they no longer find the scene by name; owned
        // keeps it alive until this step ends.
        std::unique_ptr<Scene> owned = std::move(*it);
        loaded_.erase(it);
        if (active_ == scene) active_ = loaded_.empty() ? nullptr : loaded_.front().get();
        UnloadNow(owned.get());
        op->Finish();
    }
}

void SceneManager::BroadcastApplicationPause(bool paused) {
    // Collected first and delivered afterwards, because a handler may change the trees; the weak
    // handles turn null for behaviours destroyed in between.
    std::vector<Weak<Behaviour>> all;
    auto walk = [&](auto& self, Node& n) -> void {
        for (auto& c : n.components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->awoken_) all.push_back(Weak<Behaviour>(b));
        for (auto& c : n.children()) self(self, *c);
    };
    for (Scene* s : LoadedScenes())
        for (auto& r : s->roots()) walk(walk, *r);
    // Only what is shown hears it: a hidden screen (a table the player left) must not react to the
    // phone going to the background, and is checked at delivery, since an earlier handler may hide it.
    for (auto& w : all)
        if (Behaviour* b = w.Get(); b && b->isActiveAndEnabled()) b->OnApplicationPause(paused);
}

// Moves the whole tree, so passing a child takes its root and siblings along. A tree already in
// the persistent scene is left as it is.
void DontDestroyOnLoad(Node* node) {
    if (!node) return;
    Node* root = node->Root();
    Scene* from = root->scene();
    if (!from) {
        log::Error("DontDestroyOnLoad: \"" + node->name() + "\" is not in a scene");
        return;
    }
    SceneManager* m = from->manager();
    Scene* to = m->PersistentScene();
    if (from == to) return;
    std::unique_ptr<Node> owned = from->TakeRoot(root);
    if (!owned) return;
    // Same loaded state on both sides: the move itself raises no lifecycle hooks.
    to->roots_.push_back(std::move(owned));
    root->SetSceneRecursive(to);
    root->RefreshActive();
}

}  // namespace engine
