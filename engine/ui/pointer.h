// Pointer events as components receive them. A component (a behaviour, a button) implements the
// handler interfaces it wants; the EventSystem delivers each event to the nearest node, from the
// one hit up through its ancestors, that has a live handler of that kind.
//
//   class CardPeek : public Behaviour, public BeginDragHandler, public DragHandler, public EndDragHandler {
//       void OnBeginDrag(const PointerEventData& e) override { start = e.position; }
//       void OnDrag(const PointerEventData& e) override { Reveal(e.position.y - start.y); }
//       void OnEndDrag(const PointerEventData& e) override { Settle(); }
//   };
//   // or, without a class: listener lists on a PointerListener component
//   node->AddComponent<PointerListener>()->onClick.AddListener([](const PointerEventData&) { ... });
//
// Order for one press: Down; then, once the pointer moved dragThreshold units, BeginDrag and Drag
// on every move (a press that became a drag is no click); Up; then EndDrag if dragging, else Click
// when the release hits the same click handler as the press.
#pragma once

#include "engine/base/event.h"
#include "engine/base/math.h"
#include "engine/scene/behaviour.h"

namespace engine {

struct PointerEventData {
    Vec2 position;       ///< design units
    Vec2 pressPosition;  ///< where the press began
    /// Movement since the previous event of this press; for BeginDrag and the first Drag, since the
    /// press itself, so that a dragged thing follows the pointer from where it was pressed.
    Vec2 delta;
    float scrollDelta = 0;  ///< wheel events: positive scrolls content towards its end
    Node* hit = nullptr;    ///< the node hit (the raycast target), may be a descendant of the handler's
    bool dragging = false;
};

class PointerDownHandler {
  public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class PointerUpHandler {
  public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class PointerClickHandler {
  public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class BeginDragHandler {
  public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class DragHandler {
  public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};
class EndDragHandler {
  public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};
class ScrollHandler {
  public:
    virtual ~ScrollHandler() = default;
    virtual void OnScroll(const PointerEventData& e) = 0;
};

/// Listener lists for every pointer event, for code that does not want a class of its own.
class PointerListener : public Behaviour,
                        public PointerDownHandler,
                        public PointerUpHandler,
                        public PointerClickHandler,
                        public BeginDragHandler,
                        public DragHandler,
                        public EndDragHandler {
  public:
    PointerListener() { SetWantsUpdate(false); }
    Event<const PointerEventData&> onDown, onUp, onClick, onBeginDrag, onDrag, onEndDrag;

    void OnPointerDown(const PointerEventData& e) override { onDown.Invoke(e); }
    void OnPointerUp(const PointerEventData& e) override { onUp.Invoke(e); }
    void OnPointerClick(const PointerEventData& e) override { onClick.Invoke(e); }
    void OnBeginDrag(const PointerEventData& e) override { onBeginDrag.Invoke(e); }
    void OnDrag(const PointerEventData& e) override { onDrag.Invoke(e); }
    void OnEndDrag(const PointerEventData& e) override { onEndDrag.Invoke(e); }
};

}  // namespace engine
