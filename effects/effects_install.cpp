/*
 * Ties each effect class to the name that layouts list under "behaviours", so changing a string
 * here breaks the layouts that use it.
 */
#include "effects/effects_install.h"

#include "effects/dot_line.h"
#include "effects/increaser.h"
#include "effects/move_chip.h"
#include "effects/scroll_info.h"
#include "effects/show_card.h"

namespace game {

void RegisterEffectsBehaviours() {
    engine::RegisterBehaviour<MoveChip>("MoveChip");
    engine::RegisterBehaviour<ScrollInfo>("ScrollInfo");
    engine::RegisterBehaviour<DotLine>("DotLine");
    engine::RegisterBehaviour<ShowCard>("ShowCard");
    engine::RegisterBehaviour<Increaser>("Increaser");
}

}  // namespace game
