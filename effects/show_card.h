// ShowCard: a developer card viewer. It steps through a list of cards with the arrow keys and
// draws the current one, so the mapping from card records to the 52 face pictures can be checked
// by eye against the server's cards.
//
//   auto* viewer = node->AddComponent<ShowCard>();   // or "ShowCard" in a layout, with a child
//   viewer->cardJson = deckText;                     // "imgCard" image to draw into
//   // right arrow: next card, drawn; left arrow: previous index, not drawn (as the tool always did)
//
// `cardJson` holds a CardList as JSON ({"cardList": [{"suit_text": "hearts", "number_rank": 1},
// ...]}); it is read when the viewer starts. The faces come from the shared art ("GameData")
// unless `gameResDataSo` was set. The index wraps between 0 and 51 whatever the list's length; a
// list shorter than the index, or a card without a picture, leaves the image as it was and logs a
// warning instead of reading past the list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/card_records.h"
#include "core/record_fields.h"
#include "engine/render/draw_list.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Image;
}

namespace game {

struct GameDataSO;

/// A list of cards; its JSON form is an object with the key "cardList".
struct CardList {
    std::vector<Card> cardList;

    static constexpr auto JsonFields() { return std::tuple{F("cardList", &CardList::cardList)}; }
};

class ShowCard : public engine::Behaviour {
  public:
    static constexpr int32_t kFaceCount = 52;

    std::string cardJson;                       ///< the card text asset: a CardList as JSON
    engine::Image* imgCard = nullptr;           ///< bound to the child "imgCard" when unset
    std::shared_ptr<GameDataSO> gameResDataSo;  ///< the 52 faces; "GameData" when unset
    int32_t counter = 0;                        ///< index of the card shown, 0 to 51
    CardList cardList;                          ///< `cardJson` parsed

    void Awake() override;
    void Start() override;
    void Update() override;

    /// The face of `card` among the 52 (clubs, diamonds, hearts, spades; ace to king). A rank of
    /// 14 is first rewritten to 1 in the card itself. None for another suit, a rank outside 1..13
    /// or a short face list.
    engine::SpritePtr GetCardSprite(Card& card);

  private:
    void Draw();
};

}  // namespace game
