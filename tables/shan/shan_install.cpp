#include "tables/shan/shan_install.h"

#include "core/room_types.h"
#include "effects/move_chip.h"
#include "engine/scene/behaviour.h"
#include "tables/shan/drag_panel.h"
#include "tables/shan/game.h"
#include "tables/shan/panels.h"
#include "tables/shan/player.h"

namespace game {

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

TableModule shan::ShanTableModule() {
    return {.name = "shan",
            .screen = UiType::UiGame,
            .servesRoom = IsShanRoom,
            .install = RegisterShanBehaviours,
            .layoutPrefix = "shan_"};
}

}  // namespace game
