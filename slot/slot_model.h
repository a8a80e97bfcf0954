// The slot machine's game model: symbols, reel strips, pay lines, the pay table with its wild
// variants, scatter pays, jackpots and the evaluation of one spin. Pure data and functions: no
// widgets, no clock, no randomness of its own (the stops are handed in), so the same evaluation
// serves the scene, the tests and the return-to-player tools.
//
//   SlotData data = ...;                                  // slot_data.h reads it from its file
//   Evaluator eval(data);                                 // builds the full pay table and lookups
//   Stops stops = DrawStops(data, random);                // one uniform stop per reel
//   Window w = MakeWindow(data, stops);                   // the symbols shown, reel by reel
//   SpinResult r = eval.Evaluate(w, 20);                  // first 20 lines selected
//   SpinSettlement s = SettleSpin(data, r, stake);        // what it pays (slot_settlement.h)
//
// Two evaluations exist on purpose. `FindLineWin` walks the full pay table entry by entry, as
// the rules are written; `Evaluator` answers the same question from a table indexed by the five
// symbols on a line, built once by walking the entries in the same order over the fives each one
// matches. The tests hold the two equal; only the second is fast enough for the exact enumeration
// of every stop.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Random;
}

namespace game::slot {

inline constexpr int kReels = 5;
inline constexpr int kMaxRows = 4;
inline constexpr int kAny = -1;  ///< a pay-table position that accepts any symbol
/// What the evaluator's line lookup can hold, and so what a data file may have: one entry for
/// every five symbols (16^5 = 1,048,576 entries, 2 MiB), each naming its full pay-table entry in
/// 16 bits.
inline constexpr int kMaxSymbols = 16;
inline constexpr int kMaxPayTableFull = 32767;

enum class JackPotType { None = 0, Mini = 1, Maxi = 2, Mega = 3 };
enum class JackPotIncType { Const = 0, Percent = 1 };
/// The three jackpots, in the order they are listed everywhere.
inline constexpr JackPotType kJackPots[] = {JackPotType::Mini, JackPotType::Maxi, JackPotType::Mega};
/// a x b for figures that are never negative, held at the 64-bit limit instead of wrapping round.
inline int64_t SaturatingProduct(int64_t a, int64_t b) {
    int64_t p = 0;
    return __builtin_mul_overflow(a, b, &p) ? INT64_MAX : p;
}
inline int64_t SaturatingSum(int64_t a, int64_t b) {
    int64_t s = 0;
    return __builtin_add_overflow(a, b, &s) ? INT64_MAX : s;
}
/// One figure per jackpot type, indexed by the type (None's entry stays 0): the jackpot a spin wins
/// is looked up, never picked by a branch per type.
using JackPotAmounts = std::array<int64_t, 4>;

struct SlotIcon {
    std::string name;
    bool useWildSubstitute = false;  ///< the wild may stand in for this symbol
};

/// One entry of the pay table: the symbol id required per reel (kAny: anything).
struct PayLine {
    std::vector<int> line;
    int32_t pay = 0;
    int32_t freeSpins = 0;
    int32_t payMult = 1;
    int32_t freeSpinsMult = 1;
    bool useWildInFirstPosition = false;
    bool operator==(const PayLine&) const = default;
};

struct ScatterPay {
    int32_t scattersCount = 0;
    int32_t pay = 0;
    int32_t freeSpins = 0;
    int32_t payMult = 1;
    int32_t freeSpinsMult = 1;
};

struct JackPotSetting {
    bool use = false;
    int32_t count = 0;  ///< visible jackpot symbols needed (>= 1 to count)
    int32_t start = 0;  ///< the amount it starts from and returns to after a win
};

/// Everything the machine's numbers are: read from the slot's data file.
struct SlotData {
    std::vector<SlotIcon> slotIcons;
    int rows = 3;
    std::vector<std::vector<int>> reels;         ///< strips, left to right
    std::vector<std::array<int, kReels>> lines;  ///< row per reel of each pay line (0 = top)
    std::vector<PayLine> payTable;
    std::vector<ScatterPay> scatterPayTable;
    int wild_id = -1;
    int scatter_id = -1;
    bool useWild = true;
    bool useScatter = true;
    int jp_symbol_id = -1;  ///< -1: the symbol shown most often
    JackPotSetting mini, maxi, mega;
    /// The setting of a jackpot by its type; nullptr for None.
    const JackPotSetting* JackPot(JackPotType type) const;
    JackPotIncType jackPotIncType = JackPotIncType::Const;
    int32_t jackPotIncValue = 0;
    bool useLineBetMultiplier = true;
    bool useLineBetFreeSpinMultiplier = false;
    bool autoPlayFreeSpins = true;
    std::vector<int32_t> lineBets;  ///< the line bets the player steps through
    int32_t defaultLineBet = 0;
    int32_t defaultLines = 0;
    int32_t maxAutoSpins = 100;
    int32_t autoSpinCount = 10;
    std::vector<int32_t> wheelSectors;  ///< coins per sector of the fortune wheel, clockwise
    int64_t wheelPeriodSeconds = 86400;
};

using Stops = std::array<int, kReels>;
/// The visible symbols: window[reel][row], row 0 at the top.
using Window = std::array<std::array<int, kMaxRows>, kReels>;

/// One uniform stop per reel, in [0, strip length).
Stops DrawStops(const SlotData& data, engine::Random& random);
/// Symbols shown when reel i stops at stops[i]: rows show strip[(stop + row) % length].
Window MakeWindow(const SlotData& data, const Stops& stops);

/// The wild variants of `line` (see the rules in the source): copies with the wild at every
/// eligible subset of positions, without duplicates and without `line` itself.
std::vector<PayLine> GetWildLines(const SlotData& data, const PayLine& line);
/// The pay table followed, entry by entry, by its wild variants when `useWild` is set.
std::vector<PayLine> BuildPayTableFull(const SlotData& data);

/// The best entry of `payTableFull` for the five symbols of one line; -1 when none matches.
/// A later entry replaces the best when it pays more, or, paying no more, gives more free spins.
int FindLineWin(const std::vector<PayLine>& payTableFull, const std::array<int, kReels>& symbols);

/// The scatter entry that pays for `count` scatters (the last matching one); -1 when none.
int FindScatterWin(const SlotData& data, int count);

/// The jackpot a window wins, and the symbol that won it.
struct JackPotHit {
    JackPotType type = JackPotType::None;
    int symbol = -1;
};
JackPotHit GetJackPotWin(const SlotData& data, const Window& window);

/// A line's win: which line, which pay-table entry.
struct LineWin {
    int line = 0;   ///< index into SlotData::lines
    int entry = 0;  ///< index into the full pay table
};

/// The evaluation of one spin and its totals.
struct SpinResult {
    std::vector<LineWin> lineWins;
    int scatterEntry = -1;  ///< index into scatterPayTable, -1 for none
    int scatterCount = 0;
    JackPotHit jackpot;
    // Totals (filled by the evaluator).
    int32_t winCoins = 0;
    int32_t payMultiplier = 1;
    int32_t winSpins = 0;
    int32_t freeSpinsMultiplier = 1;

