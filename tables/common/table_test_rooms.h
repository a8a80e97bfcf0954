// Payloads for the banker tables' tests: rooms, cards and pushes written in the service's shapes.
#pragma once

#include <string>
#include <vector>

namespace game::testing {

// Builds payloads by joining strings, from a single card up to a complete push. A TestGamer is
// written out by GamerJson, RoomJson joins gamers and seats into a room, and GameStartPush and
// LookPush wrap that room through Notify. Nothing is escaped, so plain texts must not contain
// quotes or backslashes, and members such as cards and cardInfo must already be valid JSON.
struct TestGamer {
    std::string uid;
    bool banker = false;
    bool inGame = true;
    int coins = 10000;
    int bet = 0;
    std::string cards = "[]";     ///< JSON list of cards
    std::string cardInfo = "{}";  ///< JSON CardsInfo
    std::string extra;            ///< more members, each starting with ','
};

inline std::string CardJson(const char* suit, int rank, int value) {
    return std::string("{\"suit_text\":\"") + suit + "\",\"number_rank\":" + std::to_string(rank) +
           ",\"number_value\":" + std::to_string(value) + "}";
}

inline std::string InfoJson(int count, int total, int factor, bool isAuto) {
    return "{\"count\":" + std::to_string(count) + ",\"total_number_value\":" + std::to_string(total) +
           ",\"factor\":" + std::to_string(factor) + ",\"is_auto\":" + (isAuto ? "true" : "false") + "}";
}

// The uid doubles as the name, and coins and bet are written as quoted strings. A bet of 100 gives
// "bet_amount":"100" and "is_bet":true; a bet of 0 gives false.
inline std::string GamerJson(const TestGamer& g) {
    return "{\"uid\":\"" + g.uid + "\",\"name\":\"" + g.uid +
           "\",\"avatar\":\"1\",\"is_ingame\":" + (g.inGame ? "true" : "false") + ",\"coins\":\"" +
           std::to_string(g.coins) + "\",\"is_banker\":" + (g.banker ? "true" : "false") + ",\"bet_amount\":\"" +
           std::to_string(g.bet) + "\",\"bet_amount_done\":\"0\",\"is_bet\":" + (g.bet > 0 ? "true" : "false") +
           ",\"cards\":" + g.cards + ",\"card_info\":" + g.cardInfo + g.extra + "}";
}

/// A room's members: `seats` is the user id per seat ("" for a free one).
inline std::string RoomJson(const std::vector<TestGamer>& gamers, const std::vector<std::string>& seats,
                            const std::string& banker, int pot, const std::string& extra = "") {
    std::string list, seatList;
    for (const auto& g : gamers) list += (list.empty() ? "" : ",") + GamerJson(g);
    // The opening quote travels with the separator, so {"player", ""} becomes "player","" and a
    // free seat keeps its position.
    for (const auto& s : seats) seatList += (seatList.empty() ? "\"" : ",\"") + s + "\"";
    // The count comes from the gamers list, not from the taken seats, so the caller has to keep
    // both in step. Any extra members go in before the closing brace and must start with a comma.
    return "{\"id\":7,\"match_id\":\"m-1\",\"type\":\"shan\",\"options\":{\"deal_countdown\":8,"
           "\"deal_third_card_countdown\":5,\"banker_deal_third_card_countdown\":4,\"ante\":1000,\"bet_min\":100},"
           "\"gamers_count\":" +
           std::to_string(gamers.size()) + ",\"gamers2\":[" + list + "],\"seats\":[" + seatList + "],\"banker\":\"" +
           banker + "\",\"pot\":" + std::to_string(pot) + extra + "}";
}

// The args go in unquoted and must be a complete JSON value.
inline std::string Notify(const std::string& e, const std::string& args) {
    return "{\"uid\":\"player\",\"e\":\"" + e + "\",\"args\":" + args + "}";
}
inline std::string GameStartPush(const std::string& room) {
    return Notify("gamestart", "{\"room\":" + room + "}");
}
/// A "look" answer: the room with its "state".
inline std::string LookPush(const std::string& room, const std::string& state) {
    // Drops the room's last character to reopen the object, so the room must end exactly with its
    // brace: {"id":7} with state "bet" becomes {"id":7,"state":"bet"}.
    return Notify("look", room.substr(0, room.size() - 1) + ",\"state\":\"" + state + "\"}");
}
inline std::string Countdown(const std::string& state, int sec) {
    return Notify("state_countdown", "{\"state\":\"" + state + "\",\"sec\":" + std::to_string(sec) + "}");
}

}  // namespace game::testing
