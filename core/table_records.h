// The records of the tables' "notify" payloads. Every payload has the outer shape
// {"uid", "e", "args"} and differs in "args". All are read by the lenient reader
// (`JsonParser::ParseObject<T>`): explicit JSON keys matched without regard to case, unknown
// keys ignored, missing keys leave defaults. Where the server sends a number for a text member
// ("seat" of SeeCardDataArgs, "coins" of Gamer) the text holds the number's JSON text, and a
// numeric text for a number member ("seat" of BetResultArgs sent as "3") reads as the number.
//
//   auto look = JsonParser::ParseObject<RoomLook>(payload);
//   if (look) for (const Gamer& g : look->Args.Gamers) { ... }   // "gamers2" missing: empty
//
// "Not read" marks members no client logic uses; they are still part of the record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/card_records.h"
#include "core/record_fields.h"

namespace game {

struct ReActiveResult {
    bool IsWinner = false;
    int32_t Factor = 0;  ///< payout multiplier

    static constexpr auto JsonFields() {
        using R = ReActiveResult;
        return std::tuple{F("winner", &R::IsWinner), F("factor", &R::Factor)};
    }
};

/// One player in a room.
struct Gamer {
    std::string Uid;
    std::string Name;    ///< Unicode nickname
    std::string Avatar;  ///< avatar number as text
    bool IsInGame = false;
    std::string Coins;  ///< decimal text (a number on the wire reads as its text)
    bool IsBanker = false;
    std::string BetAmount;      ///< decimal text
    std::string BetAmountDone;  ///< decimal text
    std::vector<game::Card> Cards;
    game::CardsInfo CardsInfo;
    ReActiveResult Result;
    bool IsBet = false;
    bool IsCardSeen = false;
    bool IsThirdCardSeen = false;
    bool IsDraw = false;         ///< not read
    bool IsCatch = false;        ///< not read
    bool IsWaitingTein = false;  ///< not read

    static constexpr auto JsonFields() {
        using R = Gamer;
        return std::tuple{F("uid", &R::Uid),
                          F("name", &R::Name),
                          F("avatar", &R::Avatar),
                          F("is_ingame", &R::IsInGame),
                          F("coins", &R::Coins),
                          F("is_banker", &R::IsBanker),
                          F("bet_amount", &R::BetAmount),
                          F("bet_amount_done", &R::BetAmountDone),
                          F("cards", &R::Cards),
                          F("card_info", &R::CardsInfo),
                          F("result", &R::Result),
                          F("is_bet", &R::IsBet),
                          F("is_cardseen", &R::IsCardSeen),
                          F("is_thirdcardseen", &R::IsThirdCardSeen),
                          F("is_draw", &R::IsDraw),
                          F("is_catch", &R::IsCatch),
                          F("waiting_tein", &R::IsWaitingTein)};
    }
};

/// The room's rules. Only DealCountdown, DealThirdCardCountdown, BankerDealThirdCardCountdown
/// and Ante are read (by the tables).
struct Options {
    int64_t MaxSeats = 0;
    bool AutoReady = false;
    bool NoJoker = false;
    AnyJson NoColor;   ///< list of any values
    AnyJson NoNumber;  ///< list of any values
    int64_t BetCountdown = 0;
    int64_t PushCountdown = 0;
    int64_t DealCountdown = 0;
    int64_t PushThirdCardCountdown = 0;
    int64_t DealThirdCardCountdown = 0;
    int64_t BankerCatchCountdown = 0;
    int64_t BankerDealThirdCardCountdown = 0;
    int64_t ResultCountdown = 0;
    int64_t Ante = 0;  ///< stake of the room
    int64_t BetMin = 0;
    int64_t BetMax = 0;
    double RakePercent = 0;
    int64_t ReadyCountdown = 0;
    int64_t TurnCountdown = 0;
    int64_t RaiseMin = 0;
    bool RaiseMultiple = false;
    int64_t PotCap = 0;

