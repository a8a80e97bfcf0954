/*
 * Plays and scores a spin: random stops select a window of symbols, and the window is scored for
 * lines, scatters and jackpots. The pay table is first widened with copies in which the wild
 * replaces symbols. The Evaluator spreads that table over an array with a cell for every
 * combination of five symbols, so scoring a line takes one lookup. Evaluate returns the details
 * and Quick only totals, both summing through the same accumulator. The jackpot functions at the
 * end work on amounts that the caller keeps.
 */
#include "slot/slot_model.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "core/figures.h"
#include "engine/time/random.h"

namespace game::slot {

// Takes one draw per reel, in reel order. A reel without a strip keeps stop 0.
Stops DrawStops(const SlotData& data, engine::Random& random) {
    Stops s{};
    for (int r = 0; r < kReels && r < int(data.reels.size()); ++r)
        s[std::size_t(r)] = random.Range(0, int(data.reels[std::size_t(r)].size()));
    return s;
}

// The strip is a ring: with 4 symbols, stop 3 and 3 rows, the window shows positions 3, 0 and 1.
// Strips must not be empty and stops must not be negative. Cells past data.rows stay 0, which is
// also a valid symbol id, so readers must stop at data.rows.
Window MakeWindow(const SlotData& data, const Stops& stops) {
    Window w{};
    for (int r = 0; r < kReels && r < int(data.reels.size()); ++r) {
        const auto& strip = data.reels[std::size_t(r)];
        const int n = int(strip.size());
        int at = stops[std::size_t(r)] % n;
        for (int row = 0; row < data.rows; ++row) {
            w[std::size_t(r)][std::size_t(row)] = strip[std::size_t(at)];
            if (++at == n) at = 0;
        }
    }
    return w;
}

// Lists the copies of a line with the wild put in place of some symbols, without the line itself.
// For a,a,a,*,* with the wild not allowed first, positions 1 and 2 can change, which gives a,w,a
// and a,a,w and a,w,w, each followed by *,*.
std::vector<PayLine> GetWildLines(const SlotData& data, const PayLine& line) {
    std::vector<PayLine> out;
    if (data.wild_id < 0) return out;
    std::vector<int> eligible;
    bool firstSeen = false;
    for (std::size_t i = 0; i < line.line.size(); ++i) {
        const int id = line.line[i];
        if (id < 0 || id == data.wild_id) continue;
        // "First" is the first position that names an ordinary symbol, not always reel 0: in
        // *,b,b,b,b it is the second one.
        if (!firstSeen) {
            firstSeen = true;
            if (!line.useWildInFirstPosition) continue;
        }
        if (id < int(data.slotIcons.size()) && data.slotIcons[std::size_t(id)].useWildSubstitute)
            eligible.push_back(int(i));
    }
    const int n = int(eligible.size());
    if (n == 0) return out;
    // With the wild allowed first, an all-wild copy would pay a symbol's price for a line of
    // wilds: at least one position keeps its own symbol.
    const int maxSize = line.useWildInFirstPosition ? n - 1 : n;
    // Bit k of the mask puts the wild at eligible[k]. Mask 0 would be the line itself, so counting
    // starts at 1. For five positions with the wild allowed first, masks of one to four bits give
    // 5 + 10 + 10 + 5 = 30 copies.
    for (unsigned mask = 1; mask < (1u << n); ++mask) {
        if (std::popcount(mask) > maxSize) continue;
        PayLine v = line;
        for (int k = 0; k < n; ++k)
            if (mask & (1u << k)) v.line[std::size_t(eligible[std::size_t(k)])] = data.wild_id;
        if (v.line == line.line) continue;
        if (std::any_of(out.begin(), out.end(), [&](const PayLine& o) { return o.line == v.line; })) continue;
        out.push_back(std::move(v));
    }
    return out;
}

// Each entry is followed directly by its variants, so the table keeps the file's order. That order
// decides ties in the search for the best entry.
std::vector<PayLine> BuildPayTableFull(const SlotData& data) {
    std::vector<PayLine> full;
    for (PayLine p : data.payTable) {
        if (p.line.size() > std::size_t(kReels)) p.line.resize(std::size_t(kReels));
        full.push_back(p);
        if (data.useWild) {
            for (PayLine& v : GetWildLines(data, p)) full.push_back(std::move(v));
        }
    }
    return full;
}

// Walks the whole table and returns an index into it, or -1 when no entry matches.
int FindLineWin(const std::vector<PayLine>& payTableFull, const std::array<int, kReels>& symbols) {
    int best = -1;
    for (std::size_t e = 0; e < payTableFull.size(); ++e) {
        const PayLine& p = payTableFull[e];
        if (p.line.size() < std::size_t(kReels)) continue;
        bool match = true;
        for (std::size_t i = 0; i < std::size_t(kReels) && match; ++i) match = p.line[i] < 0 || p.line[i] == symbols[i];
        if (!match) continue;
        if (best < 0) {
            best = int(e);
            continue;
        }
        const PayLine& b = payTableFull[std::size_t(best)];
        // Either figure alone is enough to replace: pay 5 with 2 free spins takes over from an
        // earlier pay 50 with none. On a full tie the earlier entry stays. The Evaluator's
        // constructor applies the same rule, and the two must change together.
        if (p.pay > b.pay || p.freeSpins > b.freeSpins) best = int(e);
    }
    return best;
}

// The count has to match exactly, so four scatters do not win an entry for three. If two entries
// share a count, the later one is returned.
int FindScatterWin(const SlotData& data, int count) {
    if (!data.useScatter) return -1;
    int found = -1;
    for (std::size_t i = 0; i < data.scatterPayTable.size(); ++i) {
        const int c = data.scatterPayTable[i].scattersCount;
        if (c >= 1 && c == count) found = int(i);
    }
    return found;
}

// Counts symbols over the whole visible window, regardless of lines.
JackPotHit GetJackPotWin(const SlotData& data, const Window& window) {
    JackPotHit hit;
    if (!data.mini.use && !data.maxi.use && !data.mega.use) return hit;
    // At most kReels x kMaxRows cells, so the ids met fit a small list; no table of every id.
    constexpr int kCells = kReels * kMaxRows;
    // Left uninitialised: only the first `met` entries of both arrays hold values.
    int ids[kCells], counts[kCells];
    int met = 0;
    for (int r = 0; r < kReels; ++r) {
        for (int row = 0; row < data.rows; ++row) {
            const int id = window[std::size_t(r)][std::size_t(row)];
            int k = 0;
            while (k < met && ids[k] != id) ++k;
            if (k == met) ids[met] = id, counts[met++] = 0;
            ++counts[k];
        }
    }
    int n = 0, symbol = -1;
    if (data.jp_symbol_id < 0) {
        for (int k = 0; k < met; ++k)  // strictly more: on equal counts the id met first stays
            if (counts[k] > n) n = counts[k], symbol = ids[k];
    } else {
        for (int k = 0; k < met; ++k)
            if (ids[k] == data.jp_symbol_id) n = counts[k], symbol = ids[k];
    }
    // A fixed jackpot symbol that is not in the window leaves `symbol` at -1 and ends here.
    if (symbol < 0 || n == 0) return hit;
    // The largest jackpot the count reaches wins.
    for (JackPotType t : {JackPotType::Mega, JackPotType::Maxi, JackPotType::Mini}) {
        const JackPotSetting& s = *data.JackPot(t);
        if (s.use && s.count >= 1 && n >= s.count) return {t, symbol};
    }
    return hit;
}

// All three outputs are written whatever the return value, so a caller may read them after false
// too.
bool SpinResult::HasAnyWinn(bool& hasLineWin, bool& hasScatterWin, JackPotType& jackPotType) const {
    hasLineWin = !lineWins.empty();
    hasScatterWin = scatterEntry >= 0;
    jackPotType = jackpot.type;
    return hasLineWin || hasScatterWin || jackPotType != JackPotType::None;
}

Evaluator::Evaluator(const SlotData& data) : data_(data), full_(BuildPayTableFull(data)) {
    // At least 1, so the lookup has a cell even for data without symbols.
    base_ = std::max<int>(1, int(data.slotIcons.size()));
    // base_ to the fifth power must fit an int, which holds up to 73 symbols.
    int size = 1;
    for (int i = 0; i < kReels; ++i) size *= base_;
    // -1 marks a five that wins nothing.
    lookup_.assign(std::size_t(size), -1);
    // Entry by entry in table order, over the fives each entry matches (a position that takes any
    // symbol spans them all): the best FindLineWin finds for every five, without walking the whole
    // table for each of them. Entries beyond what 16 bits name are not indexed (the data file
    // refuses such a table).
    const int entries = std::min<int>(int(full_.size()), kMaxPayTableFull);
    for (int e = 0; e < entries; ++e) {
        const PayLine& p = full_[std::size_t(e)];
        if (p.line.size() < std::size_t(kReels)) continue;
        bool possible = true;
        std::array<int, kReels> s{};
        for (int i = 0; i < kReels; ++i) {
            const int id = p.line[std::size_t(i)];
            // An id beyond the known symbols can never be on a reel, and it would index outside
            // the lookup, so the whole entry is left out.
            possible = possible && id < base_;
            s[std::size_t(i)] = id < 0 ? 0 : id;
        }
        if (!possible) continue;
        // Steps through the matching fives like an odometer. With 4 symbols, a,a,a,*,* visits 4 x
        // 4 = 16 cells; an entry without "any" positions visits one.
        for (;;) {
            int16_t& best = lookup_[std::size_t(Index(s))];
            if (best < 0) {
                best = int16_t(e);
            } else {
                const PayLine& b = full_[std::size_t(best)];
                if (p.pay > b.pay || p.freeSpins > b.freeSpins) best = int16_t(e);
            }
            // The next five: count up over the positions that take any symbol, last reel fastest.
            int i = kReels - 1;
            for (; i >= 0; --i) {
                if (p.line[std::size_t(i)] >= 0) continue;
                if (++s[std::size_t(i)] < base_) break;
                s[std::size_t(i)] = 0;
            }
            if (i < 0) break;
        }
    }
}

// Reads the five ids as digits of a number in base base_, reel 0 first. In base 4, the ids
// 0,2,0,3,1 give 2 x 64 + 3 x 4 + 1 = 141.
int Evaluator::Index(const std::array<int, kReels>& s) const {
    int idx = 0;
    for (int i = 0; i < kReels; ++i) idx = idx * base_ + s[std::size_t(i)];
    return idx;
}

// The range check is needed because an id outside the base would land on another five's cell or
// outside the table.
int Evaluator::LineEntry(const std::array<int, kReels>& symbols) const {
    for (int s : symbols)
        if (s < 0 || s >= base_) return -1;
    return lookup_[std::size_t(Index(symbols))];
}

namespace {
int CountScatters(const SlotData& data, const Window& w) {
    int n = 0;
    for (int r = 0; r < kReels; ++r)
        for (int row = 0; row < data.rows; ++row) n += w[std::size_t(r)][std::size_t(row)] == data.scatter_id;
    return n;
}

// Collects the figures of all wins of one spin: pays and free spins add up, multipliers multiply
// and so start at 1. Two lines with multipliers 2 and 3 give 6.
struct Acc {
    int64_t coins = 0, spins = 0, payMult = 1, spinMult = 1;
    void Line(const PayLine& p) {
        coins += p.pay;
        spins += p.freeSpins;
        // Every winning line multiplies: twenty lines at the largest multiplier pass 64 bits.
        if (p.payMult >= 1) payMult = SaturatingProduct(payMult, p.payMult);
        // A multiplier of 0 counts as none; multiplying by it would wipe out the others.
        spinMult = SaturatingProduct(spinMult, p.freeSpinsMult == 0 ? 1 : p.freeSpinsMult);
    }
    void Scatter(const ScatterPay& s) {
        coins += s.pay;
        spins += s.freeSpins;
        if (s.payMult >= 1) payMult = SaturatingProduct(payMult, s.payMult);
        if (s.freeSpinsMult > 1) spinMult = SaturatingProduct(spinMult, s.freeSpinsMult);
    }
};

}  // namespace

// A selectedLines above the number of lines is cut to it. With zero or fewer no line is played,
// but scatters and jackpots are still scored.
SpinResult Evaluator::Evaluate(const Window& w, int selectedLines) const {
    SpinResult r;
    Acc acc;
    const int lines = std::min<int>(selectedLines, int(data_.lines.size()));
    for (int l = 0; l < lines; ++l) {
        const auto& rows = data_.lines[std::size_t(l)];
        std::array<int, kReels> s{};
        for (int i = 0; i < kReels; ++i) s[std::size_t(i)] = w[std::size_t(i)][std::size_t(rows[std::size_t(i)])];
        const int e = LineEntry(s);
        if (e < 0) continue;
        r.lineWins.push_back({l, e});
        acc.Line(full_[std::size_t(e)]);
    }
    r.scatterCount = CountScatters(data_, w);
    r.scatterEntry = FindScatterWin(data_, r.scatterCount);
    if (r.scatterEntry >= 0) acc.Scatter(data_.scatterPayTable[std::size_t(r.scatterEntry)]);
    r.jackpot = GetJackPotWin(data_, w);
    // The coins are stored before multiplication, with the multiplier beside them; Quick returns
    // the product instead.
    r.winCoins = ClampFigure(acc.coins);
    r.payMultiplier = ClampFigure(acc.payMult);
    r.winSpins = ClampFigure(acc.spins);
    r.freeSpinsMultiplier = ClampFigure(acc.spinMult);
    return r;
}

// Scores like Evaluate but keeps no list of wins. It does not repeat LineEntry's range check, so
// every visible cell must hold an id from 0 to base_ - 1.
Evaluator::Totals Evaluator::Quick(const Window& w, int selectedLines) const {
    Totals t;
    Acc acc;
    // Each cell's share of a line's table index, computed once for all lines.
    int share[kReels][kMaxRows];
    // Grows from the last reel to the first, to agree with Index: in base 4 the reels weigh 256,
    // 64, 16, 4 and 1.
    int weight = 1;
    for (int i = kReels - 1; i >= 0; --i) {
        for (int row = 0; row < data_.rows; ++row) share[i][row] = w[std::size_t(i)][std::size_t(row)] * weight;
        weight *= base_;
    }
    const int lines = std::min<int>(selectedLines, int(data_.lines.size()));
    bool any = false;
    for (int l = 0; l < lines; ++l) {
        const auto& rows = data_.lines[std::size_t(l)];
        // Equals Index of the line's five symbols. The five terms are written out, so they must
        // follow any change of kReels.
        const int idx =
            share[0][rows[0]] + share[1][rows[1]] + share[2][rows[2]] + share[3][rows[3]] + share[4][rows[4]];
        const int e = lookup_[std::size_t(idx)];
        if (e < 0) continue;
        any = true;
        acc.Line(full_[std::size_t(e)]);
    }
    const int se = FindScatterWin(data_, CountScatters(data_, w));
    if (se >= 0) {
        any = true;
        acc.Scatter(data_.scatterPayTable[std::size_t(se)]);
    }
    t.winCoins = SaturatingProduct(acc.coins, acc.payMult);
    t.winSpins = SaturatingProduct(acc.spins, acc.spinMult);
    t.jackpot = GetJackPotWin(data_, w).type;
    // Leaves the jackpot out; that is reported only through t.jackpot.
    t.lineOrScatterWin = any;
    return t;
}

// The array is indexed by the enum's value, so its order must follow JackPotType. The null entry
// makes the result a null pointer, which the callers in this code avoid by passing only real
// jackpots.
const JackPotSetting* SlotData::JackPot(JackPotType type) const {
    static constexpr const JackPotSetting SlotData::*kSettings[] = {nullptr, &SlotData::mini, &SlotData::maxi,
                                                                    &SlotData::mega};
    const auto member = kSettings[std::size_t(type)];
    return member ? &(this->*member) : nullptr;
}

JackPotAmounts JackPotStarts(const SlotData& data) {
    JackPotAmounts starts{};
    for (JackPotType t : kJackPots) starts[std::size_t(t)] = data.JackPot(t)->start;
    return starts;
}

// Adds one step to each jackpot in use. A percentage is taken of the start, not of the current
// amount, so growth is even: start 500 with incValue 3 adds 15 each time. The division drops
// fractions, so start 50 with incValue 1 adds nothing. Widening to 64 bits before the product
// keeps it from overflowing.
void IncreaseJackPots(const SlotData& data, JackPotAmounts& amounts) {
    for (JackPotType t : kJackPots) {
        const JackPotSetting& s = *data.JackPot(t);
        if (!s.use) continue;
        const int64_t inc = data.jackPotIncType == JackPotIncType::Const
                                ? int64_t(data.jackPotIncValue)
                                : int64_t(s.start) * data.jackPotIncValue / 100;
        amounts[std::size_t(t)] += inc;
    }
}

}  // namespace game::slot
