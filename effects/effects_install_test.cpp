/*
 * Registers the effects twice, then builds a small layout that names three of them and checks that
 * each node carries its component.
 */
#include "effects/effects_install.h"

#include <gtest/gtest.h>

#include "effects/dot_line.h"
#include "effects/increaser.h"
#include "effects/show_card.h"
#include "engine/scene/layout.h"
#include "engine/ui/test_ui.h"
#include "engine/ui/ui_layout.h"

namespace game {
namespace {

using engine::testing::UiWorld;

// Layouts name the effects' behaviours; the lobby's install registers them through the effects'
// own function, which a second caller (a table module) may call again.
TEST(EffectsInstallTest, LayoutsCanNameTheDeveloperAidsAndTheirNodesBind) {
    // The layout below uses the "image" component, so the UI components are registered before it
    // is parsed.
    engine::RegisterUiLayoutComponents();
    RegisterEffectsBehaviours();
    RegisterEffectsBehaviours();
    for (const char* name : {"MoveChip", "ScrollInfo", "DotLine", "ShowCard", "Increaser"})
        EXPECT_TRUE(engine::IsBehaviourRegistered(name)) << name;

    // Failures are recorded outside this test, so earlier ones are dropped to make the final check
    // speak for this layout alone.
    engine::ClearBindFailures();
    auto layout = engine::ParseLayout(R"({"name": "DevAids", "children": [
        {"name": "Viewer", "behaviours": ["ShowCard"],
         "children": [{"name": "imgCard", "components": {"image": {}}}]},
        {"name": "Bench", "behaviours": ["Increaser"],
         "children": [{"name": "emoji", "components": {"image": {}}}]},
        {"name": "Divider", "behaviours": ["DotLine"]}]})",
                                      "dev_aids");
    // Stops here on a parse error, because the next step moves the parsed root into the world.
    ASSERT_TRUE(layout) << layout.error.ToString();
    UiWorld w;
    engine::Node* root = w.root->AddChild(std::move(layout.root));
    auto* viewer = root->Find("Viewer")->GetComponent<ShowCard>();
    ASSERT_NE(viewer, nullptr);
    // Nothing here sets imgCard, so the match shows that the viewer bound its own child image.
    EXPECT_EQ(viewer->imgCard, root->Find("Viewer/imgCard")->GetComponent<engine::Image>());
    EXPECT_NE(root->Find("Bench")->GetComponent<Increaser>(), nullptr);
    EXPECT_NE(root->Find("Divider")->GetComponent<DotLine>(), nullptr);
    EXPECT_TRUE(engine::BindFailures().empty());
}

}  // namespace
}  // namespace game
