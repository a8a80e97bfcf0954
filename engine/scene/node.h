// Nodes: the tree that screens, panels and table pieces are made of.
//
// A node has a name, a parent, children in order, its own active flag and the cached flag of its
// hierarchy, a rectangle transform and components. A node is shown (active in hierarchy) when it
// and all its ancestors are active and its root belongs to a loaded scene; a detached tree (a
// template) is never active.
//
//   Node* window = root->AddChild("Window");
//   window->transform.sizeDelta = {600, 400};
//   Button* ok = window->AddChild("BtnOkay")->AddComponent<Button>();
//   Node* same = root->Find("Window/BtnOkay");
//   window->SetActive(false);                    // OnDisable, children first; routines stop
//   Destroy(window);                             // at the end of this frame
//
// Coordinates are design units with y growing downwards; an anchor of (0, 0) is the parent's
// top-left corner and (1, 1) its bottom-right. A root node's parent rectangle is the screen
// (DesignSize()). `anchoredPosition` is the pivot's offset from the anchor reference point (the
// anchors' box interpolated at the pivot); the node's size is the anchors' box plus `sizeDelta`.
// Rotation is in degrees, clockwise.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/object.h"

namespace engine {

class Node;
class Scene;
class SceneManager;
class Behaviour;

/// The size of the screen in design units: portrait 720x1280, landscape 1280x720. The platform's
/// screen module sets it when the orientation changes.
void SetDesignSize(Vec2 size);
Vec2 DesignSize();

/// Something attached to a node: an image, a button, a behaviour. Copying a component (for
/// Instantiate) goes through Clone(), which each component type that holds data overrides.
class Component : public Object {
  public:
    Component() = default;
    Component(const Component& o) : Object(o), tag_(o.tag_) {}  // the copy belongs to no node until added
    ~Component() override = default;

    Node* node() const { return node_; }

    /// A fresh copy of this component's settings, for Instantiate. The default makes a new
    /// instance of the same type without copying fields (behaviours re-bind their fields in Awake).
    virtual std::unique_ptr<Component> Clone() const;
    /// Called after Instantiate copied the whole tree: `original` is the component this was cloned
    /// from, `map` finds the copy of any node of the original tree (so references can be re-aimed).
    virtual void AfterClone(const Component& original, const class CloneMap& map) {}

    /// A small number the defining module gives its types, so per-frame walks (drawing, hit
    /// tests) can tell images from texts without dynamic_cast. 0: untagged.
    uint8_t tag() const { return tag_; }

  protected:
    using Factory = std::unique_ptr<Component> (*)();
    Factory factory() const { return factory_; }
    void SetTag(uint8_t tag) { tag_ = tag; }

  private:
    friend class Node;
    friend std::unique_ptr<Node> CloneTree(const Node&);
    Node* node_ = nullptr;
    Factory factory_ = nullptr;
    uint8_t tag_ = 0;
};

/// Anchors, pivot, position, size, scale and rotation of a node. Plain data: set what you need.
struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;     ///< pivot offset from the anchor reference point
    Vec2 sizeDelta{100, 100};  ///< size beyond the anchors' box (the size itself when anchors meet)
    Vec2 scale{1, 1};
    float rotation = 0;  ///< degrees, clockwise
};

/// A node's placement on the screen: the pivot's screen point, rotation and scale, accumulated
/// from the root. (Scales are taken as applied along the node's own axes; a rotated parent with
/// unequal x and y scale is approximated.)
struct WorldXform {
    Vec2 origin;
    float rotation = 0;  ///< degrees, clockwise
    Vec2 scale{1, 1};

    Vec2 Apply(Vec2 local) const;    ///< local point (relative to the pivot) to screen
    Vec2 Inverse(Vec2 world) const;  ///< screen point to local (relative to the pivot)
    WorldXform Child(Vec2 localOrigin, float rotation, Vec2 scale) const;
};

/// Maps nodes of an original tree to their copies during Instantiate.
class CloneMap {
  public:
    Node* CopyOf(const Node* original) const;
    template <class T>
    T* CopyOf(const T* originalComponent) const;

  private:
    friend class Node;
    friend std::unique_ptr<Node> CloneTree(const Node&);
    std::vector<std::pair<const Node*, Node*>> pairs_;
};

class Node final : public Object {
  public:
    explicit Node(std::string name = "Node");
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    /// A detached node (a template, or a tree built before it is placed in a scene).
    static std::unique_ptr<Node> Create(std::string name) { return std::make_unique<Node>(std::move(name)); }

