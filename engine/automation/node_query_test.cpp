/*
 * Builds two small scenes from JSON layouts in a real Runtime, then looks nodes up and reads back
 * the JSON written for them. The lookup tests compare paths or error messages, using names that
 * are repeated on purpose across shown nodes, hidden nodes and scenes. The description tests parse
 * the output again, so they depend on its values and not on its formatting. Counts and coordinates
 * in the expectations follow from the layouts, so changing a layout means working them out again.
 */
#include "engine/automation/node_query.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include "engine/scene/layout.h"
#include "engine/ui/runtime.h"

namespace engine::automation {
namespace {

// Two scenes. "Label" appears three times in MainGame (one shown, two hidden: the hidden panel's
// and a hidden one of its own), "Row" twice shown, "Ghost" twice hidden, "Shared" once in each scene.
constexpr const char* kMainGame = R"({
  "name": "Ui", "rect": {"stretch": true},
  "children": [
    {"name": "Panel", "rect": {"pos": [0, -100], "size": [400, 300]},
     "components": {"image": {"color": "#102030ff"}, "fadeGroup": {"alpha": 0.5}},
     "children": [
       {"name": "btnOk", "rect": {"size": [200, 80], "pivot": [0, 0]},
        "components": {"image": {"color": "#2e7d32ff"}, "button": {"interactable": false}},
        "children": [{"name": "Label", "components": {"text": {"text": "OK", "color": "#ffffff80"}}}]},
       {"name": "Row"}, {"name": "Row"}
     ]},
    {"name": "Hidden", "active": false, "children": [
       {"name": "Label", "components": {"text": {"text": "never"}}},
       {"name": "Ghost"}, {"name": "Ghost"}
    ]},
    {"name": "Label", "active": false},
    {"name": "Shared"},
    {"name": "Music", "components": {"image": {"fillMethod": "radial360", "fillAmount": 0.25}, "toggle": {"isOn": true}}},
    {"name": "fieldUserId", "components": {"image": {}, "input": {"value": "mgmg"}},
     "children": [{"name": "Text", "components": {"text": {}}}]}
  ]
})";

// gtest builds a new fixture, and with it a new Runtime, for each test, so a node destroyed in one
// test is still there in the next.
class NodeQueryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The order matters: MainGame is added first, so its "Shared" has index 0 and the one in
        // Slot has index 1.
        Add("MainGame", kMainGame);
        Add("Slot", R"({"name": "Reels", "children": [{"name": "Shared"}]})");
    }
    void Add(const char* scene, const char* json) {
        LayoutResult r = ParseLayout(json, scene);
        // A failure here leaves only Add, but gtest skips the test body after a fatal failure
        // during SetUp, so no test runs on a half-built tree.
        ASSERT_TRUE(r) << r.error.ToString();
        runtime.Scenes().CreateScene(scene)->AddRoot(std::move(r.root));
    }
    // Folds both outcomes into one string, so a table row can expect either a path or a message.
    std::string Find(NodeRef ref) {
        std::string error;
        Node* n = FindNode(runtime.Scenes(), ref, error);
        return n ? n->Path() : "error: " + error;
    }
    Runtime runtime{{.virtualClock = true}};
};

TEST_F(NodeQueryTest, FindsNodesByPathAndByName) {
    struct Case {
        NodeRef ref;
        const char* expected;  // a path, or "error: " and a part of the message
    };
    // The three "Label" nodes show the main rule: only one is shown, so the plain name finds it
    // and index 1 is out of range. Both "Ghost" nodes are hidden, so there the index counts hidden
    // ones. The two "Row" nodes have the same path, which is why the message repeats it.
    const Case cases[] = {
        {{.path = "MainGame/Ui/Panel/btnOk"}, "MainGame/Ui/Panel/btnOk"},
        {{.path = "Slot/Reels/Shared"}, "Slot/Reels/Shared"},
        {{.path = "MainGame/Ui/Panel/btnMissing"}, "error: no node at path \"MainGame/Ui/Panel/btnMissing\""},
        {{.path = "Ui/Panel/btnOk"}, "error: no node at path"},  // the scene's name comes first
        {{.name = "btnOk"}, "MainGame/Ui/Panel/btnOk"},
        {{.name = "Hidden"}, "MainGame/Ui/Hidden"},            // the only one: found though hidden
        {{.name = "Label"}, "MainGame/Ui/Panel/btnOk/Label"},  // the one shown among three
        {{.name = "Label", .index = 0}, "MainGame/Ui/Panel/btnOk/Label"},
        {{.name = "Label", .index = 1}, "error: index 1 is out of range: 1 shown nodes"},
        {{.name = "Row"},
         "error: 2 shown nodes are named \"Row\" (\"MainGame/Ui/Panel/Row\", \"MainGame/Ui/Panel/Row\")"},
        {{.name = "Row", .index = 1}, "MainGame/Ui/Panel/Row"},
        {{.name = "Ghost"}, "error: 2 hidden nodes are named \"Ghost\""},
        {{.name = "Ghost", .index = 1}, "MainGame/Ui/Hidden/Ghost"},
        {{.name = "Shared"}, "error: 2 shown nodes are named \"Shared\""},
        {{.name = "Shared", .index = 1}, "Slot/Reels/Shared"},
        {{.name = "Nobody"}, "error: no node named \"Nobody\""},
    };
    for (const Case& c : cases) {
        // Each row sets either path or name and leaves the other empty, so joining them gives the
        // one in use, such as "Row#1".
        SCOPED_TRACE(c.ref.path + c.ref.name + (c.ref.index ? "#" + std::to_string(*c.ref.index) : ""));
        std::string got = Find(c.ref);
        // Error rows compare only the beginning, so they can leave out the list of paths; found
        // nodes must match in full.
        if (std::string_view(c.expected).starts_with("error: "))
            EXPECT_TRUE(got.starts_with(c.expected)) << got;
        else
            EXPECT_EQ(got, c.expected);
    }
}

