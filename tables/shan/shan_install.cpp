/*
 * Connects the Shan table to the client by registering its behaviour classes under names and by
 * describing the table in a record whose install entry points back to that registration.
 */
#include "tables/shan/shan_install.h"

#include "core/room_types.h"
#include "engine/scene/behaviour.h"
#include "tables/common/banker_table.h"
#include "tables/shan/drag_panel.h"
#include "tables/shan/game.h"
#include "tables/shan/panels.h"

namespace game {

void RegisterShanBehaviours() {
    // The shared banker-table behaviours come from here; only Shan's own follow.
    RegisterBankerTableBehaviours();
    engine::RegisterBehaviour<shan::Game>("Game");
    engine::RegisterBehaviour<shan::BetPanelController>("BetPanelController");
    engine::RegisterBehaviour<shan::DragPanel>("DragPanel");
}

// Only describes the table: RegisterShanBehaviours is handed over as a function, so nothing is
// registered until install is called.
TableModule shan::ShanTableModule() {
    return {.name = "shan",
            .screen = UiType::UiGame,
            .screenName = "UiGame",
            .layout = "ui_game",
            .rooms = {kShanRooms.begin(), kShanRooms.end()},
            .servesRoom = IsShanRoom,  // a private room of a tier too
            .lobby = {.button = "btnShan",
                      .statusKey = "shan_status",
                      .tierRow = "ShanLevels",
                      .tierButton = "roomLevelButtons_",
                      .privateRooms = true,
                      .tintTiers = true,
                      .changeRoom = true},
            .install = RegisterShanBehaviours,
            .layoutPrefix = "shan_"};
}

}  // namespace game
