/*
 * Turns a card into its face picture and decides whether a hand may be offered a draw. A lookup
 * goes from the suit's offset to an index and then into a list of faces, either given by the
 * caller or taken from the "GameData" resource; a failure on the way gives an empty result instead
 * of an exception. The lookup can change the card it is given, so the card must be writable.
 */
#include "tables/common/cards.h"

#include "core/game_data.h"
#include "core/json_parser.h"
#include "core/resources/game_resources.h"
#include "engine/platform/log.h"
#include "engine/scene/resources.h"

namespace game {

namespace {
constexpr int kCardsPerSuit = 13;

std::optional<int> SuitOffset(std::string_view suit) {
    // Compared exactly: the server sends lower case, and "Hearts" has no picture.
    if (suit == "clubs") return 0;
    if (suit == "diamonds") return 13;
    if (suit == "hearts") return 26;
    if (suit == "spades") return 39;
    return std::nullopt;
}
}  // namespace

std::optional<int> GameUtil::CardSpriteIndex(Card& card) {
    // Must come before the range check, which would refuse 14. Hearts 14 becomes 1, giving 26 + 1
    // - 1 = 26.
    if (card.NumberRank == 14) card.NumberRank = 1;
    std::optional<int> offset = SuitOffset(card.SuitText);
    if (!offset || card.NumberRank < 1 || card.NumberRank > kCardsPerSuit) return std::nullopt;
    return *offset + card.NumberRank - 1;
}

engine::SpritePtr GameUtil::GetCardSprite(Card* card, const std::vector<engine::SpritePtr>& cardSprites) {
    if (card == nullptr) {
        engine::log::Error("No card data to get a sprite.");
        return nullptr;
    }
    std::optional<int> index = CardSpriteIndex(*card);
    // The list may hold fewer faces than the deck, so the index is checked against its real size.
    if (!index || *index >= static_cast<int>(cardSprites.size())) return nullptr;
    return cardSprites[*index];
}

engine::SpritePtr GameUtil::GetCardSprite(Card* card) {
    auto data = engine::Resources::Load<std::shared_ptr<GameDataSO>>("GameData");
    if (!data) {
        // A null card is reported as such even when the resource is absent too.
        if (card == nullptr) return GetCardSprite(card, {});
        engine::log::Error("No \"GameData\" resource: register GameResources before drawing cards.");
        return nullptr;
    }
    return GetCardSprite(card, data->cardSprites);
}

bool GameUtil::IsCanDraw(const CardsInfo* info, bool localIsBanker) {
    if (info == nullptr || info->Count == 3 || info->IsAuto) return false;
    // The banker needs a factor of exactly 2: a total of 7 with factor 3 gets no offer here,
    // though a player would.
    if (localIsBanker) return info->Factor == 2 && info->TotalNumberValue >= 3;
    return info->TotalNumberValue > 3 || (info->TotalNumberValue == 3 && info->Factor == 2);
}

bool GameUtil::IsCanDraw(const CardsInfo* info) {
    return IsCanDraw(info, GameData::IsBanker);
}

net::json::JsonValue GameUtil::CreateJObject(std::string_view text) {
    auto value = JsonParser::ParseJObject(text);
    return value ? std::move(*value) : net::json::JsonValue();
}

}  // namespace game
