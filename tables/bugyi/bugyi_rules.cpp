/*
 * Turns plain values such as ranks, factors, placed flags and seconds into what the views draw:
 * badges, card positions, card order, amounts and label text. The free functions keep no state, so
 * they can be called in any order, and input outside their range gives an empty or unchanged
 * result or is clamped. The exception is the card selection, whose picks persist between taps and
 * determine both the next tap's outcome and the labels.
 */
#include "tables/bugyi/bugyi_rules.h"

#include "core/figures.h"

#include <algorithm>
#include <cmath>

namespace game::bugyi {

std::optional<int> RankBadgeIndex(int64_t bugyiRank) {
    // The range check runs on the full 64-bit value; narrowing first could fold a huge rank into
    // 0..13.
    if (bugyiRank < 0 || bugyiRank >= kRankCount) return std::nullopt;
    return int(bugyiRank);
}

std::string_view VerdictBadge(int64_t bugyiRank) {
    std::optional<int> i = RankBadgeIndex(bugyiRank);
    return i ? kVerdictBadges[*i] : std::string_view{};
}

FactorBadge FactorBadgeFor(int32_t factor) {
    switch (factor) {
        case 2:
            return FactorBadge::X2;
        case 3:
            return FactorBadge::X3;
        case 5:
            return FactorBadge::X5;
        case 8:
            return FactorBadge::X8;
        default:
            return FactorBadge::None;
    }
}

std::array<engine::Vec2, kHandSize> FanPositions(bool isBuu) {
    // The engine's y grows downwards: the raised pair sits 30 units above the row.
    constexpr float kRow = 10, kRaised = kRow - 30;
    std::array<engine::Vec2, kHandSize> out;
    for (int i = 0; i < kHandSize; ++i) out[i] = {55.f * i, isBuu && i >= 3 ? kRaised : kRow};
    return out;
}

engine::Vec2 CollapsePosition(bool leftSeat) {
    return leftSeat ? engine::Vec2{0, 10} : engine::Vec2{220, 10};
}

int NextCardPicture(const std::array<bool, kHandSize>& placed) {
    int count = int(std::count(placed.begin(), placed.end(), true));
    // The count alone names the picture here, so the first three must be filled in order: two
    // placed gives picture 3.
    if (count < 3) return count + 1;
    return placed[3] ? 5 : 4;
}

std::vector<Card> FaceUpOrder(const std::vector<Card>& dealt, const CardsInfo& info) {
    // Both sizes are checked so that a grouped result holds exactly five cards; a partial grouping
    // falls back to the dealt order.
    if (!info.IsBuu || info.SelectedCards.size() != 3 || info.CompareCards.size() != 2) return dealt;
    std::vector<Card> out = info.SelectedCards;
    out.insert(out.end(), info.CompareCards.begin(), info.CompareCards.end());
    return out;
}

std::array<int32_t, 5> BetAmounts(int32_t betMin) {
    std::array<int32_t, 5> out;
    // Widening before the multiplication keeps the product from overflowing: 1,000,000,000 * 3
    // reaches the clamp as 3,000,000,000.
    for (int k = 1; k <= 5; ++k) out[k - 1] = ClampFigure(int64_t(betMin) * k);
    return out;
}

std::string CountdownText(float remaining) {
    // The cast drops the fraction, so 2.7 shows "2" and 0.99 shows "0".
    return std::to_string(int(std::max(0.f, remaining)));
}

std::optional<int> TableLookFor(int n) {
    if (n < 1 || n > kTableLooks) return std::nullopt;
    return n - 1;
}

CardSelection::Tapped CardSelection::Tap(int cardNo, int32_t value) {
    auto it = std::find_if(picks_.begin(), picks_.end(), [&](const Pick& p) { return p.cardNo == cardNo; });
    // This comes before the limit check so that a picked card can still be released when three are
    // held.
    if (it != picks_.end()) {
        // Erasing moves later picks forward, so the labels close up without a gap.
        picks_.erase(it);
        return Tapped::Unpicked;
    }
    if (int(picks_.size()) >= kMaxSelections) return Tapped::Refused;
    picks_.push_back({cardNo, value});
    return Tapped::Picked;
}

bool CardSelection::IsPicked(int cardNo) const {
    return std::any_of(picks_.begin(), picks_.end(), [&](const Pick& p) { return p.cardNo == cardNo; });
}

std::array<std::string, 4> CardSelection::Labels() const {
    std::array<std::string, 4> out{"0", "0", "0", "0"};
    // Three 32-bit values can exceed 32 bits when added, hence the wider total.
    int64_t total = 0;
    for (std::size_t i = 0; i < picks_.size() && i < 3; ++i) {
        out[i] = std::to_string(picks_[i].value);
        total += picks_[i].value;
    }
    out[3] = std::to_string(total);
    return out;
}

}  // namespace game::bugyi
