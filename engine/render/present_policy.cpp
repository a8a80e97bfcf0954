/*
 * Works out whether a new draw list looks different enough from the last presented one to be
 * drawn, and which part of it. The Offset overloads turn each pair of items into a distance, or -1
 * for a difference that is not a move. CompareDrawLists folds these into a verdict, the largest
 * distance and one box, and PresentPolicy weighs that against the time since the last present.
 * ShouldPresent and RedrawRegion leave the stored list alone, so the caller must ask both before
 * it calls Presented.
 */
#include "engine/render/present_policy.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// The largest offset between two boxes of the same size; -1 when their sizes differ.
float Offset(const Rect& a, const Rect& b) {
    if (a.w != b.w || a.h != b.h) return -1;
    // Takes the larger axis, not the diagonal: a move by 3 across and 4 down gives 4.
    return std::max(std::fabs(a.x - b.x), std::fabs(a.y - b.y));
}

float Offset(const std::optional<Rect>& a, const std::optional<Rect>& b) {
    // A clip that appears or vanishes is no move, hence -1; with no clip on either side, 0 leaves
    // the rect's offset to decide.
    if (a.has_value() != b.has_value()) return -1;
    return a ? Offset(*a, *b) : 0;
}

// Offset of the item's boxes when nothing but its position differs; -1 otherwise.
float Offset(const DrawImage& a, const DrawImage& b) {
    if (a.sprite != b.sprite || a.color != b.color || a.alpha != b.alpha || a.rotationDeg != b.rotationDeg ||
        a.pivot != b.pivot || a.filled != b.filled)
        return -1;
    // Fill settings count only while the image is filled; leftovers on an unfilled one do not
    // force a present.
    if (a.filled && (a.fillMethod != b.fillMethod || a.fillAmount != b.fillAmount || a.fillOrigin != b.fillOrigin ||
                     a.fillClockwise != b.fillClockwise))
        return -1;
    float box = Offset(a.rect, b.rect), clip = Offset(a.clip, b.clip);
    // A -1 must be caught before the maximum, which would hide it: a resized rect (-1) under a
    // still clip (0) would pass as unchanged.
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

Rect Union(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

// The box of an image's rect turned by its rotation about its pivot.
Rect Turned(const DrawImage& image) {
    const Rect& r = image.rect;
    if (image.rotationDeg == 0) return r;
    const double rad = image.rotationDeg * 3.14159265358979323846 / 180;
    const float cs = float(std::cos(rad)), sn = float(std::sin(rad));
    const Vec2 pivot{r.x + image.pivot.x * r.w, r.y + image.pivot.y * r.h};
    // The box grows from the pivot, so a pivot outside the rect is included too; one inside adds
    // nothing.
    float x0 = pivot.x, y0 = pivot.y, x1 = pivot.x, y1 = pivot.y;
    for (Vec2 c : {Vec2{r.x, r.y}, Vec2{r.x + r.w, r.y}, Vec2{r.x, r.y + r.h}, Vec2{r.x + r.w, r.y + r.h}}) {
        const float dx = c.x - pivot.x, dy = c.y - pivot.y;
        const float x = pivot.x + dx * cs - dy * sn, y = pivot.y + dx * sn + dy * cs;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Where an item can draw: an image inside its turned rect, anything inside its clip; a text's
// glyphs may run out of its rect (long texts, alignment, scale), so only its clip bounds it.
std::optional<Rect> Covered(const DrawItem& item) {
    if (const auto* image = std::get_if<DrawImage>(&item)) {
        const Rect box = Turned(*image);
        return image->clip ? box.Intersect(*image->clip) : box;
    }
    return std::get<DrawText>(item).clip;
}

}  // namespace

DrawChange CompareDrawLists(const DrawList& last, const DrawList& next, float* moved, std::optional<Rect>* region) {
    // Both outputs are cleared before the early returns, so a Changed list reports 0 and no
    // region.
    if (moved) *moved = 0;
    if (region) region->reset();
    if (last.designSize != next.designSize || last.clearColor != next.clearColor ||
        last.items.size() != next.items.size())
        return DrawChange::Changed;
    float most = 0;
    std::optional<Rect> dirty;
    bool bounded = true;
    for (std::size_t i = 0; i < next.items.size(); ++i) {
        const DrawItem& a = last.items[i];
        const DrawItem& b = next.items[i];
        // Must come before the visit below, where std::get throws if `b` holds another kind than
        // `a`.
        if (a.index() != b.index()) return DrawChange::Changed;
        float offset =
            std::visit([&](const auto& item) { return Offset(item, std::get<std::decay_t<decltype(item)>>(b)); }, a);
        if (offset < 0) return DrawChange::Changed;
        most = std::max(most, offset);
        if (offset > 0 && region && bounded) {
            const std::optional<Rect> before = Covered(a), after = Covered(b);
            if (!before || !after) {
                // The loop goes on without a region, since a later item may still make the list
                // Changed or have moved further.
                bounded = false;
                continue;
            }
            const Rect both = Union(*before, *after);
            dirty = dirty ? Union(*dirty, both) : both;
        }
    }
    if (moved) *moved = most;
    if (region && bounded && most > 0) *region = dirty;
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
    // The distance is the total since the last present, not per frame: after 1/60 s the default
    // speed allows 240 / 60 = 4 units.
    if (moved > def_.slowSpeed * elapsed) return true;
    // Half a frame of slack: frames land on the frame clock, a hair before or after the tick.
    constexpr double kSlack = 0.5 / 60;
    // At 20 a second the period is 0.05 s: two frames give 0.033 + 0.008 and wait, three give 0.05
    // + 0.008 and present.
    return elapsed + kSlack >= 1 / def_.slowFramesPerSecond;
}

std::optional<Rect> PresentPolicy::RedrawRegion(const DrawList& list) const {
    if (!valid_) return std::nullopt;
    std::optional<Rect> region;
    return CompareDrawLists(last_, list, nullptr, &region) == DrawChange::Moved ? region : std::nullopt;
}

void PresentPolicy::Presented(const DrawList& list, double now) {
    // Skipped lists must not be recorded: that would restart the elapsed time and forget the
    // distance a slow mover has already covered.
    last_ = list;
    lastTime_ = now;
    valid_ = true;
}

}  // namespace engine
