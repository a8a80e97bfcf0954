// The hub's layouts load, show and bind with every lobby behaviour registered.
#include <gtest/gtest.h>

#include "engine/scene/behaviour.h"
#include "engine/ui/layout_check.h"
#include "lobby/lobby_install.h"
#include "lobby/lobby_test_world.h"

namespace game {
namespace {

TEST(LobbyLayoutsTest, TheLobbyAndSettingsLayoutsLoadShowAndBind) {
    InstallLobby();
    engine::LayoutCheckOptions options;
    options.filter = [](const std::string& f) { return f == "ui_lobby.json" || f == "panel_setting.json"; };
    std::vector<std::string> problems = engine::CheckLayoutFiles(testing::SourceDir() + "/assets/layouts", options);
    std::string all;
    for (auto& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << all;
}

}  // namespace
}  // namespace game
