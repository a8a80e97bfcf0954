// The BuGyi table's own pictures, drawn by code on their first use (the repository holds no binary
// art): the fourteen verdict badges of the card-selection panel, its cover, the info
// panel and the ten table looks. The seat's rank badges ("Badges/imgRank<n>") and the x8 badge ("Badges/imgx8")
// are part of the shared art in core/resources.
//
//   bugyi::RegisterBuGyiArt();   // once; the layouts then find the paths below
//   engine::SpritePtr look = bugyi::art::TableLook(3);
//
// Registered paths: "BuGyi/Verdict/<name>" (bugyi::kVerdictBadges), "BuGyi/infoPanel",
// "BuGyi/cardCover", "BuGyi/Tables/<n>" (n = 0..9).
#pragma once

#include <string_view>

#include "engine/render/draw_list.h"

namespace game::bugyi {

namespace art {
inline constexpr int kVerdictWidth = 360, kVerdictHeight = 120;
inline constexpr int kInfoWidth = 600, kInfoHeight = 820;
inline constexpr int kCoverWidth = 660, kCoverHeight = 200;  ///< wide enough to hide all five cards
/// A look is drawn at half the size it is shown at (620 x 1000 design units), as the felts are.
inline constexpr int kLookWidth = 310, kLookHeight = 500;

/// The verdict badge for BugyiRank 0..13; null otherwise.
engine::SpritePtr VerdictBadge(int rank);
/// The info panel: the hands from the weakest to the strongest, with their badges.
engine::SpritePtr InfoPanel();
/// The selection panel's cover: one wide card back laid over the five cards.
engine::SpritePtr Cover();
/// Table look 0..9: the table top in its own cloth and rim; null otherwise.
engine::SpritePtr TableLook(int index);
}  // namespace art

/// Registers every picture above with engine::Resources, each drawn on its first use or read from
/// the art cache (idempotent).
void RegisterBuGyiArt();

}  // namespace game::bugyi