    // --- Tree ---
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Node* parent() const { return parent_; }
    Scene* scene() const { return scene_; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    std::size_t ChildCount() const { return children_.size(); }
    Node* Child(std::size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);  ///< moves within the parent's children (draw order)
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    Node* Root();

    /// Creates a child at the end of the children.
    Node* AddChild(std::string name);
    /// Adopts a detached tree as the last child.
    Node* AddChild(std::unique_ptr<Node> child);
    /// Moves this node under `newParent` (null: to the root of its scene). Keeps local values.
    void SetParent(Node* newParent);
    /// Takes this node out of its parent or scene; the caller owns it. Lifecycle as for hiding.
    std::unique_ptr<Node> Detach();

    /// Finds a descendant by names joined with "/" ("Window/BtnOkay"); "" is this node. Nodes being
    /// destroyed are not found.
    Node* Find(std::string_view path) const;
    /// Names from the scene (if any) down to this node: "MainGame/UiLogin/btnLogin".
    std::string Path() const;
    /// True once Destroy() was called on it or an ancestor (it goes at the end of the frame).
    bool IsDestroying() const { return destroying_; }

    // --- Activity ---
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // --- Transform ---
    RectTransform transform;

    /// The node's size: the anchors' box in the parent plus sizeDelta.
    Vec2 Size() const;
    /// Sets sizeDelta so that Size() becomes `size`.
    void SetSize(Vec2 size);
    WorldXform World() const;
    /// The pivot's screen position.
    Vec2 WorldPosition() const { return World().origin; }
    void SetWorldPosition(Vec2 position);
    /// The screen box around the node's rectangle (exact when not rotated).
    Rect WorldRect() const;
    /// The node's rectangle in its own space (relative to the pivot, before scale).
    Rect LocalRect() const;
    /// True when a screen point lies inside the node's (possibly rotated) rectangle.
    bool ContainsScreenPoint(Vec2 p) const;
    /// The pivot's position in the parent's space (relative to the parent's pivot), and the
    /// child transform of `parentXform`.
    Vec2 LocalOrigin() const;
    WorldXform ChildXform(const WorldXform& parentXform) const;
    /// The same, given the parent's size (tree walks pass it down instead of recomputing it).
    Vec2 SizeIn(Vec2 parentSize) const;
    Vec2 LocalOriginIn(Vec2 parentSize) const;

    // --- Components ---
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    /// Attaches an already made component (layout readers, Instantiate).
    Component* AddComponent(std::unique_ptr<Component> component);
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    Weak<Node> Handle() { return Weak<Node>(this); }

    /// Which layout file this tree came from ("" for code-built trees); Bind errors name it.
    const std::string& LayoutSource() const;
    void SetLayoutSource(std::string source) { layoutSource_ = std::move(source); }

  private:
    friend class Scene;
    friend class SceneManager;
    friend std::unique_ptr<Node> CloneTree(const Node&);
    friend void Destroy(Node*);
    friend void DontDestroyOnLoad(Node*);

    void SetSceneRecursive(Scene* scene);
    void RefreshActive();  // recompute from parent and scene; fires lifecycle hooks on change
    bool ParentShown() const;
    void Activate();    // pre-order: parent first
    void Deactivate();  // post-order: children first
    void MarkDestroying();
    Vec2 ParentSize() const;
    SceneManager* Manager() const;
    void OnComponentAdded(Component* c);
    std::unique_ptr<Node> TakeChild(Node* child);

    std::string name_;
    Node* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::string layoutSource_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
};

/// Destroys a node and its subtree at the end of the frame: from now on it is not found, not
/// updated and not drawn; OnDisable and OnDestroy run at the end of the frame. A detached child is
/// removed at once.
void Destroy(Node* node);

/// Deep copy of `original` (components through Clone, then AfterClone) as the last child of
/// `parent`. The copy's behaviours get Awake/OnEnable at once when it is shown. Null (and an
/// error logged) when parent is null: use CloneTree and Scene::AddRoot for a new root.
Node* Instantiate(const Node& original, Node* parent);
/// The same deep copy, detached.
std::unique_ptr<Node> CloneTree(const Node& original);

// ---------------------------------------------------------------------------------------------

template <class T, class... Args>
T* Node::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must derive from Component");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    if constexpr (std::is_default_constructible_v<T>)
        c->factory_ = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    T* raw = c.get();
    AddComponent(std::unique_ptr<Component>(std::move(c)));
    return raw;
}

template <class T>
T* Node::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
T* Node::GetComponentInChildren(bool includeInactive) const {
    if (destroying_ || (!includeInactive && !activeSelf_)) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (auto& child : children_)
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Node::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    struct Walk {
        static void Run(const Node& n, bool inc, std::vector<T*>& out) {
            if (n.destroying_ || (!inc && !n.activeSelf_)) return;
            for (auto& c : n.components_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
            for (auto& child : n.children_) Run(*child, inc, out);
        }
    };
    Walk::Run(*this, includeInactive, out);
    return out;
}

template <class T>
T* Node::GetComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_)
        if (T* t = n->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* CloneMap::CopyOf(const T* originalComponent) const {
    if (!originalComponent) return nullptr;
    Node* copy = CopyOf(originalComponent->node());
    if (!copy) return nullptr;
    const Node* orig = originalComponent->node();
    for (std::size_t i = 0; i < orig->components().size(); ++i)
        if (orig->components()[i].get() == originalComponent) return dynamic_cast<T*>(copy->components()[i].get());
    return nullptr;
}

}  // namespace engine