    int32_t WinCoins() const { return winCoins; }
    int32_t PayMultiplier() const { return payMultiplier; }
    int32_t WinSpins() const { return winSpins; }
    int32_t FreeSpinsMultiplier() const { return freeSpinsMultiplier; }
    int WinLinesCount() const { return int(lineWins.size()); }
    /// Any selected line won, a scatter pay won, or a jackpot.
    bool HasAnyWinn(bool& hasLineWin, bool& hasScatterWin, JackPotType& jackPotType) const;
};

/// The fast evaluation over a fixed SlotData (kept by reference: it must outlive the evaluator).
class Evaluator {
  public:
    explicit Evaluator(const SlotData& data);

    const SlotData& data() const { return data_; }
    const std::vector<PayLine>& payTableFull() const { return full_; }

    /// Evaluates the first `selectedLines` pay lines, the scatters and the jackpot.
    SpinResult Evaluate(const Window& window, int selectedLines) const;
    /// The same without building a result: totals only (the enumeration's inner loop).
    struct Totals {
        int64_t winCoins = 0;  ///< x pay multiplier already
        int64_t winSpins = 0;  ///< x free-spin multiplier already
        JackPotType jackpot = JackPotType::None;
        bool lineOrScatterWin = false;
    };
    Totals Quick(const Window& window, int selectedLines) const;

    /// The full-table entry for five symbols on a line (-1: none); the table lookup.
    int LineEntry(const std::array<int, kReels>& symbols) const;

  private:
    int Index(const std::array<int, kReels>& symbols) const;
    const SlotData& data_;
    std::vector<PayLine> full_;
    int base_ = 0;                 // symbol count
    std::vector<int16_t> lookup_;  // base^5 entries: the best full-table entry or -1
};

/// Grows the three jackpots after a spin (`IncreaseJackPots`): by the increment, or by the whole
/// part of start x value / 100 for Percent.
void IncreaseJackPots(const SlotData& data, JackPotAmounts& amounts);
/// The start amount of each jackpot by type (None: 0).
JackPotAmounts JackPotStarts(const SlotData& data);

}  // namespace game::slot
