#include "effects/transform_helper.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/test_ui.h"

namespace game {
namespace {

using engine::Vec2;
using engine::testing::UiWorld;

// The helpers work on the world position, so the node sits under a moved and scaled parent: a
// helper that wrote the local position would land elsewhere.
TEST(TransformHelperTest, ReplacesOneWorldCoordinateAndKeepsTheOthers) {
    struct Case {
        const char* name;
        void (*set)(engine::Node*, float);
        float val;
        Vec2 expected;  // from a start of (start.x, start.y); NAN keeps the start's coordinate
    } cases[] = {
        {"x", TransformHelper::SetPositionX, 300, {300, NAN}},
        {"y", TransformHelper::SetPositionY, 40, {NAN, 40}},
        {"z: the runtime is flat", TransformHelper::SetPositionZ, 5, {NAN, NAN}},
    };
    for (const Case& c : cases) {
        UiWorld w;
        engine::Node* parent = UiWorld::Box(w.root, "Parent", {100, 200, 300, 300});
        parent->transform.scale = {2, 2};
        engine::Node* n = UiWorld::Box(parent, "N", {10, 20, 10, 10});
        const Vec2 start = n->WorldPosition();
        c.set(n, c.val);
        const Vec2 want{std::isnan(c.expected.x) ? start.x : c.expected.x,
                        std::isnan(c.expected.y) ? start.y : c.expected.y};
        EXPECT_NEAR(n->WorldPosition().x, want.x, 0.01f) << c.name;
        EXPECT_NEAR(n->WorldPosition().y, want.y, 0.01f) << c.name;
    }
    TransformHelper::SetPositionX(nullptr, 1);  // no node: nothing to move, no crash
}

}  // namespace
}  // namespace game
