// The Tiger and Dragon table on the virtual clock with an in-process socket, for its tests and
// its benchmark:
//
//   TGTable t;                                  // art, behaviours, layouts, fake socket, GameData
//   t.UseRoom(TGTable::Recording("round_player")[0]);   // the "look" the lobby stored
//   t.Enter();                                  // the screen shown: builds, sends "ready"
//   t.Push(payload);                            // a "notify" arriving
//   t.AdvanceTo(0.5);                           // seconds since the last Mark()
//   EXPECT_EQ(t.Commands(), (std::vector<std::string>{"jackpotcoin", "ready"}));
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tables/common/table_test_world.h"
#include "tables/tiger_dragon/tg_game.h"
#include "tables/tiger_dragon/tg_player.h"

namespace game::testing {

/// A "notify" payload {"uid":"player","e":e,"args":args} (`argsJson` is JSON text).
std::string Notify(std::string_view e, std::string_view argsJson);

/// One gamer of a hand-made room.
struct TestGamer {
    std::string uid;
    std::string coins = "10000";
    bool inGame = true;
    std::string bet = "0";
};
/// A room's "args" with these gamers and seats (user ids in seat order, "" for empty), with
/// "state" when given: the body of a "look" answer or of "gamestart"'s "room".
std::string RoomArgs(const std::vector<TestGamer>& gamers, const std::vector<std::string>& seats,
                     std::string_view state = "");

class TGTable : public TableTestWorld {
  public:
    TGTable();

    /// The "notify" payloads of a recording in testdata/ ("round_player") (a session record), in order.
    static std::vector<std::string> Recording(std::string_view name);

    tiger_dragon::TGGame& game() const;
    tiger_dragon::TGPlayer* Seat(std::string_view uid) const;
    /// Chips under targetCanvas (thrown this round, landed or not).
    int ChipsOnTable() const;
};

}  // namespace game::testing
