/*
 * Connects the Tiger and Dragon table to the client by handing out a record that describes the
 * screen, its layout, its room type and its lobby button. The record carries the install function
 * itself, uncalled, so building it registers nothing; behaviours and art are set up when that
 * function runs.
 */
#include "tables/tiger_dragon/tg_install.h"

#include "core/room_types.h"
#include "effects/effects_install.h"
#include "engine/scene/behaviour.h"
#include "tables/tiger_dragon/tg_animations.h"
#include "tables/tiger_dragon/tg_art.h"
#include "tables/tiger_dragon/tg_game.h"
#include "tables/tiger_dragon/tg_player.h"

namespace game::tiger_dragon {

void RegisterTigerDragonBehaviours() {
    // The strings are the names by which layouts ask for these behaviours, so a name changed here
    // must change in the layouts too.
    engine::RegisterBehaviour<TGGame>("TGGame");
    engine::RegisterBehaviour<TGPlayer>("TGPlayer");
    engine::RegisterBehaviour<TGGameMenuPanelScript>("TGGameMenuPanelScript");
    engine::RegisterBehaviour<WinningImageAnimator>("WinningImageAnimator");
    RegisterEffectsBehaviours();  // the rolling notice, shared with the lobby
}

void InstallTigerDragonTable() {
    RegisterTigerDragonBehaviours();
    RegisterTableArt();
}

TableModule TigerDragonTableModule() {
    return {.name = "tiger_dragon",
            .screen = UiType::UiTigerAndDragon,
            .screenName = "UiTigerAndDragon",
            .layout = "ui_tiger_and_dragon",
            .orientation = ScreenOrientation::Landscape,
            .rooms = {kTigerAndDragonRoom},
            .lobby = {.button = "btnTigerDragon", .statusKey = "tiger_dragon_status", .seatingLogName = "tiger and dragon",
                   .clickLogName = "Tiger and Dragon"},
            .install = InstallTigerDragonTable,
            .layoutPrefix = "tiger_dragon_"};
}

}  // namespace game::tiger_dragon
