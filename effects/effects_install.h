// Registers the behaviours of the effects under the names layouts use: the chip stack, the
// rolling notice, the divider marker and the developer aids (card viewer, counter bench). The
// lobby's install calls it; a table module may call it too (registering again is harmless).
//
//   game::RegisterEffectsBehaviours();   // before a layout naming "ShowCard" is loaded
#pragma once

namespace game {

void RegisterEffectsBehaviours();

}  // namespace game