    static constexpr auto JsonFields() {
        using R = Options;
        return std::tuple{F("max_seats", &R::MaxSeats),
                          F("auto_ready", &R::AutoReady),
                          F("no_joker", &R::NoJoker),
                          F("no_color", &R::NoColor),
                          F("no_number", &R::NoNumber),
                          F("bet_countdown", &R::BetCountdown),
                          F("push_countdown", &R::PushCountdown),
                          F("deal_countdown", &R::DealCountdown),
                          F("push_third_card_countdown", &R::PushThirdCardCountdown),
                          F("deal_third_card_countdown", &R::DealThirdCardCountdown),
                          F("banker_catch_countdown", &R::BankerCatchCountdown),
                          F("banker_deal_third_card_countdown", &R::BankerDealThirdCardCountdown),
                          F("result_countdown", &R::ResultCountdown),
                          F("ante", &R::Ante),
                          F("bet_min", &R::BetMin),
                          F("bet_max", &R::BetMax),
                          F("rake_percent", &R::RakePercent),
                          F("ready_countdown", &R::ReadyCountdown),
                          F("turn_countdown", &R::TurnCountdown),
                          F("raise_min", &R::RaiseMin),
                          F("raise_multiple", &R::RaiseMultiple),
                          F("pot_cap", &R::PotCap)};
    }
};

/// Same members and keys as Options; not read.
using GameStartOptions = Options;

/// The room at round start.
struct Room {
    int64_t Id = 0;  ///< shown as the room id
    std::string MatchId;
    std::string Type;
    std::string Name;       ///< not read
    int64_t Casino = 0;     ///< not read
    game::Options Options;  ///< not read from here
    int64_t SeatsCount = 0;
    int64_t SeatsTaken = 0;
    int64_t GamersCount = 0;
    std::vector<Gamer> Gamers;       ///< "gamers2", in seat order as sent; empty when missing
    std::vector<std::string> Seats;  ///< user id per seat
    game::Card Card;                 ///< not read
    game::Card Chips;                ///< not read
    std::string Banker;              ///< the banker's user id
    int64_t Pot = 0;
    AnyJson PotChips;  ///< list of any values; not read
    int64_t LastRaise = 0;
    int32_t TeinCount = 0;

    static constexpr auto JsonFields() {
        using R = Room;
        return std::tuple{F("id", &R::Id),
                          F("match_id", &R::MatchId),
                          F("type", &R::Type),
                          F("name", &R::Name),
                          F("casino", &R::Casino),
                          F("options", &R::Options),
                          F("seats_count", &R::SeatsCount),
                          F("seats_taken", &R::SeatsTaken),
                          F("gamers_count", &R::GamersCount),
                          F("gamers2", &R::Gamers),
                          F("seats", &R::Seats),
                          F("cards", &R::Card),
                          F("chips", &R::Chips),
                          F("banker", &R::Banker),
                          F("pot", &R::Pot),
                          F("pot_chips", &R::PotChips),
                          F("last_raise", &R::LastRaise),
                          F("tein_count", &R::TeinCount)};
    }
};

/// The room as seen on "look": Room's members from "id" to "pot", "tein_count" and the phase.
struct RoomLookArgs {
    int64_t Id = 0;
    std::string MatchId;
    std::string Type;
    std::string Name;
    int64_t Casino = 0;
    game::Options Options;
    int64_t SeatsCount = 0;
    int64_t SeatsTaken = 0;
    int64_t GamersCount = 0;
    std::vector<Gamer> Gamers;
    std::vector<std::string> Seats;
    game::Card Card;
    game::Card Chips;
    std::string Banker;
    int64_t Pot = 0;
    int32_t TeinCount = 0;
    std::string CurrentGameState;  ///< "state"; empty when missing

