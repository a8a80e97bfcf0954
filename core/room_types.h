// The room types the service runs, by game and tier, and the tests that tell a seating's room
// type apart. Both sides use them: the lobby sends them with "entergame", the tables declare
// which of them they serve.
#pragma once

#include <array>
#include <string_view>

namespace game {

inline constexpr int kTierCount = 5;

/// "entergame" room types of tiers 1..5. The fourth BuGyi tier is "bugyi5000", the room type the
/// service runs and the one its seating reply names.
inline constexpr std::array<const char*, kTierCount> kShanRooms{"shan", "shan5000", "shan10000", "shan30000",
                                                                "shan100000"};
inline constexpr std::array<const char*, kTierCount> kBuGyiRooms{"bugyi100", "bugyi500", "bugyi1000", "bugyi5000",
                                                                 "bugyi10000"};
inline constexpr const char* kTigerAndDragonRoom = "tiger_and_dragon";

/// The five Shan room types, also with "_private" appended (a private room of that tier).
bool IsShanRoom(std::string_view roomType);
/// The five BuGyi room types.
bool IsBuGyiRoom(std::string_view roomType);
bool IsTigerAndDragonRoom(std::string_view roomType);

}  // namespace game
