/*
 * Describes the BuGyi table as registry data and holds the hook that makes it usable. The module
 * carries its install function as a pointer, so building the entry registers nothing. Running the
 * hook registers the behaviours, shared ones first, and then the art.
 */
#include "tables/bugyi/bugyi_install.h"

#include "core/room_types.h"
#include "engine/scene/behaviour.h"
#include "tables/bugyi/bugyi_art.h"
#include "tables/bugyi/bugyi_game.h"
#include "tables/bugyi/bugyi_panels.h"
#include "tables/bugyi/bugyi_player.h"
#include "tables/bugyi/card_select_panel.h"
#include "tables/common/banker_table.h"
#include "tables/common/draggable.h"

namespace game::bugyi {

void RegisterBuGyiBehaviours() {
    RegisterBankerTableBehaviours();
    // The string is the name by which a layout asks for the behaviour, so changing one here means
    // changing the layouts that name it.
    engine::RegisterBehaviour<BuGyiGame>("BuGyiGame");
    engine::RegisterBehaviour<BuGyiPlayer>("BuGyiPlayer");
    engine::RegisterBehaviour<CardSelectPanelController>("CardSelectPanelController");
    engine::RegisterBehaviour<BuGyiBetPanelController>("BuGyiBetPanelController");
}

void InstallBuGyiTable() {
    RegisterBuGyiBehaviours();
    RegisterBuGyiArt();
}

TableModule BuGyiTableModule() {
    return {.name = "bugyi",
            .screen = UiType::UiBuGyi,
            .screenName = "UiBuGyi",
            .layout = "ui_bugyi",
            .rooms = {kBuGyiRooms.begin(), kBuGyiRooms.end()},
            .lobby = {.button = "btnBugyi",
                      .statusKey = "bugyi_status",
                      .tierRow = "BuGyiLevels",
                      .tierButton = "OnClickBuGyiGame_",
                      .firstTierIndex = 1,
                      .seatingLogName = "shan"},
            .install = InstallBuGyiTable,
            .layoutPrefix = "bugyi_"};
}

}  // namespace game::bugyi
