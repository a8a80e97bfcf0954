// One frame of a full BuGyi table during the deal: eight seats of five cards, the card in flight,
// chip stacks flying and every seat's coin and bet labels counting. Update plus layout (the draw
// list) must stay within 200 microseconds. A new round is dealt (outside the timing) whenever the
// five laps have finished, so every measured frame is a frame of dealing.
#include <benchmark/benchmark.h>

#include "effects/move_chip.h"
#include "engine/platform/log.h"
#include "tables/bugyi/bugyi_test_support.h"
#include "tables/common/table_test_rooms.h"

namespace {

using namespace game::testing;

std::vector<TestGamer> FullTable() {
    std::vector<TestGamer> gamers;
    gamers.push_back({.uid = "player", .coins = 50000});
    for (int i = 1; i < 8; ++i)
        gamers.push_back({.uid = "bot" + std::to_string(i), .banker = i == 4, .coins = 20000 + i * 1000});
    return gamers;
}

std::string DealPush(const std::vector<TestGamer>& gamers) {
    std::string info;
    for (std::size_t i = 0; i < gamers.size(); ++i) {
        std::string cards = "[";
        for (int c = 0; c < 5; ++c)
            cards += (c ? "," : "") + CardJson(c % 2 ? "hearts" : "spades", 1 + (int(i) + c * 3) % 13, 1 + (int(i) + c) % 10);
        cards += "]";
        info += (info.empty() ? "" : ",") + std::string("{\"uid\":\"") + gamers[i].uid + "\",\"cards\":" + cards +
                R"(,"card_info":{"count":5,"total_number_value":4,"factor":1,"is_buu":true,"bugyi_rank":4})" + "}";
    }
    return Notify("deal_cards", "{\"info\":[" + info + "]}");
}

void BM_BuGyiTableFrameDuringDeal(benchmark::State& state) {
    engine::log::SetConsoleEnabled(false);  // the table logs every push; the console is not what is measured
    BuGyiTable t;
    auto gamers = FullTable();
    std::vector<std::string> seats;
    for (const auto& g : gamers) seats.push_back(g.uid);
    std::string room = RoomJson(gamers, seats, "bot4", 100000);
    t.UseRoom(LookPush(room, "ready"));
    t.Enter();
    std::string deal = DealPush(gamers);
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
            // Chips fly from a seat to the banker every quarter second, as the settlement would.
            game::bugyi::BuGyiGame& g = t.game();
            g.movableChips->node()->SetActive(true);
            g.movableChips->node()->SetWorldPosition(g.players[0]->GetChipPosition());
            g.movableChips->Move(g.mBanker->GetChipPosition());
        }
        t.runtime.RunFrame();
        if (t.game().dealRoundCount >= 5) {
            state.PauseTiming();
            newRound();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_BuGyiTableFrameDuringDeal)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
