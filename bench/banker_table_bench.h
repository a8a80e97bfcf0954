// The frame loop shared by the banker tables' deal benchmarks (Shan, BuGyi): a full table of
// eight seats, a round dealt and the first card in the air, chips flying to the banker every 30
// frames, and a new round dealt (outside the timing) once `laps` laps are done, so every
// measured frame is a frame of dealing.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "effects/move_chip.h"
#include "engine/platform/log.h"
#include "tables/common/table_test_rooms.h"

namespace bench {

inline std::vector<game::testing::TestGamer> FullTable() {
    std::vector<game::testing::TestGamer> gamers;
    gamers.push_back({.uid = "player", .coins = 50000});
    for (int i = 1; i < 8; ++i)
        gamers.push_back({.uid = "bot" + std::to_string(i), .banker = i == 4, .coins = 20000 + i * 1000});
    return gamers;
}

/// `Table` is a table test world (ShanTable, BuGyiTable); `dealPush` the table's "deal_cards" push.
template <class Table, class DealPush>
void RunFramesDuringDeal(benchmark::State& state, DealPush dealPush, int laps) {
    using namespace game::testing;
    engine::log::SetConsoleEnabled(false);  // the table logs every push; the console is not what is measured
    Table t;
    const auto gamers = FullTable();
    std::vector<std::string> seats;
    for (const auto& g : gamers) seats.push_back(g.uid);
    const std::string room = RoomJson(gamers, seats, "bot4", 100000);
    t.UseRoom(LookPush(room, "ready"));
    t.Enter();
    const std::string deal = dealPush(gamers);
    auto newRound = [&] {
        t.Push(Notify("gameover", R"({"gamers_count":8})"));
        t.Push(GameStartPush(room));
        for (const auto& g : gamers)
            if (!g.banker) t.Push(Notify("bet", "{\"uid\":\"" + g.uid + "\",\"bet\":500,\"bet_done\":100}"));
        t.Push(deal);
        t.Advance(0.55);  // the first card is in the air
    };
    newRound();
    int frames = 0;
    for (auto _ : state) {
        if (++frames % 30 == 0) {
            // Chips fly from a seat to the banker, as the settlement would.
            auto& g = t.game();
            g.movableChips->node()->SetActive(true);
            g.movableChips->node()->SetWorldPosition(g.players[0]->GetChipPosition());
            g.movableChips->Move(g.mBanker->GetChipPosition());
        }
        t.runtime.RunFrame();
        if (t.game().round().dealRoundCount >= laps) {
            state.PauseTiming();
            newRound();
            state.ResumeTiming();
        }
    }
}

}  // namespace bench
