/*
 * Routes pointer, wheel, text and key events to UI nodes and to the focused input field. A pointer
 * press is hit-tested once, and the nearest handlers above the hit are remembered, so the later
 * moves and the release act on those nodes even when the pointer has left them. Typed input skips
 * hit testing and goes to the one focused field, while keys with no field to take them are raised
 * through onKey. Scripted clicks pass through the same dispatch path, so listeners to onInput see
 * them like any other press.
 */
#include "engine/ui/event_system.h"

#include "engine/ui/layout_group.h"

#include <cmath>

#include "engine/platform/log.h"
#include "engine/ui/graphics.h"

namespace engine {

namespace {
std::vector<EventSystem*>& Live() {  // newest last: the current one
    static std::vector<EventSystem*> live;
    return live;
}

// Calls every active handler of type H on the node, not just the first. The loop indexes instead
// of holding iterators because a handler may add components and so reallocate the list, and it
// stops once a handler has destroyed the node.
template <class H, class F>
void Send(Node* node, F&& call) {
    if (!node) return;
    for (std::size_t i = 0; i < node->components().size(); ++i) {
        Component* c = node->components()[i].get();
        auto* h = dynamic_cast<H*>(c);
        if (!h) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->isActiveAndEnabled()) continue;
        call(*h);
        if (!node->Alive()) return;
    }
}

Node* HandlerNode(Node* hit, bool (*has)(Node*)) {
    for (Node* n = hit; n; n = n->parent())
        if (has(n)) return n;
    return nullptr;
}

// Uses the same active-and-enabled filter as Send, so a disabled handler does not swallow an event
// that an ancestor could take.
template <class H>
bool Has(Node* n) {
    for (auto& c : n->components()) {
        if (!dynamic_cast<H*>(c.get())) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->isActiveAndEnabled()) continue;
        return true;
    }
    return false;
}

bool HasDrag(Node* n) {
    return Has<DragHandler>(n) || Has<BeginDragHandler>(n);
}
}  // namespace

EventSystem::EventSystem(SceneManager& scenes) : scenes_(scenes) {
    Live().push_back(this);
}

EventSystem::~EventSystem() {
    // Erasing by value lets event systems be destroyed in any order; the newest survivor becomes
    // current.
    std::erase(Live(), this);
}

EventSystem* EventSystem::Current() {
    return Live().empty() ? nullptr : Live().back();
}

void EventSystem::Dispatch(const InputEvent& event) {
    // Handling comes first, so an event dispatched from inside a handler reaches onInput before
    // the event that caused it.
    Deliver(event);
    onInput.Invoke(event);
}

void EventSystem::Deliver(const InputEvent& event) {
    if (auto* p = std::get_if<PointerEvent>(&event)) return OnPointer(*p);
    if (auto* w = std::get_if<WheelEvent>(&event)) return OnWheel(*w);
    InputField* field = focused_.Get();
    // A field that was hidden or disabled while focused loses the keyboard here, so the current
    // key goes to onKey instead.
    if (field && !field->isActiveAndEnabled()) {
        SetFocus(nullptr);
        field = nullptr;
    }
    if (auto* t = std::get_if<TextInputEvent>(&event)) {
        if (field) field->OnTextInput(t->text);
    } else if (auto* ed = std::get_if<TextEditingEvent>(&event)) {
        if (field) field->OnTextEditing(ed->text);
    } else if (auto* k = std::get_if<KeyEvent>(&event)) {
        if (field)
            field->OnKey(k->key);
        else
            onKey.Invoke(k->key);
    }
}

