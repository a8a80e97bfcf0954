#include "tables/shan/shan_install.h"

#include "effects/move_chip.h"
#include "engine/scene/behaviour.h"
#include "tables/shan/drag_panel.h"
#include "tables/shan/game.h"
#include "tables/shan/panels.h"
#include "tables/shan/player.h"

namespace game {

void InstallShellHostForShan();  // shell_bridge.cpp, or the stand-in below without the shell

void RegisterShanBehaviours() {
    engine::RegisterBehaviour<Game>("Game");
    engine::RegisterBehaviour<Player>("Player");
    engine::RegisterBehaviour<BetPanelController>("BetPanelController");
    engine::RegisterBehaviour<CatchPanelController>("CatchPanelController");
    engine::RegisterBehaviour<BtnCatchScript>("BtnCatchScript");
    engine::RegisterBehaviour<DragPanel>("DragPanel");
    engine::RegisterBehaviour<Draggable>("Draggable");
    engine::RegisterBehaviour<GameMenuPanelScript>("GameMenuPanelScript");
    engine::RegisterBehaviour<MoveChip>("MoveChip");  // the effects' chip stack, named by the layout
}

void InstallShanTable() {
    RegisterShanBehaviours();
    InstallShellHostForShan();
}

}  // namespace game
