// The slot machine's pictures, drawn by code at start-up like the rest of the game's art:
// "Slot/sym_<id>" for each symbol of the data file (by its name: seven, bar, bell, melon, plum,
// orange, lemon, cherry, wild, star; another name gets a lettered tile), "Slot/winFrame",
// "Slot/line_<i>" (pay line i drawn over the reel window), "Slot/wheel", "Slot/wheelPointer",
// "Slot/bg", "Slot/cabinet", "Slot/reel".
//
//   RegisterSlotArt(data);       // idempotent per symbol set
#pragma once

#include "engine/render/draw_list.h"
#include "slot/slot_model.h"

namespace game::slot {

inline constexpr float kTileSize = 150;  ///< symbol tile height (and picture size) in design units
inline constexpr float kTileGap = 6;
inline constexpr float kReelWidth = 170;
inline constexpr float kReelPitch = 180;  ///< reel centre to reel centre

/// Draws and registers every slot picture for `data`.
void RegisterSlotArt(const SlotData& data);
/// One symbol's picture (tools and tests).
engine::SpritePtr SymbolArt(const std::string& name, int id);

}  // namespace game::slot
