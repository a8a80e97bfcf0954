// The BuGyi table on the virtual clock with an in-process socket, for the table's tests and its
// benchmark:
//
//   BuGyiTable t;                                   // art, the module, layouts, fake socket, GameData
//   t.UseRoom(BuGyiTable::Recording("round_player")[0]);   // the "look" the lobby stored
//   t.Enter();                                      // UiBuGyi shown: builds the table, sends "ready"
//   t.Push(payload);                                // a "notify" arriving
//   t.AdvanceTo(1.0);                               // seconds since the last Mark()
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tables/bugyi/bugyi_game.h"
#include "tables/bugyi/bugyi_player.h"
#include "tables/common/table_test_world.h"

namespace game::testing {

class BuGyiTable : public TableTestWorld {
  public:
    /// 0.425 s, the time of a card, is a whole number of frames at this rate.
    static constexpr int kFramesPerSecond = 120;

    BuGyiTable();

    /// The "notify" payloads of a recording in tables/bugyi/testdata/ (a session record), in order.
    static std::vector<std::string> Recording(std::string_view name);

    bugyi::BuGyiGame& game() const;
    bugyi::BuGyiPlayer* Seat(std::string_view uid) const;
};

}  // namespace game::testing
