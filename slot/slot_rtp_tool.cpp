// Prints the slot machine's figures: the exact return to player from every combination of stops,
// the hit rate and the free-spin rate, and optionally a simulation through the same evaluation.
//
//   slot_rtp assets/slot/slot_3x5.json                   # exact figures at the data's default stake
//   slot_rtp assets/slot/slot_3x5.json --simulate 3000000 --seed 7 --bet 10
#include <cstdio>
#include <cstdlib>
#include <string>

#include "slot/slot_data.h"
#include "slot/slot_rtp.h"

// Reads the options, loads the data, enumerates once and prints from that single result; the
// simulation runs last, and only on request. A load failure prints its error to stderr and returns
// 1.
int main(int argc, char** argv) {
    using namespace game::slot;
    std::string file = "assets/slot/slot_3x5.json";
    uint64_t simulate = 0, seed = 1;
    int lines = 0;
    int32_t bet = 0;
    // A later option overrides an earlier one, and an argument that matches no option is taken as
    // the data file's path.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Advances i, so the value is not read again as an argument of its own. An option at the
        // very end gets "0", which for --lines and --bet means the default and for --simulate
        // means no simulation.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : "0"; };
        if (a == "--simulate")
            simulate = std::strtoull(next(), nullptr, 10);
        else if (a == "--seed")
            seed = std::strtoull(next(), nullptr, 10);
        else if (a == "--lines")
            lines = std::atoi(next());
        else if (a == "--bet")
            bet = std::atoi(next());
        else if (a == "--help" || a == "-h") {
            std::puts("usage: slot_rtp [file] [--lines N] [--bet B] [--simulate SPINS] [--seed S]");
            return 0;
        } else
            file = a;
    }
    SlotDataResult r = LoadSlotDataFile(file);
    if (!r) {
        std::fprintf(stderr, "%s\n", r.error.c_str());
        return 1;
    }
    const SlotData& d = r.data;
    // Defaults have to wait until the data is loaded, as they come from it. Text that atoi cannot
    // read gives 0 and so ends up here too.
    if (lines <= 0) lines = int(d.lines.size());
    if (bet <= 0) bet = d.defaultLineBet;
    Evaluator eval(d);
    const ExactFigures f = EnumerateStops(eval, lines);
    std::printf("combinations %llu, enumerated in %.2f s\n", (unsigned long long)f.combinations, f.seconds);
    std::printf("lines %d, line bet %d: return to player %.4f%%\n", lines, bet, 100 * f.Return(d, bet));
    // Only Return depends on the bet, so the table of stakes needs no further enumeration.
    for (int32_t b : d.lineBets) std::printf("  line bet %d: %.4f%%\n", b, 100 * f.Return(d, b));
    // The "1 in" figures are reciprocals: a hit rate of 0.25 prints as 25.0000% (1 in 4.00).
    std::printf("hit rate %.4f%% (1 in %.2f), free-spin rate %.4f%% (1 in %.1f), free spins per spin %.5f\n",
                100 * f.HitRate(), 1 / f.HitRate(), 100 * f.FreeSpinRate(), 1 / f.FreeSpinRate(),
                f.FreeSpinsPerSpin(bet));
    // The indices follow JackPotType, with 0 left out because it counts the spins without a
    // jackpot.
    std::printf("jackpots per spin: mini %.3g, maxi %.3g, mega %.3g\n", double(f.jackpots[1]) / double(f.combinations),
                double(f.jackpots[2]) / double(f.combinations), double(f.jackpots[3]) / double(f.combinations));
    if (simulate > 0) {
        const SimulatedFigures s = Simulate(eval, lines, bet, simulate, seed);
        // Both figures are scaled by 100, so the error is in percentage points of return and can
        // be set directly against the exact figure above.
        std::printf("simulated %llu paid + %llu free spins: return %.4f%% +- %.4f%% (one standard error)\n",
                    (unsigned long long)s.paidSpins, (unsigned long long)s.freeSpins, 100 * s.returnToPlayer,
                    100 * s.standardError);
    }
    return 0;
}