bool EventSystem::HitTestNode(Node& n, Vec2 p, Node*& hit) const {
    if (!n.activeSelf() || n.IsDestroying()) return false;
    // All components are read before any decision, because a mask or fade group may come after the
    // image in the list.
    bool masked = false, target = false;
    for (auto& c : n.components()) {
        switch (c->tag()) {
            case ui_tag::kFadeGroup:
                if (!static_cast<FadeGroup*>(c.get())->blocksRaycasts) return false;
                break;
            case ui_tag::kMask:
                masked = true;
                break;
            case ui_tag::kImage:
            case ui_tag::kText:
                target |= static_cast<Graphic*>(c.get())->raycastTarget;
                break;
            default:
                break;
        }
    }
    bool inside = n.ContainsScreenPoint(p);
    // Only a mask cuts off the children; without one, children lying outside this node's rectangle
    // can still be hit.
    if (masked && !inside) return false;
    const auto& children = n.children();
    for (std::size_t i = children.size(); i-- > 0;)
        if (HitTestNode(*children[i], p, hit)) return true;
    if (!inside || !target) return false;
    hit = &n;
    return true;
}

Node* EventSystem::HitTest(Vec2 p) const {
    // Layouts are arranged first, so the test sees current child positions.
    ArrangeLayouts(scenes_);
    std::vector<Scene*> scenes = scenes_.LoadedScenes();
    for (std::size_t s = scenes.size(); s-- > 0;) {
        const auto& roots = scenes[s]->roots();
        for (std::size_t i = roots.size(); i-- > 0;) {
            Node* hit = nullptr;
            if (roots[i]->activeInHierarchy() && HitTestNode(*roots[i], p, hit)) return hit;
        }
    }
    return nullptr;
}

void EventSystem::SetFocus(InputField* field) {
    InputField* old = focused_.Get();
    if (old == field) return;
    // Focus moves before the old field's callbacks run, so an onEndEdit listener already sees the
    // new focus. The unfinished composition is dropped, not added to the text.
    focused_ = Weak<InputField>(field);
    if (old) {
        old->focused_ = false;
        old->composition_.clear();
        old->ShowText();
        old->onEndEdit.Invoke(old->text());
    }
    if (field) field->focused_ = true;
    // Moving from one field straight to another leaves the system's text input running; the hook
    // is called only between some field and none.
    if (bool(old) != bool(field)) RequestTextInput(field != nullptr);
}

void EventSystem::OnPointer(const PointerEvent& e) {
    PointerEventData data;
    data.position = e.position;
    switch (e.kind) {
        case PointerEvent::Kind::Down: {
            Node* hit = HitTest(e.position);
            // A press anywhere but on the focused field ends its edit.
            if (InputField* f = focused_.Get()) {
                bool onField = false;
                // The walk upwards makes a press on the field's child text or placeholder count as
                // a press on the field.
                for (Node* n = hit; n; n = n->parent()) onField |= n == f->node();
                if (!onField) SetFocus(nullptr);
            }
            pressed_ = true;
            dragging_ = false;
            clickEligible_ = true;
            pressPosition_ = lastPosition_ = e.position;
            // The three targets may be different nodes: a press on a button inside a draggable
            // panel can click the button or drag the panel.
            downTarget_ = HandlerNode(hit, Has<PointerDownHandler>);
            clickTarget_ = HandlerNode(hit, Has<PointerClickHandler>);
            dragTarget_ = HandlerNode(hit, HasDrag);
            data.pressPosition = e.position;
            data.hit = hit;
            Send<PointerDownHandler>(downTarget_.Get(), [&](PointerDownHandler& h) { h.OnPointerDown(data); });
            break;
        }
        case PointerEvent::Kind::Move: {
            if (!pressed_) return;
            data.pressPosition = pressPosition_;
            data.delta = e.position - lastPosition_;
            lastPosition_ = e.position;
            if (!dragging_) {
                Vec2 d = e.position - pressPosition_;
                // With the threshold at 10, a press at (100, 100) moved to (106, 108) has gone
                // exactly 10 and starts a drag. With no drag target the press stays a click,
                // however far it moves.
                if (std::hypot(d.x, d.y) < dragThreshold || !dragTarget_) return;
                dragging_ = true;
                clickEligible_ = false;
                data.dragging = true;
                // Earlier moves below the threshold were not reported, so the first delta covers
                // the whole distance from the press. OnBeginDrag and OnDrag both receive it in
                // this same move.
                data.delta = e.position - pressPosition_;
                Send<BeginDragHandler>(dragTarget_.Get(), [&](BeginDragHandler& h) { h.OnBeginDrag(data); });
            }
            data.dragging = true;
            Send<DragHandler>(dragTarget_.Get(), [&](DragHandler& h) { h.OnDrag(data); });
            break;
        }
        case PointerEvent::Kind::Up: {
            if (!pressed_) return;
            pressed_ = false;
            data.pressPosition = pressPosition_;
            data.delta = e.position - lastPosition_;
            data.dragging = dragging_;
            Node* hit = HitTest(e.position);
            data.hit = hit;
            // Goes to the node that took the press, wherever the release lands; a node with no
            // PointerDownHandler is never chosen for it.
            Send<PointerUpHandler>(downTarget_.Get(), [&](PointerUpHandler& h) { h.OnPointerUp(data); });
            if (dragging_) {
                Send<EndDragHandler>(dragTarget_.Get(), [&](EndDragHandler& h) { h.OnEndDrag(data); });
            } else if (clickEligible_ && clickTarget_) {
                // Handler nodes are compared, not hits, so pressing on a button's label and
                // releasing on its background still clicks.
                Node* releaseTarget = HandlerNode(hit, Has<PointerClickHandler>);
                if (releaseTarget == clickTarget_.Get())
                    Send<PointerClickHandler>(releaseTarget, [&](PointerClickHandler& h) { h.OnPointerClick(data); });
            }
            dragging_ = false;
            downTarget_.Reset();
            clickTarget_.Reset();
            dragTarget_.Reset();
            break;
        }
    }
}

