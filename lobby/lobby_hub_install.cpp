#include "engine/ui/ui_layout.h"
#include "lobby/lobby_manager.h"
#include "effects/scroll_info.h"

namespace game {

void RegisterLobbyHubBehaviours() {
    engine::RegisterUiLayoutComponents();  // the layouts name them; a lone tool may not have a runtime yet
    engine::RegisterBehaviour<LobbyManager>("LobbyManager");
    engine::RegisterBehaviour<ScrollInfo>("ScrollInfo");
}

}  // namespace game
