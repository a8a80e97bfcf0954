/*
 * Turns a box size and a fill description into a list of triangles. Empty boxes and zero amounts
 * give no points and full amounts give a plain quad, so the code for each method sees only amounts
 * strictly between 0 and 1. Horizontal and vertical fills are one smaller quad; a radial fill is a
 * fan round the centre, split where it passes a corner.
 */
#include "engine/render/internal/fill_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::render_internal {
namespace {

void Quad(std::vector<Vec2>& out, float x0, float y0, float x1, float y1) {
    out.insert(out.end(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}});
}

}  // namespace

std::vector<Vec2> FillTriangles(float w, float h, const FillSpec& fill) {
    std::vector<Vec2> out;
    if (w <= 0 || h <= 0) return out;
    const float amount = fill.filled ? std::clamp(fill.amount, 0.f, 1.f) : 1.f;
    if (amount <= 0) return out;
    if (amount >= 1) {
        Quad(out, 0, 0, w, h);
        return out;
    }
    switch (fill.method) {
        case FillMethod::Horizontal:
            if (fill.origin == 1) {
                Quad(out, w * (1 - amount), 0, w, h);
            } else {
                Quad(out, 0, 0, w * amount, h);
            }
            return out;
        case FillMethod::Vertical:
            if (fill.origin == 1) {
                Quad(out, 0, 0, w, h * amount);
            } else {
                Quad(out, 0, h * (1 - amount), w, h);
            }
            return out;
        case FillMethod::Radial360:
            break;
    }

    // Angles: 0 points up, growing clockwise on screen (y grows downwards).
    constexpr double kTurn = 2 * std::numbers::pi;
    const double hw = w / 2.0, hh = h / 2.0;
    const Vec2 centre{float(hw), float(hh)};
    // Follows the ray at angle a from the centre to the side it meets first. A side the ray runs
    // parallel to gets 1e30 instead of a division by almost zero, so min picks the other.
    auto boundary = [&](double a) {
        double dx = std::sin(a), dy = -std::cos(a);
        double t =
            std::min(std::abs(dx) > 1e-12 ? hw / std::abs(dx) : 1e30, std::abs(dy) > 1e-12 ? hh / std::abs(dy) : 1e30);
        return Vec2{float(hw + dx * t), float(hh + dy * t)};
    };
    const double start = (((fill.origin % 4) + 4) % 4) * kTurn / 4;
    const double sweep = amount * kTurn;
    double lo = fill.clockwise ? start : start - sweep;
    double hi = lo + sweep;

    const double c = std::atan2(hw, hh);  // angle of the top-right corner
    std::vector<double> angles{lo};
    // lo and hi lie between -1 and 1.75 turns, and repeating the corners for k from -1 to 2 covers
    // that range. In a square box a counter-clockwise quarter from the top has lo = -0.25 turn,
    // and its top-left corner, 0.875, is found at k = -1 as -0.125.
    for (int k = -1; k <= 2; ++k) {
        for (double corner : {c, std::numbers::pi - c, std::numbers::pi + c, kTurn - c}) {
            double a = corner + k * kTurn;
            if (a > lo && a < hi) angles.push_back(a);
        }
    }
    angles.push_back(hi);
    std::sort(angles.begin(), angles.end());
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        out.push_back(centre);
        out.push_back(boundary(angles[i]));
        out.push_back(boundary(angles[i + 1]));
    }
    return out;
}

}  // namespace engine::render_internal
