/*
 * Exercises lookup by room type, installing, and the aborts on clashing or incomplete modules. The
 * registry is shared by the whole process, so the fixture empties it before and after each test.
 */
#include "core/table_registry.h"

#include <gtest/gtest.h>

#include "core/room_types.h"

namespace game {
namespace {

struct RegistryTest : ::testing::Test {
    void SetUp() override { ClearTableModules(); }
    void TearDown() override { ClearTableModules(); }
};

TEST_F(RegistryTest, ARoomTypeFindsTheTableThatServesItAndInstallRunsOncePerModule) {
    // The install lambdas refer to these locals, so they may run only inside this test.
    int shanInstalls = 0, bugyiInstalls = 0;
    RegisterTableModule({.name = "shan", .screen = UiType::UiGame, .servesRoom = IsShanRoom,
                         .install = [&] { ++shanInstalls; }});
    RegisterTableModule({.name = "bugyi", .screen = UiType::UiBuGyi, .servesRoom = IsBuGyiRoom,
                         .install = [&] { ++bugyiInstalls; }});
    const struct {
        const char* room;
        const char* table;  // null: none
    } cases[] = {{"shan", "shan"}, {"shan5000_private", "shan"}, {"bugyi5000", "bugyi"},
                 {"tiger_and_dragon", nullptr}, {"", nullptr}};
    for (const auto& c : cases) {
        const TableModule* t = TableForRoom(c.room);
        if (c.table) {
            // A fatal check, because the next line dereferences the pointer.
            ASSERT_NE(t, nullptr) << c.room;
            EXPECT_EQ(t->name, c.table) << c.room;
        } else {
            EXPECT_EQ(t, nullptr) << c.room;
        }
    }
    InstallTableModules();
    InstallTableModules();
    EXPECT_EQ(shanInstalls, 1);
    EXPECT_EQ(bugyiInstalls, 1);
}

using RegistryDeathTest = RegistryTest;

// EXPECT_DEATH runs its statement in a child process, so the refused modules never reach this
// process's list and "shan" stays the only entry throughout.
TEST_F(RegistryDeathTest, ATableRegisteredTwiceOrClaimingAnotherTablesScreenStopsTheProgram) {
    RegisterTableModule({.name = "shan", .screen = UiType::UiGame, .servesRoom = IsShanRoom});
    EXPECT_DEATH(RegisterTableModule({.name = "shan", .screen = UiType::UiBuGyi, .servesRoom = IsBuGyiRoom}),
                 "registered twice");
    // The name is new, so the name check passes and the shared screen alone causes the abort.
    EXPECT_DEATH(RegisterTableModule({.name = "other", .screen = UiType::UiGame, .servesRoom = IsBuGyiRoom}),
                 "both claim UiGame");
    EXPECT_DEATH(RegisterTableModule({.name = "nothing", .screen = UiType::UiBuGyi}), "room types");
}

}  // namespace
}  // namespace game
