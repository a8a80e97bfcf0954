// Plugging the BuGyi table into the client: its behaviour names for the layouts, its art, and its
// entry in the table registry.
//
//   game::bugyi::RegisterBuGyiBehaviours();   // "BuGyiGame", "BuGyiPlayer", "CardSelectPanelController", ...
//   RegisterTableModule(game::bugyi::BuGyiTableModule());
#pragma once

#include "core/table_registry.h"

namespace game::bugyi {

/// Registers the table's behaviours, and the shared ones its layouts name (idempotent).
void RegisterBuGyiBehaviours();
/// RegisterBuGyiBehaviours() and the table's art (bugyi_art.h).
void InstallBuGyiTable();
/// The BuGyi table: screen UiBuGyi, the five BuGyi room types, layouts "bugyi_".
TableModule BuGyiTableModule();

}  // namespace game::bugyi
