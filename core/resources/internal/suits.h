// Shared pieces of the card art, for this folder only: the four suit shapes as distance
// functions and their colours.
#pragma once

#include "engine/paint/canvas.h"

namespace game::art::internal {

inline constexpr engine::Color kRedSuit{200, 30, 40, 255};
inline constexpr engine::Color kBlackSuit{28, 28, 34, 255};
inline constexpr engine::Color kGold{232, 190, 80, 255};

/// Suit 0..3 (clubs, diamonds, hearts, spades) is red for diamonds and hearts.
inline bool IsRed(int suit) {
    return suit == 1 || suit == 2;
}
inline engine::Color SuitColor(int suit) {
    return IsRed(suit) ? kRedSuit : kBlackSuit;
}

/// Signed distance (pixels) to the suit shape of height `size` centred on `centre`.
float SuitDistance(int suit, engine::Vec2 p, engine::Vec2 centre, float size);
/// Fills one suit shape.
void FillSuit(engine::paint::Canvas& canvas, int suit, engine::Vec2 centre, float size,
              const engine::paint::Brush& brush);

}  // namespace game::art::internal
