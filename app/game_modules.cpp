#include "app/game_modules.h"

// Each game module is linked and installed when this build includes it (app/CMakeLists.txt).
#ifdef CLIENT_WITH_SHELL
#include "shell/shell_install.h"
#endif
#ifdef CLIENT_WITH_LOBBY
#include "lobby/lobby_install.h"
#endif
#ifdef CLIENT_WITH_SHAN
#include "tables/shan/shan_install.h"
#endif

namespace app {

void InstallGameModules() {
    // In dependency order: the shell registers the network, "MainGame" and "2_Slot_3X5"; the
    // screens' behaviours must be registered before "MainGame" loads.
#ifdef CLIENT_WITH_SHELL
    game::InstallShell();
#endif
#ifdef CLIENT_WITH_LOBBY
    game::InstallLobby();
#endif
#ifdef CLIENT_WITH_SHAN
    game::InstallShanTable();
#endif
}

}  // namespace app
