// Internal to engine_render: the shape an image's partial fill leaves visible, as triangles in
// the image's own unrotated box (0,0)-(w,h). The canvas rotates, maps and textures them.
//
// Radial360 starts at fillOrigin 0 = top, 1 = right, 2 = bottom, 3 = left and sweeps clockwise
// (or not) over fillAmount of the turn. It covers the box, not an inscribed circle: each edge
// between two corners is straight, so the corners inside the sweep are the only extra vertices.
#pragma once

#include <vector>

#include "engine/base/math.h"
#include "engine/render/draw_list.h"

namespace engine::render_internal {

struct FillSpec {
    bool filled = false;
    FillMethod method = FillMethod::Horizontal;
    float amount = 1;
    int origin = 0;
    bool clockwise = true;
};

/// Three points per triangle; empty when nothing is visible.
std::vector<Vec2> FillTriangles(float w, float h, const FillSpec& fill);

}  // namespace engine::render_internal
