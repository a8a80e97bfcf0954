// Where the design-size picture sits inside the window: the renderer letterboxes (keeps the
// aspect ratio, black bars on the long side) and records the result here each frame; the event
// pump reads it to turn window positions into design units.
//
//   Viewport v = Viewport::Letterbox({720, 1280}, {1000, 1000});   // area {218.75, 0, 562.5, 1000}
//   Vec2 p = v.ToDesign({500, 500});                                // {360, 640}
#pragma once

#include "engine/base/math.h"

namespace engine {

struct Viewport {
    Vec2 designSize{720, 1280};
    Rect area{0, 0, 720, 1280};  ///< the picture inside the window, in window coordinates

    /// The largest rectangle of `designSize`'s aspect that fits `windowSize`, centred.
    static Viewport Letterbox(Vec2 designSize, Vec2 windowSize) {
        Viewport v;
        v.designSize = designSize;
        if (designSize.x <= 0 || designSize.y <= 0 || windowSize.x <= 0 || windowSize.y <= 0) {
            v.area = {0, 0, windowSize.x, windowSize.y};
            return v;
        }
        float scale = std::min(windowSize.x / designSize.x, windowSize.y / designSize.y);
        float w = designSize.x * scale, h = designSize.y * scale;
        v.area = {(windowSize.x - w) / 2, (windowSize.y - h) / 2, w, h};
        return v;
    }
    /// Design units per window unit is 1 / Scale().
    float Scale() const { return designSize.x > 0 ? area.w / designSize.x : 1; }
    /// A window position in design units; positions on the bars fall outside 0..designSize.
    Vec2 ToDesign(Vec2 window) const {
        if (area.w <= 0 || area.h <= 0) return window;
        return {(window.x - area.x) * designSize.x / area.w, (window.y - area.y) * designSize.y / area.h};
    }
    Vec2 ToWindow(Vec2 design) const {
        return {area.x + design.x * area.w / designSize.x, area.y + design.y * area.h / designSize.y};
    }
};

}  // namespace engine