TEST_F(NodeQueryTest, IndexPicksTheRightOneOfSeveralInTreeOrder) {
    std::string error;
    Node* first = FindNode(runtime.Scenes(), {.name = "Row", .index = 0}, error);
    Node* second = FindNode(runtime.Scenes(), {.name = "Row", .index = 1}, error);
    ASSERT_TRUE(first && second);
    // Both rows have the same path, so only their position among the siblings can prove that index
    // 0 and 1 gave different nodes in the right order.
    EXPECT_EQ(first->SiblingIndex() + 1, second->SiblingIndex());
}

TEST_F(NodeQueryTest, ADestroyedNodeIsNotFound) {
    std::string error;
    // No frame runs between this call and the search, so the node must drop out of lookups as soon
    // as it is marked, not when it is finally removed.
    Destroy(runtime.Scenes().FindByPath("MainGame/Ui/Panel/btnOk"));
    EXPECT_EQ(Find({.name = "btnOk"}), "error: no node named \"btnOk\"");
}

// The returned element points into the parser's own memory. It is valid only while the parser
// lives and until that parser parses again, so callers finish with one result before reusing the
// parser.
simdjson::dom::element Parse(simdjson::dom::parser& parser, const std::string& json) {
    simdjson::dom::element e;
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
    EXPECT_EQ(parser.parse(json).get(e), simdjson::SUCCESS) << json;
    return e;
}

TEST_F(NodeQueryTest, DescribesANodeWithTheFieldsItHas) {
    JsonWriter out;
    WriteNode(out, *runtime.Scenes().FindByPath("MainGame/Ui/Panel"));
    simdjson::dom::parser parser;
    auto panel = Parse(parser, out.Text());

    EXPECT_EQ(std::string_view(panel["name"]), "Panel");
    EXPECT_EQ(std::string_view(panel["path"]), "MainGame/Ui/Panel");
    EXPECT_TRUE(bool(panel["active"]));
    EXPECT_EQ(std::string_view(panel["color"]), "#102030ff");
    EXPECT_DOUBLE_EQ(double(panel["alpha"]), 0.5);  // the fade group's, not the image's
    // Ui stretches over the 720x1280 screen; the panel sits 100 above its centre.
    EXPECT_DOUBLE_EQ(double(panel["pos"].at(0)), 360);
    // Half of 1280 is 640, less 100 gives 540: y grows downwards, so a negative offset moves the
    // panel up.
    EXPECT_DOUBLE_EQ(double(panel["pos"].at(1)), 540);
    EXPECT_DOUBLE_EQ(double(panel["center"].at(0)), 360);  // a centred pivot: the same point
    EXPECT_DOUBLE_EQ(double(panel["center"].at(1)), 540);
    EXPECT_DOUBLE_EQ(double(panel["size"].at(0)), 400);
    EXPECT_DOUBLE_EQ(double(panel["scale"].at(1)), 1);
    // A lookup error means that the key is absent. Fields of components a node lacks are left out
    // and not written as null.
    EXPECT_TRUE(panel["text"].error());
    EXPECT_TRUE(panel["interactable"].error());

    auto button = panel["children"].at(0);
    EXPECT_EQ(std::string_view(button["name"]), "btnOk");
    EXPECT_FALSE(bool(button["interactable"]));
    // Its pivot is its top left corner, at the panel's centre: the box's centre is down and right.
    EXPECT_DOUBLE_EQ(double(button["pos"].at(0)), 360);
    // Half the button's size is added to its pivot: 360 + 200 / 2 = 460 across and 540 + 80 / 2 =
    // 580 down.
    EXPECT_DOUBLE_EQ(double(button["center"].at(0)), 460);
    EXPECT_DOUBLE_EQ(double(button["center"].at(1)), 580);
    auto label = button["children"].at(0);
    EXPECT_EQ(std::string_view(label["text"]), "OK");
    // The 80 at the end of "#ffffff80" is 128 of 255. The panel's fade of 0.5 is not multiplied
    // in: the label reports its own alpha, about 0.502.
    EXPECT_NEAR(double(label["alpha"]), 128 / 255.0, 1e-6);
    // A leaf still has "children", as an empty array, so a reader need not test for the key.
    EXPECT_EQ(simdjson::dom::array(label["children"]).size(), 0u);
}

