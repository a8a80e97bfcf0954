/*
 * Checks the screen switcher in a real main scene with an in-process socket. Each case gets a
 * fresh world from the fixture, drives it through ShowUi or raised socket events, and reads back
 * which panels are active, the screen's orientation and the requests the socket emitted. Counting
 * the active panels next to checking the expected one catches an old panel left visible.
 */
#include "shell/ui_manager.h"

#include <gtest/gtest.h>

#include "shell/shell_test_world.h"

namespace game {
namespace {

// The world is declared first because loading its scene is what sets the Instance that `ui` binds
// to.
struct SwitcherTest : ::testing::Test {
    testing::ShellWorld w;
    UIManager& ui = *UIManager::Instance;

    // Looks up every panel without a null check, so it relies on the scene having one for each
    // registered screen.
    int ShownScreens() {
        int n = 0;
        for (UiType t : ScreenValues()) n += ui.GetUi(t)->activeInHierarchy() ? 1 : 0;
        return n;
    }
    // Matches the function name inside the emitted JSON text; each match adds 1 to the count.
    int LoginRequests() {
        int n = 0;
        for (const auto& e : w.socket->Emitted()) n += e.argument.find("\"f\":\"login\"") != std::string::npos;
        return n;
    }
};

TEST_F(SwitcherTest, FirstLaunchShowsTheCoverUntilConnectThenTheLogin) {
    EXPECT_TRUE(w.Shown("MainGame/UiCover"));
    EXPECT_EQ(ShownScreens(), 1);
    EXPECT_EQ(ui.CurrentType(), UiType::UiCover);
    w.Connect();
    EXPECT_TRUE(w.Shown("MainGame/UiLogin"));
    EXPECT_FALSE(w.Shown("MainGame/UiCover"));
    EXPECT_EQ(ShownScreens(), 1);
    EXPECT_EQ(LoginRequests(), 0);  // nobody signed in yet: no automatic sign-in
}

// Landscape comes first and again after a portrait screen, so turning is checked in both
// directions and not just from the starting state.
TEST_F(SwitcherTest, OrientationFollowsTheScreenShown) {
    const struct {
        UiType type;
        engine::ScreenOrientation expected;
    } cases[] = {
        {UiType::UiTigerAndDragon, engine::ScreenOrientation::LandscapeLeft},
        {UiType::UiLobby, engine::ScreenOrientation::Portrait},
        {UiType::UiTigerAndDragon, engine::ScreenOrientation::LandscapeLeft},
        {UiType::UiGame, engine::ScreenOrientation::Portrait},
        {UiType::UiBuGyi, engine::ScreenOrientation::Portrait},
    };
    for (const auto& c : cases) {
        ui.ShowUi(c.type);
        EXPECT_EQ(w.screen.Orientation(), c.expected) << UiTypeName(c.type);
        EXPECT_TRUE(ui.GetUi(c.type)->activeInHierarchy());
        EXPECT_EQ(ShownScreens(), 1) << UiTypeName(c.type);
    }
}

TEST_F(SwitcherTest, TheOldScreenHidesBeforeTheNewOneShows) {
    std::vector<std::string> order;
    // The log pointer starts null because adding the component to an active node may enable it
    // before the test can assign the log.
    struct Probe : engine::Behaviour {
        std::vector<std::string>* log = nullptr;
        void OnEnable() override {
            if (log) log->push_back(node()->name() + " shown");
        }
        void OnDisable() override {
            if (log) log->push_back(node()->name() + " hidden");
        }
    };
    // The lobby must be the current panel first, so that the later switch has something to hide.
    ui.ShowUi(UiType::UiLobby);
    Probe* lobby = ui.uiLobby->AddComponent<Probe>();
    lobby->log = &order;
    order.clear();
    Probe* table = ui.GetUi(UiType::UiGame)->AddComponent<Probe>();
    table->log = &order;
    ui.ShowUi(UiType::UiGame);
    EXPECT_EQ(order, (std::vector<std::string>{"UiLobby hidden", "UiGame shown"}));
    lobby->log = table->log = nullptr;  // `order` goes before the scene does
}

TEST_F(SwitcherTest, PanelLookupKnowsTheSevenValuesOnly) {
    EXPECT_EQ(ScreenValues().size(), 7u);
    for (int i = 0; i < 7; ++i) {
        ASSERT_NE(ui.GetUi(i), nullptr) << i;
        EXPECT_EQ(ui.GetUi(i)->name(), UiTypeName(i));
    }
    EXPECT_EQ(ui.GetUi(7), nullptr);
    EXPECT_EQ(ui.GetUi(-1), nullptr);
}

// The account is written straight into GameData, standing for a finished login, so the reconnect
// has credentials to sign in with.
TEST_F(SwitcherTest, DisconnectAtATableShowsTheCoverInPortraitAndReconnectSignsInAgain) {
    w.Connect();
    GameData::IsLogin = true;
    GameData::PlayerUid = "demo01";
    GameData::PlayerPassword = "demo1234";
    ui.ShowUi(UiType::UiTigerAndDragon);
    w.socket->SetOpen(false);
    w.socket->Raise("disconnect");
    EXPECT_TRUE(ui.isDisconnected);
    EXPECT_TRUE(w.Shown("MainGame/UiCover"));
    EXPECT_EQ(ShownScreens(), 1);
    EXPECT_EQ(w.screen.Orientation(), engine::ScreenOrientation::Portrait);

    // Drops what was sent before, so the count below covers the reconnect alone.
    w.socket->ClearEmitted();
    w.Connect();
    EXPECT_TRUE(GameData::ExitFromSlot);
    EXPECT_EQ(LoginRequests(), 1);
    EXPECT_EQ(w.socket->Emitted().back().argument,
              R"({"seq":0,"f":"login","args":{"uid":"demo01","passwd":"demo1234","game_id":"","args":""}})");
    EXPECT_TRUE(ui.isDisconnected);  // never cleared
}

// No connect event is raised here, so the login screen can appear only through the IsOpen() check
// in Start.
TEST_F(SwitcherTest, ASwitcherMadeWhileTheSocketIsOpenTakesThatForTheConnect) {
    w.socket->SetOpen(true);
    // A main scene made anew (the way back from the slot scene) while the connection stays up.
    ASSERT_NE(w.runtime.Scenes().UnloadSceneAsync(kMainSceneName), nullptr);
    // Lets the unload finish before the same scene is loaded again.
    w.runtime.RunFrame();
    ASSERT_TRUE(w.runtime.Scenes().LoadSceneNow(kMainSceneName));
    w.runtime.RunFrame();
    ASSERT_NE(UIManager::Instance, nullptr);
    EXPECT_TRUE(w.Shown("MainGame/UiLogin"));
}

}  // namespace
}  // namespace game