void EventSystem::OnWheel(const WheelEvent& e) {
    PointerEventData data;
    data.position = e.position;
    data.scrollDelta = e.dy;
    data.hit = HitTest(e.position);
    Node* target = HandlerNode(data.hit, Has<ScrollHandler>);
    Send<ScrollHandler>(target, [&](ScrollHandler& h) { h.OnScroll(data); });
}

std::string EventSystem::Click(Node* node) {
    if (!node || !node->Alive()) return "the node does not exist";
    std::string path = node->Path();
    if (!node->activeInHierarchy()) return "\"" + path + "\" is hidden";
    Node* handlerNode = nullptr;
    if (!FindHandler<PointerClickHandler>(node, &handlerNode)) return "\"" + path + "\" has nothing to click";
    // The pointer path does not test interactable itself, so it is tested here to give the caller
    // a reason.
    if (auto* s = handlerNode->GetComponent<Selectable>(); s && !s->IsInteractable())
        return "\"" + path + "\" is not interactable";
    // The centre of the rectangle, which is not the pivot when the pivot is off-centre.
    Rect r = node->LocalRect();
    // With the pivot on the left edge, a rectangle of x 0, y -20, 100 by 40, has its centre at
    // (50, 0), not at the pivot's (0, 0).
    Vec2 centre = node->World().Apply({r.x + r.w / 2, r.y + r.h / 2});
    Node* hit = HitTest(centre);
    Node* atCentre = HandlerNode(hit, Has<PointerClickHandler>);
    if (atCentre != handlerNode) {
        if (!hit) return "\"" + path + "\" cannot be reached at its centre (clipped or off screen)";
        return "\"" + path + "\" is covered by \"" + hit->Path() + "\"";
    }
    // Ends a press already in progress at its last position, so its target gets its release before
    // the new press replaces the stored state.
    if (pressed_) Dispatch(PointerEvent{PointerEvent::Kind::Up, lastPosition_});
    Dispatch(PointerEvent{PointerEvent::Kind::Down, centre});
    Dispatch(PointerEvent{PointerEvent::Kind::Up, centre});
    return "";
}

}  // namespace engine
