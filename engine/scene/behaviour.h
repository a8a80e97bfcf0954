// Behaviours: the components game code is written in (screens, panels, seats).
//
//   class LoginPanel : public Behaviour {
//   public:
//       static inline LoginPanel* Instance = nullptr;
//       void Awake() override {
//           Instance = this;
//           btnLogin = Bind<Button>("Window/btnLogin");      // logs and records a missing node
//       }
//       void OnEnable() override { timeout = StartRoutine(EntryTimeout()); }
//       Routine EntryTimeout() { co_await Wait(5); Hide(); }
//   private:
//       Button* btnLogin = nullptr;
//       RoutineHandle timeout;
//   };
//   RegisterBehaviour<LoginPanel>("LoginPanel");             // so layouts can name it
//
// The order of the hooks (one place calls them: the node and the scene manager):
//
//   Awake       once, when the behaviour's node first becomes active in the hierarchy (at once if
//               it is added to a node that already is). A behaviour on a node that is never shown
//               never awakes. Per node: its behaviours in the order they were added; across a
//               subtree: parent before children.
//   OnEnable    right after Awake, and every time the node is shown again or the behaviour is
//               enabled again. Same order as Awake (each behaviour: Awake, then OnEnable).
//   Start       once, before the behaviour's first Update: at the start of the Update phase of the
//               frame it was enabled in, or of the next frame when it was enabled during the Update
//               phase. A behaviour disabled before that point waits for its next enabling.
//   Update      every frame while enabled and shown, after routines and tweens (not in the frame
//               of Start when enabled during Update).
//   LateUpdate  after every Update of the frame.
//   OnDisable   when the node is hidden, the behaviour disabled or the node destroyed; children
//               before parents. Then the behaviour's routines are stopped (a hidden screen's
//               routines end); StartRoutine is refused from OnDisable on.
//   OnDestroy   at the end of the frame in which the node was destroyed, after OnDisable; children
//               before parents. Only for behaviours that had awoken.
//   OnApplicationPause(bool)   to every awoken behaviour of the loaded scenes when the application
//               goes to the background (true) and comes back (false).
//
// Tweens are not owned by a behaviour: they keep running on a hidden node (the game relies on
// timers made of tweens) until killed; a tween whose target node is destroyed ends silently.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/scene/node.h"
#include "engine/time/clock.h"
#include "engine/time/routine.h"

namespace engine {

class Behaviour : public Component {
  public:
    Behaviour() = default;
    Behaviour(const Behaviour& o) : Component(o), enabled_(o.enabled_), wantsUpdate_(o.wantsUpdate_) {}
    ~Behaviour() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}

    /// A fresh instance of the registered type (fields are re-bound in Awake); override to copy data.
    std::unique_ptr<Component> Clone() const override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled and its node shown: OnEnable has run and OnDisable has not since.
    bool isActiveAndEnabled() const { return live_; }
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

    /// Runs `routine` owned by this behaviour (see engine/time/routine.h for the timing rules).
    /// Allowed from Awake on; refused, with an error logged, while the behaviour is disabled or its
    /// node hidden (so also in OnDisable).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    /// The time of the current frame (scaled and unscaled, deltas, frame count).
    const FrameTime& Time() const;

    /// The registered type name ("LoginPanel"), or the C++ type's name when it was not registered.
    std::string TypeName() const;

    /// Finds the component T on the node at `path` below this behaviour's node. On failure logs
    /// an error naming the behaviour, the path and the layout, records it in BindFailures() and
    /// returns null.
    template <class T>
    T* Bind(std::string_view path) {
        Node* n = BindNode(path);
        if (!n) return nullptr;
        if (T* t = n->GetComponent<T>()) return t;
        ReportBindFailure(path, typeid(T));
        return nullptr;
    }
    /// The node at `path` below this behaviour's node, with the same failure report as Bind.
    Node* BindNode(std::string_view path);

    /// Set by the constructors of components that do no per-frame work (images, texts, ...), so
    /// the Update list holds only behaviours that use it.
    void SetWantsUpdate(bool wants) { wantsUpdate_ = wants; }
    bool wantsUpdate() const { return wantsUpdate_; }

  private:
    friend class Node;
    friend class SceneManager;
    void ReportBindFailure(std::string_view path, const std::type_info& type);
    void Enable();   // Awake if needed, then OnEnable, then queue Start
    void Disable();  // OnDisable, then stop routines

    bool enabled_ = true;
    bool wantsUpdate_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;
    bool destroyed_ = false;
    int updateIndex_ = -1;
    SceneManager* manager_ = nullptr;  // set while live
};

// --- Registry of behaviour types (layouts name them) ---

using BehaviourFactory = std::unique_ptr<Behaviour> (*)();
void RegisterBehaviourFactory(std::string name, const std::type_info& type, BehaviourFactory factory);
/// Creates a registered behaviour; null when `name` is unknown.
std::unique_ptr<Behaviour> CreateBehaviour(std::string_view name);
bool IsBehaviourRegistered(std::string_view name);
std::string RegisteredBehaviourName(const std::type_info& type);  ///< "" when not registered

template <class T>
void RegisterBehaviour(std::string name) {
    static_assert(std::is_base_of_v<Behaviour, T>);
    RegisterBehaviourFactory(std::move(name), typeid(T),
                             []() -> std::unique_ptr<Behaviour> { return std::make_unique<T>(); });
}

// --- Bind failures ---

struct BindFailure {
    std::string behaviour;  ///< type name
    std::string node;       ///< path of the behaviour's node
    std::string path;       ///< the path asked for
    std::string layout;     ///< the layout file the tree came from
    std::string message;    ///< the logged line
};
/// Every failed Bind since the last ClearBindFailures(): the layout test asserts this is empty.
const std::vector<BindFailure>& BindFailures();
void ClearBindFailures();

}  // namespace engine
