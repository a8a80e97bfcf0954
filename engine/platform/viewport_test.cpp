/*
 * Runs a table of design and window sizes through Letterbox and checks the area it gives. One
 * window point per row is then mapped to design units and back, which holds ToDesign and ToWindow
 * to being each other's inverse.
 */
#include "engine/platform/viewport.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

TEST(Viewport, LetterboxKeepsTheAspectAndMapsWindowPointsToDesignUnits) {
    const struct {
        const char* name;
        Vec2 design, window;
        Rect area;
        Vec2 windowPoint, designPoint;
    } cases[] = {
        {"exact fit", {720, 1280}, {720, 1280}, {0, 0, 720, 1280}, {100, 200}, {100, 200}},
        {"half size", {720, 1280}, {360, 640}, {0, 0, 360, 640}, {180, 320}, {360, 640}},
        {"bars left and right", {720, 1280}, {1000, 1000}, {218.75f, 0, 562.5f, 1000}, {218.75f, 0}, {0, 0}},
        {"bars top and bottom", {1280, 720}, {1280, 1000}, {0, 140, 1280, 720}, {640, 500}, {640, 360}},
        {"point on a bar", {1280, 720}, {1280, 1000}, {0, 140, 1280, 720}, {0, 70}, {0, -70}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Viewport v = Viewport::Letterbox(c.design, c.window);
        EXPECT_FLOAT_EQ(v.area.x, c.area.x);
        EXPECT_FLOAT_EQ(v.area.y, c.area.y);
        EXPECT_FLOAT_EQ(v.area.w, c.area.w);
        EXPECT_FLOAT_EQ(v.area.h, c.area.h);
        // In the last row, 1280x720 in 1280x1000 has scale min(1, 1.39) = 1 and 280 units of
        // height left over, 140 for each bar. Window y 70 becomes 70 - 140 = -70: positions on a
        // bar are not clamped.
        Vec2 d = v.ToDesign(c.windowPoint);
        EXPECT_NEAR(d.x, c.designPoint.x, 1e-3);
        EXPECT_NEAR(d.y, c.designPoint.y, 1e-3);
        Vec2 back = v.ToWindow(d);
        EXPECT_NEAR(back.x, c.windowPoint.x, 1e-3);
        EXPECT_NEAR(back.y, c.windowPoint.y, 1e-3);
    }
}

}  // namespace
}  // namespace engine
