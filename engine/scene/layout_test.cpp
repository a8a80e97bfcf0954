/*
 * Checks that layout JSON becomes a node tree, or an error that says where it went wrong. Most
 * tests parse a literal string with ParseLayout and inspect the detached tree or the error; the
 * binding test also places the tree in a scene, because Awake, where the lookups happen, runs only
 * then. The component reader, the behaviour name and the list of bind failures live outside the
 * fixture, so each fixture test sets them up again first. Layout names are checked as plain
 * strings, without the fixture.
 */
#include "engine/scene/layout.h"

#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "engine/scene/test_world.h"

namespace engine {
namespace {

using testing::TestWorld;

// A component of this test's own, standing for the UI's types (which live above this module).
struct Marker : Component {
    std::string label;
    int count = 0;
    Color color;
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Marker>(*this); }
};

// Awake looks up one path twice, once for the node and once for its Marker, so a layout without
// that node records two failures, not one.
struct Panel : Behaviour {
    Node* ok = nullptr;
    Marker* marker = nullptr;
    void Awake() override {
        ok = BindNode("Window/BtnOkay");
        marker = Bind<Marker>("Window/BtnOkay");
    }
};

class LayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The getters note which keys were read. A key that none of them asks for, such as
        // "lable", is then reported as unknown, so a new Marker setting needs its getter call
        // here.
        RegisterLayoutComponent("marker", [](LayoutProps& p, Node& n) {
            auto* m = n.AddComponent<Marker>();
            m->label = p.String("label");
            m->count = p.Int("count", 0);
            // Passing the current colour as the fallback keeps the component's own default when
            // the key is absent.
            m->color = p.ColorValue("color", m->color);
        });
        RegisterBehaviour<Panel>("Panel");
        ClearBindFailures();
    }
};

// Window is inactive on purpose: BtnOkay below it must still be found by path and bound, although
// it is never shown.
constexpr const char* kPanel = R"({
  "name": "UiPanel",
  "rect": {"stretch": true},
  "behaviours": ["Panel"],
  "children": [
    {"name": "Window", "active": false, "rect": {"size": [600, 400], "pos": [0, -20], "pivot": [0.5, 0]},
     "children": [
       {"name": "BtnOkay", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "size": [0, 80], "rotation": 5,
                                    "scale": [1.5, 1.5]},
        "components": {"marker": {"label": "ok", "count": 3, "color": "#11223344"}}}
     ]}
  ]
})";

TEST_F(LayoutTest, ANodeTreeIsReadWithItsRectsComponentsAndBehaviours) {
    LayoutResult r = ParseLayout(kPanel, "test_panel.json");
    ASSERT_TRUE(r) << r.error.ToString();
    Node* root = r.root.get();
    // "stretch" was expanded while parsing: the anchors span the parent and sizeDelta is zero
    // rather than the usual 100x100.
    EXPECT_EQ(root->transform.anchorMax, (Vec2{1, 1}));
    EXPECT_EQ(root->transform.sizeDelta, (Vec2{0, 0}));
    Node* window = root->Find("Window");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->activeSelf());
    EXPECT_EQ(window->transform.pivot, (Vec2{0.5f, 0}));
    EXPECT_EQ(window->transform.anchoredPosition, (Vec2{0, -20}));
    Node* ok = root->Find("Window/BtnOkay");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->transform.rotation, 5);
    EXPECT_EQ(ok->transform.scale, (Vec2{1.5f, 1.5f}));
    auto* m = ok->GetComponent<Marker>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->label, "ok");
    EXPECT_EQ(m->count, 3);
    EXPECT_EQ(m->color, Color::Rgba(0x11223344));
    // The tree is still detached here, so Panel exists but its Awake has not run and its pointers
    // are null.
    EXPECT_NE(root->GetComponent<Panel>(), nullptr);
    // The button names no file itself; LayoutSource gives the nearest source name found on the way
    // up to the root.
    EXPECT_EQ(ok->LayoutSource(), "test_panel.json");
}

