/*
 * Checks the triangles by two measures that do not depend on how the shape is cut up: the summed
 * area, and whether probe points fall inside. The area shows that the share is right, and the
 * probes show that it lies on the right side. A table runs the methods on a 100x100 box; a second
 * test uses a wide box, whose corners are not at odd eighths of a turn.
 */
#include "engine/render/internal/fill_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine::render_internal {
namespace {

// Adds half the absolute cross product of each triangle, so winding does not matter and
// overlapping triangles count twice instead of hiding.
float Area(const std::vector<Vec2>& t) {
    float sum = 0;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        Vec2 a = t[i], b = t[i + 1], c = t[i + 2];
        sum += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return sum;
}

bool Covers(const std::vector<Vec2>& t, Vec2 p) {
    auto side = [](Vec2 a, Vec2 b, Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        float d1 = side(t[i], t[i + 1], p), d2 = side(t[i + 1], t[i + 2], p), d3 = side(t[i + 2], t[i], p);
        // A point is outside a triangle only when its edge tests have opposite signs. Zero counts
        // as neither, so points on an edge are covered, and either winding works.
        bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

TEST(FillTriangles, CoverTheRightShareAndTheRightSide) {
    // Probe points on a 100x100 box: near the four corners.
    const Vec2 tl{10, 10}, tr{90, 10}, bl{10, 90}, br{90, 90};
    // In the eighth-turn case the shape is the triangle (50,50), (50,0), (100,0), of area 1250.
    // Seen from the centre, (60,20) is about 18 degrees from the top and inside, while (90,40) is
    // about 76 degrees and outside.
    const struct {
        const char* name;
        FillSpec fill;
        float area;  // of 10000
        std::vector<Vec2> in, out;
    } cases[] = {
        {"not filled", {false, FillMethod::Horizontal, 0.2f}, 10000, {tl, tr, bl, br}, {}},
        {"empty", {true, FillMethod::Radial360, 0}, 0, {}, {tl, tr, bl, br}},
        {"horizontal from the left", {true, FillMethod::Horizontal, 0.3f, 0}, 3000, {tl, bl}, {tr, br}},
        {"horizontal from the right", {true, FillMethod::Horizontal, 0.3f, 1}, 3000, {tr, br}, {tl, bl}},
        {"vertical from the bottom", {true, FillMethod::Vertical, 0.25f, 0}, 2500, {bl, br}, {tl, tr}},
        {"vertical from the top", {true, FillMethod::Vertical, 0.25f, 1}, 2500, {tl, tr}, {bl, br}},
        {"radial quarter clockwise from the top",
         {true, FillMethod::Radial360, 0.25f, 0, true},
         2500,
         {tr},
         {tl, bl, br}},
        {"radial quarter counter-clockwise", {true, FillMethod::Radial360, 0.25f, 0, false}, 2500, {tl}, {tr, bl, br}},
        {"radial eighth ends on a corner",
         {true, FillMethod::Radial360, 0.125f, 0, true},
         1250,
         {{60, 20}},
         {tl, {90, 40}}},
        {"radial three quarters from the right",
         {true, FillMethod::Radial360, 0.75f, 1, true},
         7500,
         {br, bl, tl},
         {tr}},
        {"radial full", {true, FillMethod::Radial360, 1, 0, true}, 10000, {tl, tr, bl, br}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = FillTriangles(100, 100, c.fill);
        EXPECT_EQ(t.size() % 3, 0u);
        EXPECT_NEAR(Area(t), c.area, 0.5);
        for (Vec2 p : c.in) EXPECT_TRUE(Covers(t, p)) << p.x << "," << p.y;
        for (Vec2 p : c.out) EXPECT_FALSE(Covers(t, p)) << p.x << "," << p.y;
    }
}

TEST(FillTriangles, RadialHalfOfAWideBoxIsHalfItsArea) {
    // Half a turn of any box is exactly half of it, whatever the aspect ratio.
    auto t = FillTriangles(300, 100, {true, FillMethod::Radial360, 0.5f, 0, true});
    EXPECT_NEAR(Area(t), 15000, 1);
    EXPECT_TRUE(Covers(t, {290, 50}));
    EXPECT_FALSE(Covers(t, {10, 50}));
    // A quarter turn on a wide box passes the top-right corner (at 0.2 of a turn),
    // so it must bend round it instead of cutting it off.
    auto q = FillTriangles(300, 100, {true, FillMethod::Radial360, 0.25f, 0, true});
    // The sweep runs from (150,0) to (300,50). One straight edge between those points would leave
    // (298,2) outside.
    EXPECT_TRUE(Covers(q, {298, 2}));
    EXPECT_FALSE(Covers(q, {298, 98}));
}

}  // namespace
}  // namespace engine::render_internal
