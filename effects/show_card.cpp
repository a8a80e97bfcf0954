/*
 * The list is parsed once in Start, so cardJson must be set before then. After that Update turns
 * key presses into an index, and Draw looks up that list entry, asks GetCardSprite for its face
 * and hands it to the image. The index follows the deck size and not the list, so Draw checks it
 * before each access.
 */
#include "effects/show_card.h"

#include "core/json_parser.h"
#include "core/platform_services.h"
#include "core/resources/game_resources.h"
#include "engine/platform/keyboard.h"
#include "engine/platform/log.h"
#include "engine/scene/resources.h"
#include "engine/ui/graphics.h"

namespace game {

namespace {
constexpr int32_t kCardsPerSuit = 13;

// Position of the suit's ace among the faces; -1 for a suit without pictures. Compared exactly,
// as the tables do: the server sends lower case.
int32_t SuitOffset(const std::string& suit) {
    // Each suit fills a block of 13 faces, so the offsets are multiples of 13.
    if (suit == "spades") return 39;
    if (suit == "hearts") return 26;
    if (suit == "diamonds") return 13;
    if (suit == "clubs") return 0;
    return -1;
}
}  // namespace

void ShowCard::Awake() {
    // References that are already set are kept, so a caller can supply its own image or faces.
    if (!imgCard) imgCard = Bind<engine::Image>("imgCard");
    if (!gameResDataSo) gameResDataSo = engine::Resources::Load<std::shared_ptr<GameDataSO>>("GameData");
}

void ShowCard::Start() {
    counter = 0;
    cardList = JsonParser::ParseObject<CardList>(cardJson).value_or(CardList{});  // a failure is logged
}

void ShowCard::Update() {
    engine::Keyboard* keys = Platform().keyboard;
    if (!keys) return;
    // If both arrows are pressed in one frame, both steps apply: 0 goes to 51 and back to 0, and
    // that card is drawn.
    if (keys->WasPressed("Left")) counter = counter == 0 ? kFaceCount - 1 : counter - 1;
    if (keys->WasPressed("Right")) {
        counter = counter == kFaceCount - 1 ? 0 : counter + 1;
        Draw();
    }
}

void ShowCard::Draw() {
    if (counter >= static_cast<int32_t>(cardList.cardList.size())) {
        engine::log::Warning("ShowCard: no card " + std::to_string(counter) + " in a list of " +
                             std::to_string(cardList.cardList.size()));
        return;
    }
    engine::SpritePtr face = GetCardSprite(cardList.cardList[static_cast<std::size_t>(counter)]);
    if (!face) {
        engine::log::Warning("ShowCard: card " + std::to_string(counter) + " has no picture");
        return;
    }
    if (imgCard) imgCard->SetSprite(std::move(face));
}

engine::SpritePtr ShowCard::GetCardSprite(Card& card) {
    if (card.NumberRank == 14) card.NumberRank = 1;
    const int32_t offset = SuitOffset(card.SuitText);
    if (offset < 0 || card.NumberRank < 1 || card.NumberRank > kCardsPerSuit || !gameResDataSo) return nullptr;
    // The number counts from 1: the ace of hearts gives 1 + 26 = 27, which is index 26 below. The
    // rank check above keeps it from falling under 1.
    const int32_t number = card.NumberRank + offset;
    const std::vector<engine::SpritePtr>& faces = gameResDataSo->cardSprites;
    if (number > static_cast<int32_t>(faces.size())) return nullptr;
    return faces[static_cast<std::size_t>(number - 1)];
}

}  // namespace game