    static constexpr auto JsonFields() {
        using R = RoomLookArgs;
        return std::tuple{F("id", &R::Id),
                          F("match_id", &R::MatchId),
                          F("type", &R::Type),
                          F("name", &R::Name),
                          F("casino", &R::Casino),
                          F("options", &R::Options),
                          F("seats_count", &R::SeatsCount),
                          F("seats_taken", &R::SeatsTaken),
                          F("gamers_count", &R::GamersCount),
                          F("gamers2", &R::Gamers),
                          F("seats", &R::Seats),
                          F("cards", &R::Card),
                          F("chips", &R::Chips),
                          F("banker", &R::Banker),
                          F("pot", &R::Pot),
                          F("tein_count", &R::TeinCount),
                          F("state", &R::CurrentGameState)};
    }
};

struct RoomStateArgs {
    std::string State;      ///< the room's phase ("ready", "bet", "deal", ...)
    std::string Room_type;  ///< read on "takeseat"
    int64_t Second = 0;     ///< seconds the phase lasts
    game::Room Room;        ///< not read
    Gamer Who;              ///< not read
    int64_t Seat = 0;       ///< the seat taken (on "takeseat")

    static constexpr auto JsonFields() {
        using R = RoomStateArgs;
        return std::tuple{F("state", &R::State), F("room_type", &R::Room_type), F("sec", &R::Second),
                          F("room", &R::Room),   F("gamer", &R::Who),           F("seat", &R::Seat)};
    }
};

struct BetResultArgs {
    int32_t Seat = 0;
    std::string Uid;            ///< the bettor
    int64_t BetAmount = 0;      ///< this bet
    int64_t BetAmountDone = 0;  ///< the bettor's total so far

    static constexpr auto JsonFields() {
        using R = BetResultArgs;
        return std::tuple{F("seat", &R::Seat), F("uid", &R::Uid), F("bet", &R::BetAmount),
                          F("bet_done", &R::BetAmountDone)};
    }
};

struct PlayerResultArgs {
    std::string Uid;
    int64_t Seat = 0;
    std::string Status;       ///< "winner" marks a winner, anything else a loser
    int64_t BetAmount = 0;    ///< the seat's stake
    int64_t TotalAmount = 0;  ///< settled amount; the sequences apply it limited to a 32-bit figure

    static constexpr auto JsonFields() {
        using R = PlayerResultArgs;
        return std::tuple{F("uid", &R::Uid), F("seat", &R::Seat), F("status", &R::Status),
                          F("bet_amount", &R::BetAmount), F("total_amount", &R::TotalAmount)};
    }
};

struct RoundResultData {
    std::vector<PlayerResultArgs> Result;
    std::vector<PlayerResultArgs> WinnerResult;

    static constexpr auto JsonFields() {
        using R = RoundResultData;
        return std::tuple{F("result", &R::Result), F("winner_result", &R::WinnerResult)};
    }
};

struct BankerCatchArgs {
    int32_t Seat = 0;
    std::string Uid;  ///< the caught player
    bool IsBankerWin = false;
    int32_t Amount = 0;  ///< not read

    static constexpr auto JsonFields() {
        using R = BankerCatchArgs;
        return std::tuple{F("seat", &R::Seat), F("uid", &R::Uid), F("is_banker_winner", &R::IsBankerWin),
                          F("amount", &R::Amount)};
    }
};

struct EnterResultArgs {
    Gamer EnterPlayer;  ///< the player who sat down
    int64_t Seat = 0;

    static constexpr auto JsonFields() {
        using R = EnterResultArgs;
        return std::tuple{F("gamer", &R::EnterPlayer), F("seat", &R::Seat)};
    }
};

struct SeeCardDataArgs {
    std::string Seat;  ///< text on the wire; a number is read as its decimal text
    std::string Uid;
    std::vector<game::Card> Cards;
    game::CardsInfo CardsInfo;

    static constexpr auto JsonFields() {
        using R = SeeCardDataArgs;
        return std::tuple{F("seat", &R::Seat), F("uid", &R::Uid), F("cards", &R::Cards), F("card_info", &R::CardsInfo)};
    }
};

struct GameStartArgs {
    game::Room Room;
    std::vector<int64_t> Seats;        ///< not read
    std::vector<std::string> History;  ///< the Tiger and Dragon result trail

