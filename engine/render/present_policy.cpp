#include "engine/render/present_policy.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// The largest offset between two boxes of the same size; -1 when their sizes differ.
float Offset(const Rect& a, const Rect& b) {
    if (a.w != b.w || a.h != b.h) return -1;
    return std::max(std::fabs(a.x - b.x), std::fabs(a.y - b.y));
}

float Offset(const std::optional<Rect>& a, const std::optional<Rect>& b) {
    if (a.has_value() != b.has_value()) return -1;
    return a ? Offset(*a, *b) : 0;
}

// Offset of the item's boxes when nothing but its position differs; -1 otherwise.
float Offset(const DrawImage& a, const DrawImage& b) {
    if (a.sprite != b.sprite || a.color != b.color || a.alpha != b.alpha || a.rotationDeg != b.rotationDeg ||
        a.pivot != b.pivot || a.filled != b.filled)
        return -1;
    if (a.filled && (a.fillMethod != b.fillMethod || a.fillAmount != b.fillAmount || a.fillOrigin != b.fillOrigin ||
                     a.fillClockwise != b.fillClockwise))
        return -1;
    float box = Offset(a.rect, b.rect), clip = Offset(a.clip, b.clip);
    return box < 0 || clip < 0 ? -1 : std::max(box, clip);
}

float Offset(const DrawText& a, const DrawText& b) {
    if (a.text != b.text || a.font != b.font || a.size != b.size || a.color != b.color || a.alpha != b.alpha ||
        a.hAlign != b.hAlign || a.vAlign != b.vAlign || a.wrap != b.wrap || a.rotationDeg != b.rotationDeg ||
        a.scale != b.scale)
        return -1;
    float box = Offset(a.rect, b.rect), clip = Offset(a.clip, b.clip);
    return box < 0 || clip < 0 ? -1 : std::max(box, clip);
}

}  // namespace

DrawChange CompareDrawLists(const DrawList& last, const DrawList& next, float* moved) {
    if (moved) *moved = 0;
    if (last.designSize != next.designSize || last.clearColor != next.clearColor ||
        last.items.size() != next.items.size())
        return DrawChange::Changed;
    float most = 0;
    for (std::size_t i = 0; i < next.items.size(); ++i) {
        const DrawItem& a = last.items[i];
        const DrawItem& b = next.items[i];
        if (a.index() != b.index()) return DrawChange::Changed;
        float offset = std::visit(
            [&](const auto& item) { return Offset(item, std::get<std::decay_t<decltype(item)>>(b)); }, a);
        if (offset < 0) return DrawChange::Changed;
        most = std::max(most, offset);
    }
    if (moved) *moved = most;
    return most > 0 ? DrawChange::Moved : DrawChange::None;
}

bool PresentPolicy::ShouldPresent(const DrawList& list, double now) const {
    if (!valid_) return true;
    float moved = 0;
    switch (CompareDrawLists(last_, list, &moved)) {
        case DrawChange::None:
            return false;
        case DrawChange::Changed:
            return true;
        case DrawChange::Moved:
            break;
    }
    const double elapsed = now - lastTime_;
    if (!(elapsed > 0)) return false;
    if (moved > def_.slowSpeed * elapsed) return true;
    // Half a frame of slack: frames land on the frame clock, a hair before or after the tick.
    constexpr double kSlack = 0.5 / 60;
    return elapsed + kSlack >= 1 / def_.slowFramesPerSecond;
}

void PresentPolicy::Presented(const DrawList& list, double now) {
    last_ = list;
    lastTime_ = now;
    valid_ = true;
}

}  // namespace engine
