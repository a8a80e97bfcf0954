// The shell's entry into the client: the app calls InstallShell() from its list of game modules
// before the main scene loads.
//
//   game::InstallShell();    // behaviours, art, the network, and the builders of both scenes
//
// What it does, in order:
//   1. registers the shell's behaviours and its pictures (shell_art.h) and the shared art
//      (GameResources) when nobody made it yet;
//   2. installs the shell's GameShell and fills ShellHost from the platform's objects
//      (game::Platform(): screen, application, preferences) and the build number from
//      "Settings/BuildNumber";
//   3. starts the network once per process: GameData's socket and API URLs from "Settings/SocketUrl"
//      and "Settings/ApiUrl", one HttpClient for the API helper (TLS verified, "Settings/CaFile"
//      trusted), the Socket.IO connection of SocketManagerInstance (protocol and transports from
//      the settings), and one runtime pump that delivers both each frame;
//   4. registers the scene builders under "Scenes/MainGame" and "Scenes/2_Slot_3X5".
// Parts already done by someone else (an HTTP client set, a connection started) are left alone.
#pragma once

namespace game {

void InstallShell();
/// Step 3 alone (tests of the network do not need the scenes).
void StartShellNetwork();

}  // namespace game
