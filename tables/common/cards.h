// GameUtil: the card helpers shared by the Shan and BuGyi tables. Stateless.
//
//   engine::SpritePtr face = GameUtil::GetCardSprite(&card, faces);   // none: draw nothing
//   if (GameUtil::IsCanDraw(&hand.CardsInfo)) ShowDrawCheck(true);
//
// The 52 face pictures are in this order: clubs, diamonds, hearts, spades, each ace, 2 .. 10,
// jack, queen, king (positions 0-12, 13-25, 26-38, 39-51). The card records themselves are in
// core/card_records.h (the room records embed them).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/card_records.h"
#include "engine/render/draw_list.h"
#include "net/json/json_value.h"

namespace game {

class GameUtil {
  public:
    GameUtil() = delete;

    static constexpr int kCardPictureCount = 52;

    /// Position of `card` among the 52 faces. A rank of 14 is first rewritten to 1 in the card
    /// itself (a later lookup sees the ace as 1). None for a suit other than the four lower-case
    /// names or a rank outside 1..13: there is no picture and the caller shows nothing.
    static std::optional<int> CardSpriteIndex(Card& card);

    /// The face picture of `card` from `cardSprites` (the 52 faces in the order above). A missing
    /// card logs "No card data to get a sprite."; an unknown card or a short list yields none.
    static engine::SpritePtr GetCardSprite(Card* card, const std::vector<engine::SpritePtr>& cardSprites);
    /// The same, with the faces of the resource set at the path "GameData", looked up on every
    /// call (the table controllers pass GameResources' list to the overload above instead).
    static engine::SpritePtr GetCardSprite(Card* card);

    /// The Shan draw-offer rule for the local player's hand. False for a missing hand, three
    /// cards or an auto hand; for the banker true when the factor is 2 and the total at least 3;
    /// otherwise true when the total is above 3, or exactly 3 with a factor of 2.
    static bool IsCanDraw(const CardsInfo* info, bool localIsBanker);
    /// The same, with the local player's banker flag taken from GameData::IsBanker.
    static bool IsCanDraw(const CardsInfo* info);
    /// The BuGyi table never offers a draw.
    static bool IsCanDrawBuGyi(const CardsInfo* info) { return false; }

    /// The text parsed as a JSON object (the missing value, logged, when it is not one).
    static net::json::JsonValue CreateJObject(std::string_view text);
};

}  // namespace game