    static constexpr auto JsonFields() {
        using R = GameStartArgs;
        return std::tuple{F("room", &R::Room), F("seats", &R::Seats), F("history", &R::History)};
    }
};

/// The "args" of the pushes about one player: "gamer_auto", "room_leave", "preleave",
/// "preleave_cancel".
struct PlayerArgs {
    std::string Uid;

    static constexpr auto JsonFields() {
        using R = PlayerArgs;
        return std::tuple{F("uid", &R::Uid)};
    }
};

/// "send_all_emoji": who sends which emoji.
struct EmojiArgs {
    std::string Uid;
    std::string Emoji;  ///< the picture's name; none shows nothing

    static constexpr auto JsonFields() {
        using R = EmojiArgs;
        return std::tuple{F("uid", &R::Uid), F("emoji", &R::Emoji)};
    }
};

/// "tein": the tein's number in the round (1, 2, later ones).
struct TeinArgs {
    int32_t Counter = 0;

    static constexpr auto JsonFields() {
        using R = TeinArgs;
        return std::tuple{F("counter", &R::Counter)};
    }
};

/// "gameover": how many gamers stay in the room.
struct GameOverArgs {
    int32_t GamersCount = 0;

    static constexpr auto JsonFields() {
        using R = GameOverArgs;
        return std::tuple{F("gamers_count", &R::GamersCount)};
    }
};

/// "push_banker_third_card": the banker's whole hand, the third card last, and its value.
struct BankerThirdCardArgs {
    std::vector<game::Card> Cards;
    game::CardsInfo CardsInfo;

    static constexpr auto JsonFields() {
        using R = BankerThirdCardArgs;
        return std::tuple{F("cards", &R::Cards), F("card_info", &R::CardsInfo)};
    }
};

// ---- Tiger and Dragon ------------------------------------------------------------------------

struct TGCard {
    int32_t Id = 0;  ///< 1..52, selects the card picture
    std::string NumberSymbol;
    int32_t NumberValue = 0;
    int32_t SuitRank = 0;
    std::string SuitText;

    static constexpr auto JsonFields() {
        using R = TGCard;
        return std::tuple{F("id", &R::Id), F("number_symbol", &R::NumberSymbol), F("number_value", &R::NumberValue),
                          F("suit_rank", &R::SuitRank), F("suit_text", &R::SuitText)};
    }
};

struct TGResultListItem {
    std::string Uid;
    bool IsWin = false;
    int32_t TotalWin = 0;
    int32_t Seat = 0;

    static constexpr auto JsonFields() {
        using R = TGResultListItem;
        return std::tuple{F("uid", &R::Uid), F("is_win", &R::IsWin), F("total_win", &R::TotalWin), F("seat", &R::Seat)};
    }
};

struct TGArgs {
    TGCard Tiger;
    TGCard Dragon;
    int32_t TigerWin = 0;  ///< 1 when that side won
    int32_t DragonWin = 0;
    int32_t Draw = 0;
    int32_t SameSuit = 0;
    std::vector<TGResultListItem> ResultList;

    static constexpr auto JsonFields() {
        using R = TGArgs;
        return std::tuple{F("tiger", &R::Tiger),           F("dragon", &R::Dragon), F("tiger_win", &R::TigerWin),
                          F("dragon_win", &R::DragonWin),  F("draw", &R::Draw),     F("same_suit", &R::SameSuit),
                          F("result_list", &R::ResultList)};
    }
};

struct TGBetResultArgs {
    int32_t Seat = 0;
    std::string Uid;
    int64_t BetAmount = 0;
    std::string BetType;  ///< "tiger", "dragon", "draw", "samesuit"

