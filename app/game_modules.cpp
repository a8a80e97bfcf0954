#include "app/game_modules.h"

#ifdef CLIENT_WITH_SHELL
#include "shell/shell_install.h"
#endif

namespace app {

void InstallGameModules() {
    // One line per game module, in dependency order, e.g. game::shell::Install();
#ifdef CLIENT_WITH_SHELL
    game::InstallShell();  // the network, "MainGame" and "2_Slot_3X5"
#endif
}

}  // namespace app
