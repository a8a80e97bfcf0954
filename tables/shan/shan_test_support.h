// The Shan table on the virtual clock with an in-process socket, for the table's tests:
//
//   ShanTable t;                       // art, behaviours, layouts, fake socket, GameData
//   t.UseRoom(t.Recording("round_player")[0]);   // the "look" the lobby stored
//   t.Enter();                         // UiGame shown: builds the table, sends "ready"
//   t.Push(payload);                   // a "notify" arriving
//   t.AdvanceTo(1.0);                  // seconds since the last Mark()
//   EXPECT_EQ(t.Commands(), (std::vector<std::string>{"jackpotcoin", "ready"}));
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tables/common/banker_table.h"
#include "tables/common/seat.h"
#include "tables/common/table_test_world.h"
#include "tables/shan/game.h"

namespace game::testing {

class ShanTable : public TableTestWorld {
  public:
    ShanTable();

    /// The "notify" payloads of a recording in testdata/ ("round_player", "round_banker") (a session record), in order.
    static std::vector<std::string> Recording(std::string_view name);

    shan::Game& game() const;
    Player* Seat(std::string_view uid) const;
};

}  // namespace game::testing
