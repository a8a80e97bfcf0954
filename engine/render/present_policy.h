// When a window draws and presents a frame. Drawing the whole list and swapping is nearly all
// that an idle client spends its CPU on (a software renderer, a phone's GPU and its battery), and
// most frames of a card game look exactly like the one before. So a window presents:
//   - at once, when the list differs from the last presented one in anything but positions (a
//     text, a colour, a fade, a fill, an item more or less), or positions moved fast;
//   - at a low rate (`slowFramesPerSecond`), when only positions changed and nothing moved faster
//     than `slowSpeed` since the last present: a rolling notice or a drifting glow;
//   - at once after Invalidate() (the window was exposed or resized, its picture is gone);
//   - never, when nothing changed.
// The comparison is with the last presented list, so a slow mover that stops between two presents
// still gets its final position drawn, at the next low-rate tick. When only movers whose boxes
// bound their pixels moved, RedrawRegion() says which part of the picture to draw again.
//
//   PresentPolicy policy;
//   if (policy.ShouldPresent(list, now)) { canvas.Draw(list); SDL_RenderPresent(r); policy.Presented(list, now); }
//   policy.Invalidate();                                  // on expose or resize
#pragma once

#include <optional>

#include "engine/render/draw_list.h"

namespace engine {

struct PresentPolicyDef {
    double slowFramesPerSecond = 20;  ///< presents a second while only slow movers move
    float slowSpeed = 240;            ///< design units a second; a rolling notice runs at half of it
};

/// How `next` differs from `last`, for the policy and its tests.
enum class DrawChange {
    None,     ///< the same picture
    Moved,    ///< the same items, some at other positions (the largest offset in `*moved`)
    Changed,  ///< anything else
};
/// With `region`, for a Moved list: the part of the screen (design units) that covers every moved
/// item at its old and new place, when their boxes bound what they draw (an image's rect, rotated
/// or not; any item's clip); none when one of them may draw outside (a text without a clip).
DrawChange CompareDrawLists(const DrawList& last, const DrawList& next, float* moved = nullptr,
                            std::optional<Rect>* region = nullptr);

class PresentPolicy {
  public:
    explicit PresentPolicy(PresentPolicyDef def = {}) : def_(def) {}

    /// True when `list` should be drawn and presented now (`now` in seconds, any steady origin).
    bool ShouldPresent(const DrawList& list, double now) const;
    /// Records that `list` was presented at `now` (keeps a copy to compare the next lists with).
    void Presented(const DrawList& list, double now);
    /// What to redraw to turn the last presented picture into `list`: the region of its moved
    /// items (see CompareDrawLists), or none for everything (anything else changed, or nothing
    /// was presented since Invalidate).
    std::optional<Rect> RedrawRegion(const DrawList& list) const;
    /// The list last presented, or none when nothing was since Invalidate.
    const DrawList* LastPresented() const { return valid_ ? &last_ : nullptr; }
    /// The window's picture is gone (exposed, resized): the next frame presents whatever it holds.
    void Invalidate() { valid_ = false; }

  private:
    PresentPolicyDef def_;
    DrawList last_;
    double lastTime_ = 0;
    bool valid_ = false;
};

}  // namespace engine
