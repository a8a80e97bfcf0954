// Plugging the Shan table into the client: its behaviour names for the layouts and, when the
// shell is part of the build, the table host that reaches the popup and the screen switcher.
//
//   game::RegisterShanBehaviours();   // "Game", "Player", "BetPanelController", ...
//   game::InstallShanTable();         // the above, plus the shell's host
#pragma once

namespace game {

/// Registers Game, Player, BetPanelController, CatchPanelController, BtnCatchScript, DragPanel,
/// Draggable, GameMenuPanelScript and the effects' MoveChip (idempotent).
void RegisterShanBehaviours();
/// RegisterShanBehaviours() and, in a build with the shell, the table host (shell_bridge.cpp).
void InstallShanTable();

}  // namespace game
