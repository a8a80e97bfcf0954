// The shell's own pictures, registered by path for the layouts when the shell is installed and
// drawn by code on their first use (engine/paint/art_cache.h): "Shell/bg" (the screens'
// backdrop), "Shell/panel" (the login window), "Shell/panelTall" (the registration window),
// "Shell/popup" (the message window), "Shell/field" (an input field), "Shell/fieldSmall",
// "Shell/btnGold", "Shell/btnBlue", "Shell/btnRed", "Shell/btnSmall", "Shell/spinner" (a ring with
// a bright head), "Shell/logo" (the card emblem) and "Shell/avatarFrame".
//
//   game::RegisterShellArt();   // idempotent
#pragma once

namespace game {

void RegisterShellArt();

}  // namespace game
