#include "app/game_modules.h"

#include "lobby/lobby_install.h"
#include "shell/shell_install.h"
#include "slot/slot_scene.h"
#include "tables/tables_install.h"

namespace app {

void InstallGameModules() {
    // In dependency order: the shell registers the network, "MainGame" and "2_Slot_3X5"; the
    // screens' behaviours must be registered before "MainGame" loads.
    game::InstallShell();
    game::InstallLobby();
    game::InstallTables();
    game::InstallSlot();  // replaces the shell's stand-in for "2_Slot_3X5"
}

}  // namespace app
