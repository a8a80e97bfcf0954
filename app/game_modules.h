// Where game modules plug into the client without touching the frame loop: each module offers an
// install function that registers its behaviours, its scene builders ("Scenes/MainGame",
// "Scenes/2_Slot_3X5") and whatever else it needs in the resource registry, and it is called from
// InstallGameModules() before the main scene loads.
#pragma once

namespace app {

/// Runs every game module's install function (none yet: the main scene loads empty).
void InstallGameModules();

}  // namespace app
