/*
 * Turns wire names, amounts and result flags into the small values the table sends or draws. Side
 * names and result flags are both laid out in the numeric order of Side, so a loop index converts
 * straight to a side. Two functions carry state between calls, through an argument the caller
 * owns: AcceptLocalBet marks the side bet on, and AddToRound builds up the round's sum. Nothing
 * here clears either one, so the caller decides when a round starts afresh. Unknown names and
 * out-of-range numbers get a fallback answer rather than an error.
 */
#include "tables/tiger_dragon/tg_rules.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "core/table_records.h"

namespace game::tiger_dragon {

namespace {
// SideName and SideOf index this by the value of Side, so reordering it without the enum would
// swap the sides.
constexpr std::array<std::string_view, kSideCount> kSideNames{kTiger, kDragon, kDraw, kSameSuit};

std::string Lower(std::string_view s) {
    std::string out(s);
    // std::tolower is undefined for a negative argument, which a plain char holding a non-ASCII
    // byte can be; the cast keeps it in 0..255.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

std::string_view SideName(Side side) {
    return kSideNames[std::size_t(side)];
}

std::optional<Side> SideOf(std::string_view type) {
    for (int i = 0; i < kSideCount; ++i)
        if (kSideNames[i] == type) return Side(i);
    return std::nullopt;
}

int32_t StakeForChip(int index, int32_t current) {
    if (index < 0 || index >= int(kChipStakes.size())) return current;
    return kChipStakes[std::size_t(index)];
}

bool AcceptLocalBet(std::string_view type, LocalBetFlags& flags) {
    if (type == kTiger) {
        if (flags.isDragonBet) return false;
        flags.isTigerBet = true;
    } else if (type == kDragon) {
        if (flags.isTigerBet) return false;
        flags.isDragonBet = true;
    }
    return true;
}

std::vector<int32_t> SplitIntoChips(int64_t amount) {
    std::vector<int32_t> chips;
    if (amount <= 0) return chips;
    for (int32_t value : kDenominations) {
        // A hostile figure must not make millions of chips: past 64 of one value the rest of
        // that value is not drawn (the seat figures still show the whole amount).
        int64_t n = std::min<int64_t>(amount / value, 64);
        // Takes off the full share of this value, not just the 64 chips drawn. Otherwise the
        // excess would spill into smaller chips: 1000000 gives 64 chips of 10000 and then nothing.
        amount -= (amount / value) * value;
        chips.insert(chips.end(), std::size_t(n), value);
    }
    return chips;
}

std::string ChipTemplateFor(int32_t value) {
    bool known = std::find(kChipStakes.begin(), kChipStakes.end(), value) != kChipStakes.end();
    return "tiger_dragon_chip_" + std::to_string(known ? value : 500);
}

TrailMark TrailMarkOf(std::string_view entry) {
    std::string e = Lower(entry);
    if (e == kTiger) return TrailMark::Tiger;
    if (e == kDragon) return TrailMark::Dragon;
    if (e == kDraw) return TrailMark::Draw;
    return TrailMark::Blank;
}

std::vector<TrailMark> TrailMarks(const std::vector<std::string>& history, std::size_t slots) {
    std::vector<TrailMark> marks(slots, TrailMark::Blank);
    for (std::size_t i = 0; i < slots && i < history.size(); ++i) marks[i] = TrailMarkOf(history[i]);
    return marks;
}

std::string_view TrailChild(TrailMark mark) {
    switch (mark) {
        case TrailMark::Tiger:
            return "Tiger";
        case TrailMark::Dragon:
            return "Dragon";
        case TrailMark::Draw:
            return "Draw";
        case TrailMark::Blank:
            break;
    }
    return "";
}

std::vector<Side> WinningSides(const TGArgs& result) {
    std::vector<Side> sides;
    const int32_t flags[kSideCount] = {result.TigerWin, result.DragonWin, result.Draw, result.SameSuit};
    for (int i = 0; i < kSideCount; ++i)
        if (flags[i] == 1) sides.push_back(Side(i));
    return sides;
}

std::optional<int> FaceIndexOf(int32_t cardId) {
    if (cardId < 1 || cardId > 52) return std::nullopt;
    return cardId - 1;
}

void AddToRound(RepeatBet& round, std::string_view betUid, std::string_view localUid, std::string_view type,
                int64_t amount) {
    // A bet that fails here leaves both fields untouched. One that passes adds to the sum but
    // replaces the side, so `type` names the latest counted bet.
    if (betUid != localUid || (type != kTiger && type != kDragon)) return;
    round.type = std::string(type);
    // Widened before adding, so the clamp sees the true sum instead of a wrapped one.
    int64_t sum = int64_t(round.amount) + amount;
    round.amount = int32_t(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max()));
}

}  // namespace game::tiger_dragon
