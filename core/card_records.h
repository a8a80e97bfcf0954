// The card records of the Shan and BuGyi tables: one card, the server's evaluation of a hand,
// one seat's cards in a deal, and the deal push itself. The server deals and scores; these only
// carry what it sent. They live in core (not tables/shan) because the room records here embed
// `Card` and `CardsInfo`, and core may not reach up into a table folder.
//
//   auto data = JsonParser::ParseObject<CardData>(payload);   // a "deal_cards" notify
//   for (Info& seat : data->Args.Info) { ... seat.Cards[0] ... }
//
// Every member has an explicit JSON key matched without regard to case; unknown keys are
// ignored and missing ones leave the default (0, false, empty).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/record_fields.h"

namespace game {

/// One playing card.
struct Card {
    int64_t Id = 0;            ///< server's card id; not read by the Shan or BuGyi tables
    std::string NumberText;    ///< rank as a word; not read
    std::string NumberSymbol;  ///< rank as a symbol; not read
    std::string SuitSymbol;    ///< not read
    std::string SuitText;      ///< "spades", "hearts", "diamonds" or "clubs": selects the picture
    std::string SuitColor;     ///< not read
    int32_t NumberValue = 0;   ///< point value (logged on a third card, summed by BuGyi)
    int32_t NumberRank = 0;    ///< 1 (ace) .. 13 (king); 14 also means ace: selects the picture
    int64_t SuitRank = 0;      ///< not read
    int64_t Rank = 0;          ///< not read

    static constexpr auto JsonFields() {
        using R = Card;
        return std::tuple{F("id", &R::Id),
                          F("number_text", &R::NumberText),
                          F("number_symbol", &R::NumberSymbol),
                          F("suit_symbol", &R::SuitSymbol),
                          F("suit_text", &R::SuitText),
                          F("suit_color", &R::SuitColor),
                          F("number_value", &R::NumberValue),
                          F("number_rank", &R::NumberRank),
                          F("suit_rank", &R::SuitRank),
                          F("rank", &R::Rank)};
    }
};

/// The server's evaluation of one player's hand, sent with every deal and reveal.
struct CardsInfo {
    int64_t Count = 0;                      ///< cards in the hand (2 or 3 at Shan)
    int64_t TotalNumberValue = 0;           ///< the hand's points as the server computed them
    int32_t Factor = 0;                     ///< payout multiplier; above 1 is a multiplier hand
    bool IsAuto = false;                    ///< an "auto" hand: never offered a draw
    bool IsBuu = false;                     ///< BuGyi: a grouping was found
    int64_t BugyiRank = 0;                  ///< BuGyi: 0..13, the rank badge
    bool ShouldDraw = false;                ///< server hint; not read
    game::Card MaximumRank;                 ///< server's highest card; not read
    std::vector<game::Card> SelectedCards;  ///< BuGyi: the three grouped cards
    std::vector<game::Card> CompareCards;   ///< BuGyi: the two compared cards

    static constexpr auto JsonFields() {
        using R = CardsInfo;
        return std::tuple{F("count", &R::Count),
                          F("total_number_value", &R::TotalNumberValue),
                          F("factor", &R::Factor),
                          F("is_auto", &R::IsAuto),
                          F("is_buu", &R::IsBuu),
                          F("bugyi_rank", &R::BugyiRank),
                          F("should_draw", &R::ShouldDraw),
                          F("maximum_rank", &R::MaximumRank),
                          F("selected_cards", &R::SelectedCards),
                          F("compare_cards", &R::CompareCards)};
    }
};

/// One seat's cards in a deal message.
struct Info {
    int64_t Seat = 0;               ///< server seat number
    std::string Uid;                ///< the seat's player; the table finds the seat by it
    std::vector<game::Card> Cards;  ///< deal order, index 0 first
    game::CardsInfo CardsInfo;      ///< the server's evaluation of `Cards`

    static constexpr auto JsonFields() {
        using R = Info;
        return std::tuple{F("seat", &R::Seat), F("uid", &R::Uid), F("cards", &R::Cards), F("card_info", &R::CardsInfo)};
    }
};

/// The "args" of a deal message.
struct CardArgs {
    std::vector<game::Info> Info;   ///< "deal_cards": the first two cards of every player
    std::vector<game::Info> Deals;  ///< "deal_third_card": every drawer, all three cards, the new one at 2

    static constexpr auto JsonFields() {
        using R = CardArgs;
        return std::tuple{F("info", &R::Info), F("deals", &R::Deals)};
    }
};

/// A whole "deal_cards" / "deal_third_card" notify.
struct CardData {
    std::string Uid;
    std::string E;
    game::CardArgs Args;

    static constexpr auto JsonFields() {
        using R = CardData;
        return std::tuple{F("uid", &R::Uid), F("e", &R::E), F("args", &R::Args)};
    }
};

}  // namespace game