TEST_F(NodeQueryTest, DescribesTogglesFillsInputsAndHiddenNodes) {
    struct Case {
        const char* path;
        const char* field;
        std::string expected;  // as JSON text
    };
    // The label under Hidden shows the two flags apart: its own is on, but its parent's is off, so
    // it is not active in the hierarchy.
    const Case cases[] = {
        {"MainGame/Ui/Music", "isOn", "true"},
        {"MainGame/Ui/Music", "fill", "0.25"},
        {"MainGame/Ui/fieldUserId", "text", "\"mgmg\""},  // the field's value, not its Text child's
        {"MainGame/Ui/fieldUserId", "interactable", "true"},
        {"MainGame/Ui/Hidden/Label", "active", "false"},
        {"MainGame/Ui/Hidden/Label", "activeSelf", "true"},
        {"MainGame/Ui/Hidden", "activeSelf", "false"},
    };
    simdjson::dom::parser parser;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.field);
        JsonWriter out;
        WriteNode(out, *runtime.Scenes().FindByPath(c.path));
        auto node = Parse(parser, out.Text());
        simdjson::dom::element value;
        ASSERT_EQ(node[c.field].get(value), simdjson::SUCCESS) << out.Text();
        // Turning the value back into JSON text lets one string comparison serve booleans, numbers
        // and strings; a string keeps its quotes.
        EXPECT_EQ(simdjson::minify(value), c.expected);
    }
}

TEST_F(NodeQueryTest, TreeListsEveryLoadedSceneOrOneSubtree) {
    simdjson::dom::parser parser;
    std::string error;
    JsonWriter all;
    ASSERT_TRUE(WriteTree(all, runtime.Scenes(), "", error));
    auto root = Parse(parser, all.Text());
    std::vector<std::string> scenes;
    for (auto s : simdjson::dom::array(root["children"])) scenes.emplace_back(std::string_view(s["name"]));
    // The persistent scene is loaded too, always last.
    EXPECT_EQ(scenes, (std::vector<std::string>{"MainGame", "Slot", "DontDestroyOnLoad"}));
    // Used before the parser is given the next text, which would invalidate it.
    auto mainGame = root["children"].at(0);
    EXPECT_EQ(std::string_view(mainGame["children"].at(0)["path"]), "MainGame/Ui");
    // Hidden nodes are listed too.
    EXPECT_NE(all.Text().find("\"MainGame/Ui/Hidden/Ghost\""), std::string::npos);

    JsonWriter scene;
    // A bare scene name answers with the scene itself, so its first child is the root node
    // "Reels".
    ASSERT_TRUE(WriteTree(scene, runtime.Scenes(), "Slot", error));
    EXPECT_EQ(std::string_view(Parse(parser, scene.Text())["children"].at(0)["name"]), "Reels");

    JsonWriter sub;
    ASSERT_TRUE(WriteTree(sub, runtime.Scenes(), "MainGame/Ui/Hidden", error));
    // One "Label" and two "Ghost" nodes: the subtree of a hidden node is written in full.
    EXPECT_EQ(simdjson::dom::array(Parse(parser, sub.Text())["children"]).size(), 3u);

    JsonWriter none;
    // "Nowhere" has no slash, so it is tried as a scene and then as a node before it fails, and
    // the message mentions both.
    EXPECT_FALSE(WriteTree(none, runtime.Scenes(), "Nowhere", error));
    EXPECT_EQ(error, "no scene or node at path \"Nowhere\"");
}

}  // namespace
}  // namespace engine::automation
