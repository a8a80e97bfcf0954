// The Tiger and Dragon table's own pictures, drawn by code on their first use like the rest of the
// game's art: the landscape felt, the four betting-area plates and their highlight, the win
// banners, the entrance pieces, the trail marks and the chip-button ring. Cards, chips, avatars,
// stamps and emojis are the shared art of GameResources.
//
//   for (const auto& [path, sprite] : tiger_dragon::DrawTableArt()) engine::Resources::Register(path, sprite);
//   // "TigerDragon/felt", "TigerDragon/areaTiger", ..., then used by ui_tiger_and_dragon.json
#pragma once

#include <map>
#include <string>

#include "engine/render/draw_list.h"

namespace game::tiger_dragon {

/// Every picture by its resource path ("TigerDragon/<name>").
std::map<std::string, engine::SpritePtr> DrawTableArt();

/// The same pictures registered with the engine's resources (once per process), each drawn on its
/// first use or read from the art cache.
void RegisterTableArt();

}  // namespace game::tiger_dragon
