/*
 * Checks the registry through its public functions: lookup by room, name and screen, one-time
 * installation, the numbering of screens left open, and the refusals that abort. The tests share
 * one process-wide registry, so the fixture empties it around each of them and every test
 * registers the modules it needs. Screen names are checked in both directions, since they come
 * from the registered modules as well as from the shell.
 */
#include "core/table_registry.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/room_types.h"

namespace game {
namespace {

struct RegistryTest : ::testing::Test {
    void SetUp() override { ClearTableModules(); }
    void TearDown() override { ClearTableModules(); }
};

TEST_F(RegistryTest, ARoomTypeFindsTheTableThatServesItAndInstallRunsOncePerModule) {
    int shanInstalls = 0, bugyiInstalls = 0;
    // No room list is given: a servesRoom function alone satisfies registration. The install
    // lambdas refer to this test's local counters, so they may run only inside its body; TearDown
    // drops them afterwards.
    RegisterTableModule(
        {.name = "shan", .screen = UiType::UiGame, .screenName = "UiGame", .servesRoom = IsShanRoom, .install = [&] {
             ++shanInstalls;
         }});
    RegisterTableModule({.name = "bugyi",
                         .screen = UiType::UiBuGyi,
                         .screenName = "UiBuGyi",
                         .servesRoom = IsBuGyiRoom,
                         .install = [&] { ++bugyiInstalls; }});
    const struct {
        const char* room;
        const char* table;  // null: none
    } cases[] = {{"shan", "shan"},
                 {"shan5000_private", "shan"},
                 {"bugyi5000", "bugyi"},
                 {"tiger_and_dragon", nullptr},
                 {"", nullptr}};
    for (const auto& c : cases) {
        const TableModule* t = TableForRoom(c.room);
        if (c.table) {
            ASSERT_NE(t, nullptr) << c.room;
            EXPECT_EQ(t->name, c.table) << c.room;
        } else {
            EXPECT_EQ(t, nullptr) << c.room;
        }
    }
    InstallTableModules();
    // The second call finds both names already noted and runs nothing, so the counters stay at 1.
    InstallTableModules();
    EXPECT_EQ(shanInstalls, 1);
    EXPECT_EQ(bugyiInstalls, 1);
}

TEST_F(RegistryTest, AScreenValueLeftToTheRegistryIsTheFirstFreeOneAndItsEntryNamesIt) {
    RegisterTableModule({.name = "shan", .screen = UiType::UiGame, .screenName = "UiGame", .servesRoom = IsShanRoom});
    // Numbering starts after UiBuGyi, at 7; shan's 4 + 1 = 5 does not raise it. The wheel below
    // then gets dice's 7 + 1 = 8.
    RegisterTableModule({.name = "dice", .screenName = "UiDice", .rooms = {"dice100", "dice500"}});
    RegisterTableModule({.name = "wheel", .screenName = "UiWheel", .rooms = {"wheel"}});
    const UiType dice = TableNamed("dice")->screen, wheel = TableNamed("wheel")->screen;
    // After the game's own tables' values, whether this build has them or not.
    EXPECT_EQ(int(dice), 7);
    EXPECT_EQ(int(wheel), 8);
    // The shell's four screens come first, then the registered tables; UiBuGyi is absent because
    // no module here claims it.
    EXPECT_EQ(ScreenValues(), (std::vector<UiType>{UiType::UiCover, UiType::UiLogin, UiType::UiRegister,
                                                   UiType::UiLobby, UiType::UiGame, dice, wheel}));
    const struct {
        const char* name;
        std::optional<int> value;
    } names[] = {{"UiCover", 0},
                 {"UiLobby", 3},
                 {"UiGame", 4},
                 {"UiDice", 7},
                 {"UiWheel", 8},
                 {"UiBuGyi", std::nullopt},  // not registered here
                 {"uidice", std::nullopt},
                 {"", std::nullopt}};
    for (const auto& n : names) {
        const std::optional<UiType> t = UiTypeFromName(n.name);
        EXPECT_EQ(t ? std::optional<int>(int(*t)) : std::nullopt, n.value) << n.name;
        // The way back from value to name must agree, for the names that have a value.
        if (n.value) EXPECT_EQ(UiTypeName(*n.value), n.name);
    }
    EXPECT_EQ(UiTypeName(UiType::UiBuGyi), "");
    // 9 is one past the wheel, the last value handed out.
    EXPECT_EQ(UiTypeName(9), "");
    // Without a test of its own, a table serves exactly its room types.
    EXPECT_EQ(TableForRoom("dice500"), TableNamed("dice"));
    // "dice" is the module's name but not one of its rooms, and a room lookup does not consider
    // names.
    EXPECT_EQ(TableForRoom("dice"), nullptr);
    EXPECT_EQ(TableForRoom("dice500_private"), nullptr);
    EXPECT_EQ(TableForScreen(wheel), TableNamed("wheel"));
    EXPECT_EQ(TableForScreen(UiType::UiLobby), nullptr);
}

using RegistryDeathTest = RegistryTest;

// EXPECT_DEATH runs its statement in a child process, so the parent's registry still holds only
// shan at every check. Each entry breaks one rule and is otherwise acceptable, which ties the
// abort to that rule.
TEST_F(RegistryDeathTest, ATableRegisteredTwiceOrClaimingAnotherTablesScreenStopsTheProgram) {
    RegisterTableModule({.name = "shan", .screen = UiType::UiGame, .screenName = "UiGame", .servesRoom = IsShanRoom});
    EXPECT_DEATH(RegisterTableModule(
                     {.name = "shan", .screen = UiType::UiBuGyi, .screenName = "UiBuGyi", .servesRoom = IsBuGyiRoom}),
                 "registered twice");
    // Only the screen value clashes. The message quotes the screen name of the table already
    // registered, hence UiGame and not UiOther.
    EXPECT_DEATH(RegisterTableModule(
                     {.name = "other", .screen = UiType::UiGame, .screenName = "UiOther", .servesRoom = IsBuGyiRoom}),
                 "both claim UiGame");
    // The reverse case: the value is left to the registry and is free, but the screen name is
    // taken.
    EXPECT_DEATH(RegisterTableModule({.name = "dice", .screenName = "UiGame", .rooms = {"dice"}}), "both claim UiGame");
    EXPECT_DEATH(
        RegisterTableModule({.name = "dice", .screen = UiType::UiLobby, .screenName = "UiDice", .rooms = {"dice"}}),
        "the shell's screen UiLobby");
    // This and the next check meet the same refusal, whose single message mentions both the screen
    // name and the room types.
    EXPECT_DEATH(RegisterTableModule({.name = "dice", .rooms = {"dice"}}), "a screen name");
    EXPECT_DEATH(RegisterTableModule({.name = "nothing", .screen = UiType::UiBuGyi, .screenName = "UiNothing"}),
                 "room types");
}

}  // namespace
}  // namespace game