TEST_F(LayoutTest, MistakesAreErrorsNamingTheFileAndThePlace) {
    struct Case {
        const char* json;
        const char* pointer;
        const char* message;  // a part of it
    } cases[] = {
        {R"({"name": "A",)", "", "does not parse as JSON"},
        {R"({"active": true})", "/name", "needs a non-empty \"name\""},
        {R"({"name": "A", "colour": 1})", "/colour", "unknown key \"colour\""},
        {R"({"name": "A", "children": [{"name": "B", "components": {"imgae": {}}}]})", "/children/0/components/imgae",
         "unknown component \"imgae\""},
        {R"({"name": "A", "behaviours": ["LoginPannel"]})", "/behaviours/0", "unknown behaviour \"LoginPannel\""},
        {R"({"name": "A", "components": {"marker": {"lable": "x"}}})", "/components/marker/lable",
         "unknown key \"lable\""},
        {R"({"name": "A", "components": {"marker": {"count": "3"}}})", "/components/marker/count",
         "must be a number, not a string"},
        {R"({"name": "A", "components": {"marker": {"count": 2.5}}})", "/components/marker/count",
         "must be a whole number"},
        {R"({"name": "A", "components": {"marker": {"color": "red"}}})", "/components/marker/color",
         "\"#rrggbb\" or \"#rrggbbaa\""},
        {R"({"name": "A", "rect": {"size": [1, 2, 3]}})", "/rect/size", "two numbers"},
        {R"({"name": "A", "children": {"name": "B"}})", "/children", "must be an array"},
    };
    // The pointer is compared whole, the message only in part. Text that does not parse has no
    // place to name, so its pointer is empty, while a missing name points to where the key would
    // have been.
    for (const Case& c : cases) {
        LayoutResult r = ParseLayout(c.json, "test_bad.json");
        EXPECT_FALSE(r) << c.json;
        EXPECT_EQ(r.error.file, "test_bad.json");
        EXPECT_EQ(r.error.pointer, c.pointer) << c.json;
        EXPECT_NE(r.error.message.find(c.message), std::string::npos) << c.json << " -> " << r.error.message;
        EXPECT_NE(r.error.ToString().find("test_bad.json"), std::string::npos);
    }
}

TEST_F(LayoutTest, UnregisteredBehavioursCanBeSkippedByToolsThatAskSo) {
    LayoutOptions lenient;
    // Only the unregistered GameOnly is skipped; Panel, listed after it, must still be added.
    lenient.requireRegisteredBehaviours = false;
    LayoutResult r = ParseLayout(R"({"name": "A", "behaviours": ["GameOnly", "Panel"]})", "x.json", lenient);
    ASSERT_TRUE(r) << r.error.ToString();
    EXPECT_NE(r.root->GetComponent<Panel>(), nullptr);
}

TEST_F(LayoutTest, BindFindsNodesAndRecordsEveryMiss) {
    TestWorld w;
    LayoutResult r = ParseLayout(kPanel, "test_panel.json");
    ASSERT_TRUE(r);
    // Placing the tree runs Panel's Awake, so both bindings are filled in when AddRoot returns.
    Node* root = w.scene->AddRoot(std::move(r.root));
    auto* panel = root->GetComponent<Panel>();
    EXPECT_EQ(panel->ok, root->Find("Window/BtnOkay"));  // inactive nodes are found too
    EXPECT_NE(panel->marker, nullptr);
    EXPECT_TRUE(BindFailures().empty());

    // The capture has to exist before the second AddRoot, since the misses are logged during that
    // call.
    log::Capture capture;
    LayoutResult renamed = ParseLayout(R"({"name": "UiPanel", "behaviours": ["Panel"],
        "children": [{"name": "Window", "children": [{"name": "BtnOk"}]}]})",
                                       "test_renamed.json");
    ASSERT_TRUE(renamed);
    w.scene->AddRoot(std::move(renamed.root));
    // The renamed BtnOk misses both lookups in Awake: one failure from BindNode and one from
    // Bind<Marker>, with the same path.
    ASSERT_EQ(BindFailures().size(), 2u);
    const BindFailure& f = BindFailures()[0];
    EXPECT_EQ(f.behaviour, "Panel");
    EXPECT_EQ(f.path, "Window/BtnOkay");
    EXPECT_EQ(f.layout, "test_renamed.json");
    EXPECT_TRUE(capture.Contains(f.message));
    EXPECT_NE(f.message.find("test_renamed.json"), std::string::npos);
    EXPECT_NE(f.message.find("Window/BtnOkay"), std::string::npos);
    ClearBindFailures();
}

TEST(LayoutNameTest, OnlyPlainRelativeNamesAreAccepted) {
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {{"friend_row", true},   {"lobby/mail-item", true}, {"", false},    {"../secret", false},
                 {"/etc/passwd", false}, {"a/../b", false},         {"a b", false}, {"row.json", false},
                 {"a//b", false},        {"trailing/", false}};
    // A slash is accepted only between two non-empty parts, so "lobby/mail-item" passes while
    // "a//b" and "trailing/" do not. A dot is refused anywhere, which also rules out "row.json".
    for (const Case& c : cases) EXPECT_EQ(IsValidLayoutName(c.name), c.ok) << c.name;
}

}  // namespace
}  // namespace engine
