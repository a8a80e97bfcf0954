// The lobby's one entry point for the app: registers every behaviour and layout component of the
// lobby's units (the hub's and each panel's), so layouts can name them.
//
//   game::InstallLobby();   // from the app's game-module install, before "MainGame" loads
#pragma once

namespace game {

/// Calls every `Register<Name>Behaviours()` declared in a lobby header (idempotent).
void InstallLobby();

}  // namespace game
