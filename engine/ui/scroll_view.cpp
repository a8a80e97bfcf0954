/*
 * Moves a content node behind a viewport by changing its anchored position. Spans measures both
 * nodes along each axis in the viewport's space, and the clamping and the normalized position are
 * worked out from those numbers. Drags and the wheel arrive through ScrollBy, which moves, clamps
 * and then reports a change. Both nodes are looked up by path on each call, so they may be
 * replaced, and with either one absent nothing moves.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>

namespace engine {

// Copies the settings only; listeners on onValueChanged stay with the original.
std::unique_ptr<Component> ScrollView::Clone() const {
    auto c = std::make_unique<ScrollView>();
    c->horizontal = horizontal;
    c->vertical = vertical;
    c->wheelStep = wheelStep;
    c->contentPath = contentPath;
    c->viewportPath = viewportPath;
    return c;
}

Node* ScrollView::content() const {
    return node() ? node()->Find(contentPath) : nullptr;
}
Node* ScrollView::viewport() const {
    return node() ? node()->Find(viewportPath) : nullptr;
}

bool ScrollView::Spans(Span& x, Span& y) const {
    Node* c = content();
    Node* v = viewport();
    if (!c || !v) return false;
    // The content's rectangle in the viewport's own space (the content is a descendant of it,
    // unrotated and unscaled, as scroll views are built).
    WorldXform vx = v->World();
    WorldXform cx = c->World();
    Rect cr = c->LocalRect();
    Vec2 topLeft = vx.Inverse(cx.Apply({cr.x, cr.y}));
    Rect vr = v->LocalRect();
    // The lengths come straight from the local rectangles, which is right only while both nodes
    // share one scale.
    x = {topLeft.x, cr.w, vr.x, vr.w};
    y = {topLeft.y, cr.h, vr.y, vr.h};
    return true;
}

namespace {
// How far the content must move along one axis to cover the viewport, or to sit at its start.
float Correction(float start, float length, float viewStart, float viewLength) {
    if (length <= viewLength) return viewStart - start;
    // With a viewport of 100 at 0 and content of 300, start may run from -200 to 0: -250 is
    // corrected by +50, and 30 by -30.
    float minStart = viewStart + viewLength - length;
    return std::clamp(start, minStart, viewStart) - start;
}
}  // namespace

// Also runs from LateUpdate, which catches content that changed size without a scroll. It raises
// no event.
void ScrollView::Clamp() {
    Span x{}, y{};
    if (!Spans(x, y)) return;
    Node* c = content();
    Vec2 fix{horizontal ? Correction(x.start, x.length, x.viewStart, x.viewLength) : 0,
             vertical ? Correction(y.start, y.length, y.viewStart, y.viewLength) : 0};
    c->transform.anchoredPosition = c->transform.anchoredPosition + fix;
}

void ScrollView::ScrollBy(Vec2 delta) {
    Node* c = content();
    if (!c) return;
    Vec2 before = NormalizedPosition();
    c->transform.anchoredPosition =
        c->transform.anchoredPosition + Vec2{horizontal ? delta.x : 0, vertical ? delta.y : 0};
    Clamp();
    Vec2 after = NormalizedPosition();
    // Compared after clamping, so pulling at an end that is already reached notifies nobody.
    if (!(after == before)) onValueChanged.Invoke(after);
}

Vec2 ScrollView::NormalizedPosition() const {
    Span x{}, y{};
    if (!Spans(x, y)) return {};
    auto norm = [](const Span& s) {
        float range = s.length - s.viewLength;
        // Content that fits has no range to divide by and reports 0. With a range of 200, a start
        // 50 before the viewport's gives 0.25.
        return range > 0 ? std::clamp((s.viewStart - s.start) / range, 0.f, 1.f) : 0.f;
    };
    return {norm(x), norm(y)};
}

void ScrollView::SetNormalizedPosition(Vec2 p) {
    Span x{}, y{};
    if (!Spans(x, y)) return;
    Node* c = content();
    // The inverse of the mapping in NormalizedPosition: 0.25 of a range of 200 puts the start 50
    // before the viewport's.
    auto target = [](const Span& s, float t) {
        float range = std::max(0.f, s.length - s.viewLength);
        return s.viewStart - range * std::clamp(t, 0.f, 1.f);
    };
    Vec2 move{horizontal ? target(x, p.x) - x.start : 0, vertical ? target(y, p.y) - y.start : 0};
    c->transform.anchoredPosition = c->transform.anchoredPosition + move;
    // Fires even when nothing moved, unlike ScrollBy, so a listener that calls this back
    // unconditionally would recurse without end.
    onValueChanged.Invoke(NormalizedPosition());
}

}  // namespace engine
