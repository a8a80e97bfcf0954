// The BuGyi table's own rules as pure functions: which badge a hand shows, where the five cards of
// a seat lie, in which order a grouped hand is turned face up, the bet panel's amounts and the
// card-selection panel's three-card calculator. The views (seat, panels, table) only draw what
// these say, so every rule is tested here from tables of cases.
//
//   std::optional<int> badge = bugyi::RankBadgeIndex(info.BugyiRank);   // imgRank<n>, or none
//   auto fan = bugyi::FanPositions(info.IsBuu);                          // cards 4 and 5 raised
//   bugyi::CardSelection picks;
//   picks.Tap(2, 4);  picks.Tap(5, 3);                                   // card number, value
//   picks.Labels();                                                      // {"4", "3", "0", "7"}
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/card_records.h"
#include "engine/base/math.h"

namespace game::bugyi {

inline constexpr int kHandSize = 5;  ///< cards per hand; the deal runs this many laps

// --- timing of the deal -------------------------------------------------------------------------

inline constexpr float kDealDelay = 0.5f;          ///< before the first lap
inline constexpr float kLapSeconds = 0.425f;       ///< per seat of a lap
inline constexpr float kSelectPanelDelay = 0.25f;  ///< after the fifth lap
inline constexpr float kSoundVolume = 0.8f;        ///< the table's own sounds

// --- badges ------------------------------------------------------------------------------------

inline constexpr int kRankCount = 14;  ///< BugyiRank 0..13
/// The verdict badges of the selection panel by BugyiRank.
inline constexpr std::array<std::string_view, kRankCount> kVerdictBadges{"NotBuu", "Rank1", "Rank2", "Rank3", "Rank4",
                                                                         "Rank5",  "Rank6", "Rank7", "Rank8", "Rank9",
                                                                         "Bugyi",  "Kalar", "Bomb",  "Bulay"};

/// The rank badge `imgRank<n>` (and the verdict badge) for a hand's BugyiRank: 0..13, none for any
/// other value.
std::optional<int> RankBadgeIndex(int64_t bugyiRank);
/// The verdict badge's node name, "" for a rank outside 0..13.
std::string_view VerdictBadge(int64_t bugyiRank);

/// The one multiplier badge a seat shows for a hand's factor.
enum class FactorBadge { None, X2, X3, X5, X8 };
FactorBadge FactorBadgeFor(int32_t factor);

// --- the seat's five cards -----------------------------------------------------------------------

/// Local positions of the five pictures when fanned: x = 0, 55, 110, 165, 220 at y = 10, cards four
/// and five at y = 40 when the hand is grouped (the compared pair raised).
std::array<engine::Vec2, kHandSize> FanPositions(bool isBuu);
/// Where every picture gathers when folded on a seat: the left end on a seat left of the centre,
/// the right end otherwise.
engine::Vec2 CollapsePosition(bool leftSeat);
/// The picture (1..5) the next dealt card flies to, given which of the five are placed: the first
/// three in turn, then four while card four is empty, five afterwards.
int NextCardPicture(const std::array<bool, kHandSize>& placed);
/// The cards in the order they are shown face up: a grouped hand whose grouping came with it is
/// the three selected then the two compared cards; any other hand stays as dealt.
std::vector<Card> FaceUpOrder(const std::vector<Card>& dealt, const CardsInfo& info);

// --- panels -------------------------------------------------------------------------------------

/// The bet panel's five amounts: 1 to 5 times the room's minimum, each limited to 32 bits (a bet
/// is a 32-bit figure). The labels show these and the buttons bet them: one rule for both.
std::array<int32_t, 5> BetAmounts(int32_t betMin);
/// The bet panel bets one minimum on its own once its countdown is below one second.
inline bool CountdownBetsNow(float remaining) {
    return remaining < 1.f;
}
/// Whole seconds shown on a countdown label (no decimals, never below 0).
std::string CountdownText(float remaining);
/// A "deal" countdown closes the selection panel when its seconds are exactly 1 and the panel has
/// not been closed in this deal.
inline bool DealCountdownClosesPanel(float lookCountDownGlobal, bool cardDragfinish) {
    return lookCountDownGlobal == 1.f && !cardDragfinish;
}
/// The table look shown by OnChangeTable(n): position n - 1 for n in 1..10, none otherwise.
std::optional<int> TableLookFor(int n);
inline constexpr int kTableLooks = 10;
/// Local x of the selection panel's five pictures.
inline constexpr std::array<float, kHandSize> kSelectX{-260, -130, 0, 130, 260};
/// How far a picked picture is lifted (y grows downwards, so up is negative).
inline constexpr engine::Vec2 kSelectionLift{0, -80};
/// The cover counts as dragged away beyond this distance.
inline constexpr float kCoverDragDistance = 50;

/// The selection panel's picks: at most three cards, in picking order, and what the calculator
/// shows for them.
class CardSelection {
  public:
    static constexpr int kMaxSelections = 3;
    enum class Tapped { Picked, Unpicked, Refused };
    struct Pick {
        int cardNo;  ///< 1..5
        int32_t value;
    };

    /// A tap on picture `cardNo` whose card is worth `value`: unpicks a picked picture, picks
    /// another while fewer than three are picked, and refuses a fourth.
    Tapped Tap(int cardNo, int32_t value);
    void Clear() { picks_.clear(); }
    bool IsPicked(int cardNo) const;
    const std::vector<Pick>& picks() const { return picks_; }
    /// The four calculator labels: the picked values in order ("0" where none), then their sum.
    std::array<std::string, 4> Labels() const;

  private:
    std::vector<Pick> picks_;
};

}  // namespace game::bugyi
