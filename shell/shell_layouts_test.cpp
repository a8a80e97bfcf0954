// Every screen layout of the shell loads, and every behaviour on it binds: a renamed node fails here.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/behaviour.h"
#include "engine/scene/layout.h"
#include "engine/ui/graphics.h"
#include "shell/shell_test_world.h"

namespace game {
namespace {

// Loads five layout files directly first, so a parse error is reported with its own text, then
// builds the real scene and wakes its controllers.
TEST(ShellLayoutsTest, EveryShellLayoutLoadsAndEveryBehaviourBinds) {
    RegisterShellBehaviours();
    for (const char* file : {"ui_cover", "ui_login", "ui_register", "panel_popup", "internet_checker"}) {
        engine::LayoutResult r = engine::LoadLayoutFile(testing::SourceDir() + "/assets/layouts/" + file + ".json");
        EXPECT_TRUE(r) << r.error.ToString();
    }
    // Cleared before the world is made, because building the scene already wakes behaviours, and a
    // failure they record then must count.
    engine::ClearBindFailures();
    testing::ShellWorld w;
    // Show every shell screen once so each controller wakes and binds.
    for (UiType t : {UiType::UiLogin, UiType::UiRegister, UiType::UiCover}) UIManager::Instance->ShowUi(t);
    w.runtime.RunFrame();
    // Adds one failure per unbound name instead of stopping at the first, so a single run lists
    // them all.
    for (const auto& f : engine::BindFailures()) ADD_FAILURE() << f.message;
}

// Walks the scene's roots in their own order and keeps those named in MainGameScreens(), so a
// missing, repeated or misplaced root changes the list.
TEST(ShellLayoutsTest, TheMainSceneHasOneRootPerScreenInOrderWithThePopupOnTop) {
    testing::ShellWorld w;
    std::vector<std::string> screens;
    for (const auto& root : w.runtime.Scenes().GetSceneByName(kMainSceneName)->roots())
        for (const ScreenFile& s : MainGameScreens())
            if (root->name() == s.root) screens.push_back(root->name());
    EXPECT_EQ(screens, (std::vector<std::string>{"UiCover", "UiLogin", "UiRegister", "UiLobby", "UiGame",
                                                 "UiTigerAndDragon", "UiBuGyi", "PanelPopup"}));
    for (const char* name :
         {"btnLogin", "btnRegister", "fieldUserId", "fieldPassword", "imgDimmer", "popUpWindow", "txtMsg", "imgLoading",
          "btnYes", "btnNo", "btnUpdate", "imgProfile", "nickName", "conformPassword", "agentId", "bankAccNumber"})
        EXPECT_FALSE(w.runtime.Scenes().FindAllByName(name).empty()) << name;
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Drives the notice through the reachability poll alone: shown after a failed probe, hidden after
// a good one.
TEST(ShellLayoutsTest, TheMainScenesConnectivityNoticeCoversEveryScreenWhileTheNetworkIsGone) {
    testing::ShellWorld w;
    w.Connect();
    const auto& roots = w.runtime.Scenes().GetSceneByName(kMainSceneName)->roots();
    std::vector<std::string> names;
    for (const auto& r : roots) names.push_back(r->name());
    // Gives a root's index, or names.size() when the name is absent. An absent notice would
    // therefore pass the order check, which is why the next assertion bounds it.
    auto at = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    EXPECT_GT(at("InternetChecker"), at("PanelPopup"));  // drawn over the popup
    ASSERT_LT(at("InternetChecker"), std::ptrdiff_t(names.size()));
    EXPECT_FALSE(w.Shown("MainGame/InternetChecker/window"));

    // The probe reads this member whenever it is polled, so assigning it sets the next answer.
    w.network = {false, "no network interface is up"};
    w.reachability.Poll(w.runtime.clock().Now());
    EXPECT_TRUE(w.Shown("MainGame/InternetChecker/window"));
    EXPECT_TRUE(w.Shown("MainGame/InternetChecker/imgDimmer"));
    EXPECT_EQ(w.Find("MainGame/InternetChecker/window/message")->GetComponent<engine::Text>()->text(),
              "Internet Disconnected\nPlease check your internet connection.");
    w.network = {true, ""};
    // The virtual clock has not moved since the first poll, so one interval is added to make this
    // one due.
    w.reachability.Poll(w.runtime.clock().Now() + engine::Reachability::kPollInterval);
    EXPECT_FALSE(w.Shown("MainGame/InternetChecker/window"));
}

}  // namespace
}  // namespace game
