// Delivers input to the UI: pointer presses, drags and wheel to the node under the pointer, typed
// text and keys to the focused input field. Positions are design units.
//
//   EventSystem& events = runtime.Events();
//   events.Dispatch(PointerEvent{PointerEvent::Kind::Down, {360, 640}});
//   events.Dispatch(PointerEvent{PointerEvent::Kind::Up, {360, 640}});
//   std::string error = events.Click(node);     // automation: "" when clicked
//   events.onKey.AddListener([](const std::string& key) { ... });   // developer test keys
//
// Hit testing follows drawing: the last drawn node (later scene, later sibling, child over parent)
// that has a raycast-target image or text under the point receives it; masks cut hits as they cut
// drawing; a fade group with blocksRaycasts off lets hits through its subtree. The hit node does
// not need a handler: the event goes to the nearest handler from it upwards, so a modal dimmer (a
// full-screen raycast-target image) takes every press and nothing beneath it sees one.
//
// Automation clicks go the same way: Click(node) presses and releases at the node's centre, and
// refuses (returning the reason) a node that is gone, hidden, not interactable, has no click
// handler, or whose centre is covered by something else (a dimmer, another window) or clipped.
#pragma once

#include <string>

#include "engine/base/event.h"
#include "engine/platform/input.h"
#include "engine/scene/scene.h"
#include "engine/ui/controls.h"
#include "engine/ui/pointer.h"

namespace engine {

class EventSystem {
  public:
    explicit EventSystem(SceneManager& scenes);
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    /// The event system of the running runtime (input fields take focus through it).
    static EventSystem* Current();

    void Dispatch(const InputEvent& event);

    /// Presses and releases at the node's centre, as a player would. "" on success, else why not.
    std::string Click(Node* node);

    /// The raycast target under `p`, or null.
    Node* HitTest(Vec2 p) const;

    InputField* focused() const { return focused_.Get(); }
    /// Moves the keyboard to `field` (null: nobody); the field losing it raises onEndEdit.
    void SetFocus(InputField* field);

    bool pressed() const { return pressed_; }
    float dragThreshold = 10;  ///< design units a press must move to become a drag
    /// Keys not taken by a focused input field ("Escape", "A", ...).
    Event<const std::string&> onKey;
    /// Every event Dispatch delivered, after it was handled (a session recording listens).
    Event<const InputEvent&> onInput;

  private:
    void Deliver(const InputEvent& event);
    void OnPointer(const PointerEvent& e);
    void OnWheel(const WheelEvent& e);
    bool HitTestNode(Node& n, Vec2 p, Node*& hit) const;

    SceneManager& scenes_;
    Weak<InputField> focused_;
    bool pressed_ = false;
    bool dragging_ = false;
    bool clickEligible_ = false;
    Vec2 pressPosition_;
    Vec2 lastPosition_;
    Weak<Node> downTarget_;
    Weak<Node> clickTarget_;
    Weak<Node> dragTarget_;
};

/// The nearest node from `from` upwards with a live component implementing H, and that component.
template <class H>
H* FindHandler(Node* from, Node** where = nullptr) {
    for (Node* n = from; n; n = n->parent()) {
        for (auto& c : n->components()) {
            auto* h = dynamic_cast<H*>(c.get());
            if (!h) continue;
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->isActiveAndEnabled()) continue;
            if (where) *where = n;
            return h;
        }
    }
    return nullptr;
}

}  // namespace engine
