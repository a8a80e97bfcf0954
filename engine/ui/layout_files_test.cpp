// Every layout file loads, shows and binds. The behaviours of the engine's own test layouts are
// registered here; layouts of the game name behaviours that live in game code, which this
// engine-only binary does not have: those files are checked for everything else here, and in full
// by the game's own test, which registers its behaviours and calls CheckLayoutFiles strictly.
#include "engine/ui/layout_check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/scene/layout.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/runtime.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_layout.h"

namespace engine {
namespace {

// Binds what the login layout must contain, with paths relative to the node that carries the
// behaviour. A renamed node in the layout therefore shows up as a bind failure.
struct TestLoginPanel : Behaviour {
    InputField* fieldUserId = nullptr;
    InputField* fieldPassword = nullptr;
    Button* btnLogin = nullptr;
    ToggleGroup* tabs = nullptr;
    Node* busy = nullptr;
    void Awake() override {
        fieldUserId = Bind<InputField>("Window/fieldUserId");
        fieldPassword = Bind<InputField>("Window/fieldPassword");
        btnLogin = Bind<Button>("Window/btnLogin");
        tabs = Bind<ToggleGroup>("Window/Tabs");
        busy = BindNode("Busy");
    }
};

struct TestFriendList : Behaviour {
    ScrollView* scroll = nullptr;
    Node* content = nullptr;
    void Awake() override {
        scroll = Bind<ScrollView>("Scroll");
        content = BindNode("Scroll/Viewport/Content");
        // The loop is skipped when the content node did not bind, so rows are never created
        // without a parent.
        for (int i = 0; i < 3 && content; ++i) {
            Node* row = InstantiateLayout("test_friend_row", content);
            if (!row) continue;
            // The name must be set before the label is bound, because the path below goes through
            // it: the first row's label is at Scroll/Viewport/Content/row_0/Label.
            row->SetName("row_" + std::to_string(i));
            if (auto* label = Bind<Text>("Scroll/Viewport/Content/" + row->name() + "/Label"))
                label->SetText("friend " + std::to_string(i));
        }
    }
};

// Falls back to the working directory when the variable is not set, giving ./assets/layouts.
std::string LayoutDir() {
    const char* root = std::getenv("CLIENT_SOURCE_DIR");
    return std::string(root ? root : ".") + "/assets/layouts";
}

bool IsTestLayout(const std::string& file) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // test_login.json passes, my_test_login.json does not.
    return file.rfind("test_", 0) == 0;
}

class LayoutFilesTest : public ::testing::Test {
  protected:
    // Component and behaviour names must be registered before any layout that uses them is loaded.
    void SetUp() override {
        RegisterUiLayoutComponents();
        RegisterBehaviour<TestLoginPanel>("TestLoginPanel");
        RegisterBehaviour<TestFriendList>("TestFriendList");
    }
};

TEST_F(LayoutFilesTest, EveryLayoutFileLoadsShowsAndBinds) {
    // An empty directory yields no problems, so without this check the test would pass having
    // looked at nothing.
    ASSERT_FALSE(LayoutFiles(LayoutDir()).empty()) << LayoutDir();
    LayoutCheckOptions options;
    options.strictBehaviours = IsTestLayout;
    std::vector<std::string> problems = CheckLayoutFiles(LayoutDir(), options);
    std::string all;
    for (auto& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << all;
}

// The written layout has btnSignIn where the behaviour binds Window/btnLogin. Other nodes it binds
// are absent too, so several problems may come back, and one single line must name the file, the
// behaviour and the path.
TEST_F(LayoutFilesTest, ARenamedNodeIsReportedWithFileBehaviourAndPath) {
    std::string dir = ::testing::TempDir() + "layout_check_renamed";
    std::filesystem::create_directories(dir);
    {
        // The inner block closes the stream, so the text is on disk before the check reads it.
        std::ofstream out(dir + "/test_login_renamed.json");
        out << R"({"name": "UiTestLogin", "behaviours": ["TestLoginPanel"], "children": [
                   {"name": "Window", "children": [{"name": "btnSignIn", "components": {"button": {}}}]},
                   {"name": "Busy"}]})";
    }
    std::vector<std::string> problems = CheckLayoutFiles(dir);
    ASSERT_FALSE(problems.empty());
    bool named = false;
    for (auto& p : problems)
        named |= p.find("test_login_renamed.json") != std::string::npos &&
                 p.find("TestLoginPanel") != std::string::npos && p.find("Window/btnLogin") != std::string::npos;
    EXPECT_TRUE(named) << problems.front();
    std::filesystem::remove_all(dir);
}

TEST_F(LayoutFilesTest, TheTestLoginLayoutWorksWhenShown) {
    SetDesignSize({720, 1280});
    SetLayoutDirectory(LayoutDir());
    Runtime runtime({.virtualClock = true});
    Scene* scene = runtime.Scenes().CreateScene("MainGame");
    Node* root = scene->AddRoot(CloneLayout("test_login"));
    ASSERT_NE(root, nullptr);
    // The panel's pointers are filled in Awake, so a frame has to run before they are used.
    runtime.RunFrame();
    auto* panel = root->GetComponent<TestLoginPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->tabs->ActiveToggle() == root->Find("Window/Tabs/TabPlayer")->GetComponent<Toggle>());
    int clicks = 0;
    panel->btnLogin->onClick.AddListener([&] { ++clicks; });
    EXPECT_EQ(runtime.Events().Click(panel->btnLogin->node()), "");
    EXPECT_EQ(clicks, 1);
    // Clicking the password field gives it the focus, so the text sent next goes there. The six
    // letters of "secret" must show as six asterisks.
    EXPECT_EQ(runtime.Events().Click(root->Find("Window/fieldPassword")), "");
    runtime.Dispatch(TextInputEvent{"secret"});
    EXPECT_EQ(root->Find("Window/fieldPassword/Text")->GetComponent<Text>()->text(), "******");
    panel->busy->SetActive(true);  // the dimmer now covers the window
    runtime.RunFrame();
    // The expected text has no closing quote after Busy, so the covering node may be Busy itself
    // or one of its descendants.
    EXPECT_NE(runtime.Events().Click(panel->btnLogin->node()).find("is covered by \"MainGame/UiTestLogin/Busy"),
              std::string::npos);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine
