/*
 * Moves a card with the pointer and decides on release whether it snaps back or counts as dragged
 * away. While isCanDrag is false the card stays put and no event is raised.
 */
#include "tables/common/draggable.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Vec2;

engine::Event<> Draggable::DragFinish;

void Draggable::Update() {
    if (childCard) childCard->transform.anchoredPosition = node()->transform.anchoredPosition + Vec2{-8, 0};
}

void Draggable::OnBeginDrag(const engine::PointerEventData& e) {
    touchPos = e.pressPosition;
    // Keeps the grip point: a card at 0 pressed at 30 gets offset -30, so a pointer at 130 puts it
    // at 100.
    touchOffset = node()->transform.anchoredPosition - e.pressPosition;
    isDragging = true;
}

void Draggable::OnDrag(const engine::PointerEventData& e) {
    if (!isCanDrag) return;
    Vec2 p = e.position + touchOffset;
    // Only the sideways movement is limited.
    p.x = std::clamp(p.x, -kMaxX, kMaxX);
    node()->transform.anchoredPosition = p;
}

void Draggable::OnEndDrag(const engine::PointerEventData& e) {
    isDragging = false;
    if (!isCanDrag) return;
    Vec2 p = node()->transform.anchoredPosition;
    if (std::sqrt(p.x * p.x + p.y * p.y) <= kSnapDistance) {
        node()->transform.anchoredPosition = {0, 0};
        return;
    }
    DragFinish.Invoke();
}

}  // namespace game
