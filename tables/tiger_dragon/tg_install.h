// Plugging the Tiger and Dragon table into the client: its behaviour names for the layouts, its
// art, and its entry in the table registry.
//
//   game::tiger_dragon::RegisterTigerDragonBehaviours();   // "TGGame", "TGPlayer", ...
//   RegisterTableModule(game::tiger_dragon::TigerDragonTableModule());
#pragma once

#include "core/table_registry.h"

namespace game::tiger_dragon {

/// Registers TGGame, TGPlayer, TGGameMenuPanelScript and WinningImageAnimator (idempotent).
void RegisterTigerDragonBehaviours();
/// The behaviours and the table's art ("TigerDragon/..."), drawn once.
void InstallTigerDragonTable();
/// The table: screen UiTigerAndDragon, room type "tiger_and_dragon", layouts "tiger_dragon_".
TableModule TigerDragonTableModule();

}  // namespace game::tiger_dragon
