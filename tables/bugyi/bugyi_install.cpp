#include "tables/bugyi/bugyi_install.h"

#include "tables/bugyi/bugyi_art.h"
#include "tables/bugyi/bugyi_panels.h"
#include "tables/bugyi/card_select_panel.h"
#include "tables/shan/shan_install.h"

namespace game::bugyi {

void RegisterBuGyiBehaviours() {
    RegisterShanBehaviours();  // the layouts also name Draggable and MoveChip
    engine::RegisterBehaviour<CardSelectPanelController>("CardSelectPanelController");
    engine::RegisterBehaviour<BuGyiBetPanelController>("BuGyiBetPanelController");
    engine::RegisterBehaviour<BuGyiGameMenuPanelScript>("BuGyiGameMenuPanelScript");
}

void InstallBuGyiTable() {
    RegisterBuGyiBehaviours();
    RegisterBuGyiArt();
}

}  // namespace game::bugyi
