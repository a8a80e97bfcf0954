// Where the game plugs into the client without touching the frame loop: the shell, the lobby and
// every table the build has register their behaviours, art and scene builders here, before the
// main scene loads.
#pragma once

namespace app {

void InstallGameModules();

}  // namespace app
