// Plugging the Shan table into the client: its behaviour names for the layouts and its entry in
// the table registry.
//
//   game::RegisterShanBehaviours();   // "Game", "Player", "BetPanelController", ...
//   RegisterTableModule(game::shan::ShanTableModule());
#pragma once

#include "core/table_registry.h"

namespace game {

/// Registers Game, Player, BetPanelController, CatchPanelController, BtnCatchScript, DragPanel,
/// Draggable, the table menu and the effects' MoveChip (idempotent).
void RegisterShanBehaviours();

namespace shan {
/// The Shan table: screen UiGame, the Shan room types (private ones too), layouts "shan_".
TableModule ShanTableModule();
}  // namespace shan

}  // namespace game
