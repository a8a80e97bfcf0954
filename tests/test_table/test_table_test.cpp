// The table of this folder, registered by this test alone, found by the shell, the screen
// switcher and the lobby through the registry: a table added is one folder.
#include "tests/test_table/test_table.h"

#include <gtest/gtest.h>

#include "core/table_stand_ins.h"
#include "engine/ui/graphics.h"
#include "lobby/lobby_install.h"
#include "lobby/lobby_manager.h"
#include "lobby/lobby_rules.h"
#include "shell/session_snapshot.h"
#include "shell/shell_services.h"
#include "shell/shell_test_world.h"

namespace game {
namespace {

struct TestTableTest : ::testing::Test {
    testing::ShellWorld w{false};

    void SetUp() override {
        InstallLobby();
        ClearTableModules();
        testing::RegisterTableStandIns();
        RegisterTableModule(test_table::TestTableModule(testing::SourceDir() + "/tests/test_table"));
        InstallTableModules();
        SetGameShell(&TheMainGameShell());
        ASSERT_TRUE(w.runtime.Scenes().LoadSceneNow(kMainSceneName));
        w.runtime.RunFrame();
        w.Connect();
        GameData::IsLogin = true;
        GameData::PlayerUid = "demo01";
        GameData::PlayerPin = 42;
        GameData::PlayerCoin = 16500;
        UIManager::Instance->ShowUi(UiType::UiLobby);
        w.runtime.RunFrame();
    }
    void TearDown() override {
        // The lobby lets go of the connection as it hides: before the world closes the connection.
        w.runtime.Scenes().UnloadSceneAsync(kMainSceneName);
        w.runtime.RunFrame();
        SetGameShell(nullptr);
    }

    static UiType Screen() { return TableNamed("test_table")->screen; }
    void Jackpot(const std::string& testTableStatus) {
        w.socket->Raise("jackpotcoin", R"({"jackpot":1,"same_suit_price":1,"different_suit_price":1,"shan_status":1,)"
                                       R"("slot_status":1,"tiger_dragon_status":1,"bugyi_status":1)" +
                                           testTableStatus + "}");
        w.runtime.RunFrame();
    }
    void ClickTheTablesButton() {
        engine::Node* button = w.Find("MainGame/UiLobby/Games/btnTestTable");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(w.runtime.Events().Click(button), "");
        w.runtime.RunFrame();
    }
    int EnterGames(const std::string& roomType) {
        int n = 0;
        for (const auto& e : w.socket->Emitted())
            n += e.argument.find(R"("f":"entergame")") != std::string::npos &&
                 e.argument.find("\"" + roomType + "\"") != std::string::npos;
        return n;
    }
    std::string PopupText() {
        for (engine::Node* n : w.runtime.Scenes().FindAllByName("txtMsg"))
            if (n->activeInHierarchy()) return n->GetComponent<engine::Text>()->text();
        return "";
    }
};

TEST_F(TestTableTest, TheTableOfItsOwnFolderIsOpenedFromTheLobbyInItsOrientation) {
    // Its screen value is the first one after the game's tables, named by its entry.
    EXPECT_EQ(int(Screen()), int(UiType::UiBuGyi) + 1);
    EXPECT_EQ(UiTypeName(Screen()), "UiTestTable");
    EXPECT_EQ(UiTypeFromName("UiTestTable"), Screen());
    ASSERT_NE(UIManager::Instance->GetUi(Screen()), nullptr);
    EXPECT_FALSE(w.Shown("MainGame/UiTestTable"));
    EXPECT_EQ(test_table::TestTableScreen::Instance, nullptr);  // wakes when first shown

    Jackpot(R"(,"test_table_status":1)");
    ClickTheTablesButton();
    EXPECT_EQ(EnterGames(test_table::kRoomType), 1);
    w.socket->Raise("notify", R"({"uid":"demo01","e":"takeseat","args":{"seat":3,"room_type":"test_table"}})");
    w.runtime.RunFrame();

    EXPECT_EQ(UIManager::Instance->CurrentType(), Screen());
    EXPECT_TRUE(w.Shown("MainGame/UiTestTable"));
    EXPECT_FALSE(w.Shown("MainGame/UiLobby"));
    EXPECT_EQ(w.screen.Orientation(), engine::ScreenOrientation::LandscapeLeft);
    ASSERT_NE(test_table::TestTableScreen::Instance, nullptr);
    EXPECT_EQ(test_table::TestTableScreen::Instance->shows, 1);
    EXPECT_EQ(test_table::TestTableScreen::Instance->txtRoom->text(), "Seat 3");
    // A recorded session names it, and a replay finds it by that name.
    const std::string snapshot = TakeSessionSnapshot(true);
    EXPECT_NE(snapshot.find(R"("screen":"UiTestTable")"), std::string::npos) << snapshot;
    EXPECT_EQ(TakeSessionSnapshot(false), "");  // a table's state is taken at a round's start only

    UIManager::Instance->ShowUi(UiType::UiLobby);
    EXPECT_EQ(w.screen.Orientation(), engine::ScreenOrientation::Portrait);
}

TEST_F(TestTableTest, ItsOpenFlagDecidesItsButton) {
    const struct {
        const char* flag;  // appended to "jackpotcoin"
        bool open;
    } cases[] = {{R"(,"test_table_status":1)", true},
                 {R"(,"test_table_status":"1")", true},
                 {R"(,"test_table_status":0)", false},
                 {R"(,"test_table_status":2)", false},
                 {"", false}};  // not reported: closed, as any flag left out
    for (const auto& c : cases) {
        w.socket->ClearEmitted();
        TheMainGameShell().ClosePopUp();
        Jackpot(c.flag);
        auto* button = w.Find("MainGame/UiLobby/Games/btnTestTable")->GetComponent<engine::Button>();
        EXPECT_EQ(button->interactable, c.open) << c.flag;
        // Tapped all the same (the automation can): closed is the maintenance message, no seat asked.
        button->onClick.Invoke();
        w.runtime.RunFrame();
        EXPECT_EQ(EnterGames(test_table::kRoomType), c.open ? 1 : 0) << c.flag;
        if (!c.open) {
            EXPECT_EQ(PopupText(), kMaintenanceMessage) << c.flag;
        }
        w.runtime.Advance(LobbyManager::kEntryTimeoutSeconds + 1);  // the entry gives up
    }
}

}  // namespace
}  // namespace game
