// Plugging the BuGyi table into the client: its behaviour names for the layouts and its art.
//
//   game::bugyi::RegisterBuGyiBehaviours();   // "CardSelectPanelController", "BuGyiBetPanelController", ...
//   game::bugyi::InstallBuGyiTable();         // the above, plus the table's pictures
#pragma once

namespace game::bugyi {

/// Registers the table's behaviours, and the shared ones its layouts name (idempotent).
void RegisterBuGyiBehaviours();
/// RegisterBuGyiBehaviours() and the table's art (bugyi_art.h).
void InstallBuGyiTable();

}  // namespace game::bugyi
