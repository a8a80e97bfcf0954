#include "effects/effects_install.h"
#include "engine/ui/ui_layout.h"
#include "lobby/lobby_manager.h"

namespace game {

void RegisterLobbyHubBehaviours() {
    engine::RegisterUiLayoutComponents();  // the layouts name them; a lone tool may not have a runtime yet
    engine::RegisterBehaviour<LobbyManager>("LobbyManager");
    RegisterEffectsBehaviours();  // the rolling notice and the developer aids the layouts may name
}

}  // namespace game