    static constexpr auto JsonFields() {
        using R = TGBetResultArgs;
        return std::tuple{F("seat", &R::Seat), F("uid", &R::Uid), F("bet", &R::BetAmount), F("type", &R::BetType)};
    }
};

// ---- Outer envelopes {"uid", "e", "args"} ------------------------------------------------------

/// Declares an envelope record: "uid" -> Uid, "e" -> E, then `key` -> `member` of `ArgsType`.
#define GAME_NOTIFY_ENVELOPE(Name, ArgsType, member, key)                            \
    struct Name {                                                                    \
        std::string Uid;                                                             \
        std::string E;                                                               \
        ArgsType member;                                                             \
        static constexpr auto JsonFields() {                                         \
            using R = Name;                                                          \
            return std::tuple{F("uid", &R::Uid), F("e", &R::E), F(key, &R::member)}; \
        }                                                                            \
    }

GAME_NOTIFY_ENVELOPE(CommonResult, RoomStateArgs, Args, "args");        ///< "state_countdown", "takeseat"
GAME_NOTIFY_ENVELOPE(BetResult, BetResultArgs, Args, "args");           ///< "bet" (Shan, BuGyi)
GAME_NOTIFY_ENVELOPE(RoundResult, RoundResultData, Args, "args");       ///< "result" (Shan, BuGyi)
GAME_NOTIFY_ENVELOPE(BankerCatchResult, BankerCatchArgs, Arg, "args");  ///< "banker_catch"
GAME_NOTIFY_ENVELOPE(EnterResult, EnterResultArgs, Args, "args");       ///< "enter", "relogin" at a table
GAME_NOTIFY_ENVELOPE(SeeCardData, SeeCardDataArgs, Args, "args");       ///< "seecard", "seethirdcard"
GAME_NOTIFY_ENVELOPE(TGResultArgs, TGArgs, Args, "args");               ///< "result" (Tiger and Dragon)
GAME_NOTIFY_ENVELOPE(TGBetResult, TGBetResultArgs, Args, "args");       ///< "bet", "tigerdragonbet" (T&D)
GAME_NOTIFY_ENVELOPE(GameStart, GameStartArgs, Args, "args");           ///< "gamestart"
GAME_NOTIFY_ENVELOPE(RoomLook, RoomLookArgs, Args, "args");             ///< "look", "relogin" in the lobby
GAME_NOTIFY_ENVELOPE(PlayerPush, PlayerArgs, Args, "args");             ///< "gamer_auto", "room_leave", "preleave"...
GAME_NOTIFY_ENVELOPE(EmojiPush, EmojiArgs, Args, "args");               ///< "send_all_emoji"
GAME_NOTIFY_ENVELOPE(TeinPush, TeinArgs, Args, "args");                 ///< "tein"
GAME_NOTIFY_ENVELOPE(GameOverPush, GameOverArgs, Args, "args");         ///< "gameover"
GAME_NOTIFY_ENVELOPE(BankerThirdCardPush, BankerThirdCardArgs, Args, "args");  ///< "push_banker_third_card"

#undef GAME_NOTIFY_ENVELOPE

// ---- Client-built ------------------------------------------------------------------------------

/// Not on the wire: what a table starts or rebuilds a round from (a GameStart or a RoomLook).
/// Constructed from (gamers, banker id, seats); the table fills the rest.
struct GameStartInternal {
    std::vector<Gamer> Gamers;
    std::string BankerId;
    std::string MatchId;
    std::string RoomId;  ///< the room's "id" in decimal
    std::vector<std::string> Seats;
    game::Room Room;                  ///< from "gamestart"
    game::RoomLookArgs RoomLookArgs;  ///< from "look"
    int32_t TeinCount = 0;

    GameStartInternal() = default;
    GameStartInternal(std::vector<Gamer> gamers, std::string bankerId, std::vector<std::string> seats)
        : Gamers(std::move(gamers)), BankerId(std::move(bankerId)), Seats(std::move(seats)) {}

    /// The round a room record ("gamestart"'s Room or a "look" answer) describes.
    template <class R>
    static GameStartInternal Of(const R& room) {
        GameStartInternal start(room.Gamers, room.Banker, room.Seats);
        start.RoomId = std::to_string(room.Id);
        start.MatchId = room.MatchId;
        start.TeinCount = room.TeinCount;
        return start;
    }
    /// The same for a "look" answer, which it keeps.
    static GameStartInternal FromLook(const game::RoomLookArgs& room) {
        GameStartInternal start = Of(room);
        start.RoomLookArgs = room;
        return start;
    }
};

}  // namespace game
