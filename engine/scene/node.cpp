/*
 * Implements the node tree: ownership, activity, rectangle layout, destruction and copying.
 * Parents own their children and a scene owns its roots, so each move takes the owning pointer out
 * of one list and puts it in another, then updates the scene pointers and finally calls
 * RefreshActive. That last step compares the wanted with the current shown state and runs
 * behaviour hooks only on a change, so the links must be right before it. Sizes and world
 * transforms are computed on demand by walking up to the root, whose parent rectangle is the
 * design size.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/log.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {
Vec2 gDesignSize{720, 1280};
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;

// With y pointing down, (1, 0) turned by 90 degrees gives (0, 1), from right to down, which looks
// clockwise. Zero degrees returns early and keeps the coordinates exact.
Vec2 Rotate(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
    // Clockwise on a y-down screen is the usual counter-clockwise matrix.
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

void SetDesignSize(Vec2 size) {
    // A size with a zero or negative side is ignored and the previous one stays.
    if (size.x > 0 && size.y > 0) gDesignSize = size;
}
Vec2 DesignSize() {
    return gDesignSize;
}

std::unique_ptr<Component> Component::Clone() const {
    // The factory receives nothing from this object, so the result is a new instance, not a copy
    // of its fields.
    if (factory_) return factory_();
    log::Warning(std::string("Instantiate: a component of type ") + typeid(*this).name() +
                 " has no Clone(); it is left out of the copy");
    return nullptr;
}

// --- WorldXform ---

Vec2 WorldXform::Apply(Vec2 local) const {
    // Scale first, then rotate, then move. With scale 2, rotation 90 and origin (10, 20), local
    // (3, 0) becomes (6, 0), then (0, 6), then (10, 26).
    return origin + Rotate(local * scale, rotation);
}

// Undoes Apply in reverse order: (10, 26) from the example there goes back to (3, 0). An axis with
// zero scale cannot be undone and yields 0 instead of a division by zero.
Vec2 WorldXform::Inverse(Vec2 world) const {
    Vec2 v = Rotate(world - origin, -rotation);
    return {scale.x != 0 ? v.x / scale.x : 0, scale.y != 0 ? v.y / scale.y : 0};
}

WorldXform WorldXform::Child(Vec2 localOrigin, float rot, Vec2 s) const {
    // Rotations add and scales multiply per axis, so the result stays one origin, one angle and
    // one scale; skew is not represented.
    return {Apply(localOrigin), rotation + rot, scale * s};
}

// Null means the node was not part of the copied tree, so a reference to it points outside the
// copy.
Node* CloneMap::CopyOf(const Node* original) const {
    for (auto& [o, c] : pairs_)
        if (o == original) return c;
    return nullptr;
}

// --- Node: tree ---

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
    MarkDead();
    // Children and components go with the node; lifecycle hooks were run by whoever destroyed it.
    children_.clear();
    // Cleared by hand so that children go before components, whatever the order in which the
    // members are declared.
    components_.clear();
}

SceneManager* Node::Manager() const {
    return scene_ ? scene_->manager() : nullptr;
}

int Node::SiblingIndex() const {
    if (parent_) {
        for (std::size_t i = 0; i < parent_->children_.size(); ++i)
            if (parent_->children_[i].get() == this) return int(i);
    } else if (scene_) {
        for (std::size_t i = 0; i < scene_->roots_.size(); ++i)
            if (scene_->roots_[i].get() == this) return int(i);
    }
    // A detached root is in no list and also reports 0.
    return 0;
}

void Node::SetSiblingIndex(int index) {
    // The node's own children_ serves here as the mark for "in no list", which the next line
    // tests; it is never reordered.
    auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
    if (&list == &children_) return;
    int from = SiblingIndex();
    int to = std::clamp(index, 0, int(list.size()) - 1);
    if (from == to) return;
    auto item = std::move(list[std::size_t(from)]);
    // Removing first makes "to" the final position: moving A to 2 in A B C D gives B C D, then B C
    // A D.
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(item));
}

Node* Node::Root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

Node* Node::AddChild(std::string name) {
    return AddChild(Node::Create(std::move(name)));
}

Node* Node::AddChild(std::unique_ptr<Node> child) {
    if (!child) return nullptr;
    if (child->parent_ || child->scene_) {
        log::Error("AddChild: the node \"" + child->name_ + "\" is still attached; use SetParent to move it");
        return nullptr;
    }
    Node* raw = child.get();
    raw->parent_ = this;
    children_.push_back(std::move(child));
    // The whole subtree must know its scene before RefreshActive, because that call may run Awake
    // and OnEnable before AddChild returns.
    raw->SetSceneRecursive(scene_);
    raw->RefreshActive();
    return raw;
}

// Only unlinks and hands over ownership. The scene pointer and shown state stay as they were, so a
// caller that keeps the node must update them. Null when the node is not a direct child.
std::unique_ptr<Node> Node::TakeChild(Node* child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() != child) continue;
        std::unique_ptr<Node> out = std::move(*it);
        children_.erase(it);
        out->parent_ = nullptr;
        return out;
    }
    return nullptr;
}

std::unique_ptr<Node> Node::Detach() {
    if (destroying_) {
        log::Error("Detach: \"" + name_ + "\" is being destroyed");
        return nullptr;
    }
    // Descendants marked for destruction stay marked (never found again) but are no longer the
    // scene manager's to delete: the tree now belongs to the caller.
    if (SceneManager* m = Manager()) m->ForgetDestroysIn(this);
    std::unique_ptr<Node> self;
    if (parent_)
        self = parent_->TakeChild(this);
    else if (scene_)
        self = scene_->TakeRoot(this);
    if (!self) return nullptr;
    // With neither parent nor scene the node no longer counts as shown, so RefreshActive runs
    // OnDisable on a tree that was visible. The hooks therefore see a node already out of its
    // scene.
    SetSceneRecursive(nullptr);
    RefreshActive();
    return self;
}

void Node::SetParent(Node* newParent) {
    if (newParent == parent_ && (newParent || scene_)) return;
    // The walk starts at the new parent itself, so making a node its own parent is refused too.
    // Without it the tree would become a cycle that nobody owns.
    for (Node* n = newParent; n; n = n->parent_) {
        if (n == this) {
            log::Error("SetParent: \"" + name_ + "\" cannot be moved under its own descendant");
            return;
        }
    }
    // A null parent means a root of the scene the node is already in.
    Scene* targetScene = newParent ? newParent->scene_ : scene_;
    if (!newParent && !targetScene) return;  // already a detached root
    std::unique_ptr<Node> self;
    if (parent_)
        self = parent_->TakeChild(this);
    else if (scene_)
        self = scene_->TakeRoot(this);
    if (!self) return;
    if (newParent) {
        parent_ = newParent;
        newParent->children_.push_back(std::move(self));
        SetSceneRecursive(newParent->scene_);
    } else {
        targetScene->roots_.push_back(std::move(self));
        SetSceneRecursive(targetScene);
    }
    // Moving between two shown parents changes nothing here and runs no hooks; only a move across
    // the shown/hidden border does.
    RefreshActive();
}

void Node::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) c->SetSceneRecursive(scene);
}

// Takes the first child with a matching name at each step. Inactive nodes are found, those being
// destroyed are not. Empty parts are skipped, so "Window//BtnOkay" equals "Window/BtnOkay", and an
// empty path gives the node itself.
Node* Node::Find(std::string_view path) const {
    const Node* n = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty()) continue;
        const Node* next = nullptr;
        for (auto& c : n->children_)
            if (!c->destroying_ && c->name_ == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        n = next;
    }
    return n->destroying_ ? nullptr : const_cast<Node*>(n);
}

// The scene name leads when there is one: A under R in scene Test gives "Test/R/A", and a detached
// tree gives "R/A".
std::string Node::Path() const {
    std::vector<const std::string*> names;
    for (const Node* n = this; n; n = n->parent_) names.push_back(&n->name_);
    std::string out = scene_ ? scene_->name() : std::string();
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!out.empty()) out += '/';
        out += **it;
    }
    return out;
}

const std::string& Node::LayoutSource() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->layoutSource_.empty()) return n->layoutSource_;
    // Empty at this point; the member is returned because the result is a reference and must
    // outlive the call.
    return layoutSource_;
}

// --- Node: activity ---

bool Node::ParentShown() const {
    // A root has no parent to ask, so it depends on its scene being loaded.
    return parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->loaded_);
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

// Decides for this node only; Activate and Deactivate carry the change down. Call it after any
// change to the parent, the scene or the own flag.
void Node::RefreshActive() {
    bool shown = activeSelf_ && !destroying_ && ParentShown();
    if (shown == activeInHierarchy_) return;
    if (shown)
        Activate();
    else
        Deactivate();
}

void Node::Activate() {
    // Set before the hooks so that a component or child added inside one is enabled by its own add
    // call. The loops check it again each round, because a hook may hide this node, and the live_
    // test keeps a behaviour from being enabled twice.
    activeInHierarchy_ = true;
    // Index loops: hooks may add components or children (those added are handled by AddChild).
    for (std::size_t i = 0; i < components_.size() && activeInHierarchy_; ++i)
        if (auto* b = dynamic_cast<Behaviour*>(components_[i].get()); b && b->enabled_ && !b->live_) b->Enable();
    for (std::size_t i = 0; i < children_.size() && activeInHierarchy_; ++i) {
        Node* c = children_[i].get();
        if (c->activeSelf_ && !c->destroying_ && !c->activeInHierarchy_) c->Activate();
    }
}

// Children are finished before the node's own behaviours, giving A1, A, B, R for a root R with A
// (holding A1) and B. The own flag is cleared before Disable, so OnDisable already sees a hidden
// node.
void Node::Deactivate() {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        Node* c = children_[i].get();
        if (c->activeInHierarchy_) c->Deactivate();
    }
    activeInHierarchy_ = false;
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(components_[i].get()); b && b->live_) b->Disable();
}

// Marks the whole subtree at once but runs no hooks and leaves the shown flags alone; Find stops
// returning these nodes immediately.
void Node::MarkDestroying() {
    destroying_ = true;
    MarkDead();
    for (auto& c : components_) c->MarkDead();
    for (auto& c : children_) c->MarkDestroying();
}

// --- Node: components ---

Component* Node::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    Component* raw = component.get();
    // Set before Enable, since the hooks may ask for their node. On a hidden node the behaviour
    // waits for Activate.
    raw->node_ = this;
    components_.push_back(std::move(component));
    if (auto* b = dynamic_cast<Behaviour*>(raw); b && activeInHierarchy_ && b->enabled_) b->Enable();
    return raw;
}

// --- Node: transform ---

Vec2 Node::ParentSize() const {
    return parent_ ? parent_->Size() : DesignSize();
}

// The share of the parent between the anchors plus sizeDelta. In a 600x400 parent, anchors (0, 1)
// to (1, 1) with sizeDelta (0, 80) give 600x80.
Vec2 Node::SizeIn(Vec2 ps) const {
    return {ps.x * (transform.anchorMax.x - transform.anchorMin.x) + transform.sizeDelta.x,
            ps.y * (transform.anchorMax.y - transform.anchorMin.y) + transform.sizeDelta.y};
}

Vec2 Node::Size() const {
    return SizeIn(ParentSize());
}

// SizeIn solved for sizeDelta: asking for 500x80 with those anchors stores (-100, 80). The anchors
// stay, so the size still follows later changes of the parent.
void Node::SetSize(Vec2 size) {
    Vec2 ps = ParentSize();
    transform.sizeDelta = {size.x - ps.x * (transform.anchorMax.x - transform.anchorMin.x),
                           size.y - ps.y * (transform.anchorMax.y - transform.anchorMin.y)};
}

// Gives this node's pivot measured from the parent's pivot. For a 600x400 parent with pivot (0.5,
// 0), min is (-300, 0); anchors (0, 1) to (1, 1) then span (-300, 400) to (300, 400), and a
// centred pivot lands on (0, 400), the middle of the bottom edge.
Vec2 Node::LocalOriginIn(Vec2 ps) const {
    // The parent's rectangle starts at minus its pivot (a root's "parent" is the screen at 0,0).
    Vec2 min{0, 0};
    if (parent_) min = {-parent_->transform.pivot.x * ps.x, -parent_->transform.pivot.y * ps.y};
    const RectTransform& t = transform;
    Vec2 a0{min.x + ps.x * t.anchorMin.x, min.y + ps.y * t.anchorMin.y};
    Vec2 a1{min.x + ps.x * t.anchorMax.x, min.y + ps.y * t.anchorMax.y};
    return {a0.x + (a1.x - a0.x) * t.pivot.x + t.anchoredPosition.x,
            a0.y + (a1.y - a0.y) * t.pivot.y + t.anchoredPosition.y};
}

Vec2 Node::LocalOrigin() const {
    return LocalOriginIn(ParentSize());
}

WorldXform Node::ChildXform(const WorldXform& parentXform) const {
    return parentXform.Child(LocalOrigin(), transform.rotation, transform.scale);
}

// Nothing is cached, so a changed transform counts at once, at the price of a walk to the root on
// each call.
WorldXform Node::World() const {
    if (!parent_) return WorldXform{}.Child(LocalOrigin(), transform.rotation, transform.scale);
    return ChildXform(parent_->World());
}

void Node::SetWorldPosition(Vec2 position) {
    WorldXform parentXform = parent_ ? parent_->World() : WorldXform{};
    Vec2 wanted = parentXform.Inverse(position);
    Vec2 now = LocalOrigin();
    // anchoredPosition is added unscaled in the parent's space, so the difference found there can
    // be added directly, whatever the anchors are.
    transform.anchoredPosition = transform.anchoredPosition + (wanted - now);
}

Rect Node::LocalRect() const {
    Vec2 s = Size();
    return {-transform.pivot.x * s.x, -transform.pivot.y * s.y, s.x, s.y};
}

// The upright box around the turned rectangle. Any corner may be the outermost once rotated or
// mirrored, so all four are compared: 100x100 at 45 degrees gives about 141x141.
Rect Node::WorldRect() const {
    WorldXform w = World();
    Rect r = LocalRect();
    Vec2 corners[4] = {w.Apply({r.x, r.y}), w.Apply({r.x + r.w, r.y}), w.Apply({r.x, r.y + r.h}),
                       w.Apply({r.x + r.w, r.y + r.h})};
    float l = corners[0].x, t = corners[0].y, rr = l, b = t;
    for (auto& c : corners) {
        l = std::min(l, c.x);
        rr = std::max(rr, c.x);
        t = std::min(t, c.y);
        b = std::max(b, c.y);
    }
    return {l, t, rr - l, b - t};
}

bool Node::ContainsScreenPoint(Vec2 p) const {
    Vec2 local = World().Inverse(p);
    Rect r = LocalRect();
    // Testing in local space follows the rotated shape, not its box. The right and bottom edges
    // are excluded, so a point on the border of two adjoining nodes belongs to one of them.
    return local.x >= r.x && local.y >= r.y && local.x < r.x + r.w && local.y < r.y + r.h;
}

// --- Destroy, Instantiate ---

void Destroy(Node* node) {
    if (!node || node->destroying_) return;
    if (SceneManager* m = node->Manager()) {
        // Marked now, deleted later by the scene manager: code still running in this frame keeps a
        // valid pointer, and a second Destroy on the node or a descendant returns early.
        node->MarkDestroying();
        m->QueueDestroy(node);
        return;
    }
    if (node->parent_) {
        node->parent_->TakeChild(node);  // detached tree: nothing was ever shown, drop it now
        return;
    }
    log::Warning("Destroy: \"" + node->name_ + "\" is a detached root owned by its creator; release it there");
}

std::unique_ptr<Node> CloneTree(const Node& original) {
    CloneMap map;
    // Pairs are gathered during the copy because AfterClone may look up any node in the map, which
    // is complete only when the whole tree has been copied.
    std::vector<std::pair<const Component*, Component*>> comps;
    // Copy without lifecycle: the copy is detached until the caller places it.
    auto run = [&](auto& self, const Node& o) -> std::unique_ptr<Node> {
        auto n = Node::Create(o.name_);
        n->transform = o.transform;
        n->activeSelf_ = o.activeSelf_;
        n->layoutSource_ = o.layoutSource_;
        map.pairs_.push_back({&o, n.get()});
        for (auto& c : o.components_) {
            std::unique_ptr<Component> copy = c->Clone();
            if (!copy) continue;
            // Hands the factory on, so that a copy can itself be cloned.
            if (!copy->factory_) copy->factory_ = c->factory_;
            copy->node_ = n.get();
            comps.push_back({c.get(), copy.get()});
            n->components_.push_back(std::move(copy));
        }
        for (auto& child : o.children_) {
            if (child->destroying_) continue;
            auto cc = self(self, *child);
            cc->parent_ = n.get();
            n->children_.push_back(std::move(cc));
        }
        return n;
    };
    auto root = run(run, original);
    // The original may have taken its source name from an ancestor that is not copied, so the
    // detached copy stores it on its root.
    if (root->layoutSource_.empty()) root->layoutSource_ = original.LayoutSource();
    for (auto& [o, c] : comps) c->AfterClone(*o, map);
    return root;
}

Node* Instantiate(const Node& original, Node* parent) {
    if (!parent) {
        log::Error("Instantiate: \"" + original.name() +
                   "\" needs a parent; use CloneTree and Scene::AddRoot for a root");
        return nullptr;
    }
    // AfterClone has finished before AddChild runs any hook, so Awake sees references already
    // pointing into the copy.
    return parent->AddChild(CloneTree(original));
}

}  // namespace engine
