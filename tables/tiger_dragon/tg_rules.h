// The Tiger and Dragon table's rules as pure functions: which local bets go out, the stake of a
// chip button, how a bet amount splits into chip pictures, what a trail entry shows, which banners
// a result raises and which face a card id picks. The table controller (TGGame) calls these and
// draws what they answer; nothing here touches a widget.
//
//   using namespace game::tiger_dragon;
//   if (AcceptLocalBet("tiger", flags)) Send(rpc::TigerDragonBet(id, "tiger", 500));  // "tiger,500"
//   for (int32_t chip : SplitIntoChips(3700)) ...                               // 2000 1000 500 100 100
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {
struct TGArgs;
}

namespace game::tiger_dragon {

inline constexpr const char* kTiger = "tiger";
inline constexpr const char* kDragon = "dragon";
inline constexpr const char* kDraw = "draw";
inline constexpr const char* kSameSuit = "samesuit";

/// The four betting sides in the order of the bet buttons and the betting areas.
enum class Side { Tiger = 0, Dragon = 1, Draw = 2, SameSuit = 3 };
inline constexpr int kSideCount = 4;

/// The wire name of a side ("tiger", "dragon", "draw", "samesuit").
std::string_view SideName(Side side);
/// The side of a wire name, compared exactly; none for anything else.
std::optional<Side> SideOf(std::string_view type);

/// Chip values, largest first: the order chips are split by.
inline constexpr std::array<int32_t, 6> kDenominations{10000, 5000, 2000, 1000, 500, 100};
/// The stakes of the six chip buttons, index 0..5.
inline constexpr std::array<int32_t, 6> kChipStakes{100, 500, 1000, 2000, 5000, 10000};
/// Stake of the chip button `index`; `current` for an index outside 0..5.
int32_t StakeForChip(int index, int32_t current);

/// The local player's tiger/dragon marks of the running round.
struct LocalBetFlags {
    bool isTigerBet = false;
    bool isDragonBet = false;
};
/// Whether a press on `type` goes out; a tiger or dragon press that goes out sets its mark.
/// Tiger is refused after dragon and dragon after tiger; draw, same suit (and any other text,
/// which the server judges) always go.
bool AcceptLocalBet(std::string_view type, LocalBetFlags& flags);

/// The chips thrown for `amount`: greedily over kDenominations; a remainder below 100 gets none.
std::vector<int32_t> SplitIntoChips(int64_t amount);
/// The chip template of a value ("tiger_dragon_chip_100" ... "_10000"); any other value takes
/// the 500 template.
std::string ChipTemplateFor(int32_t value);

/// What one slot of the result trail shows.
enum class TrailMark { Blank, Tiger, Dragon, Draw };
/// The mark of one trail entry, compared lower-cased: "Tiger" shows Tiger, "x" nothing.
TrailMark TrailMarkOf(std::string_view entry);
/// The marks of `slots` slots for the server's list, in its order; slots past it are blank.
std::vector<TrailMark> TrailMarks(const std::vector<std::string>& history, std::size_t slots);
/// The child of a trail slot that a mark shows ("Tiger", "Dragon", "Draw"; "" for Blank).
std::string_view TrailChild(TrailMark mark);

/// The sides whose banner and highlight a result raises (flag 1), in side order.
std::vector<Side> WinningSides(const TGArgs& result);

/// Index into the 52 faces for a card id (1..52 in the server's order); none outside it, which
/// leaves the card face down.
std::optional<int> FaceIndexOf(int32_t cardId);

/// The repeat button's figure and side after a round: the round's tiger/dragon sum and side.
struct RepeatBet {
    int32_t amount = 0;
    std::string type;
};

/// Adds a pushed bet to the local round's repeat figure: only the local player's tiger and
/// dragon bets count. 64-bit sums, clamped to the 32-bit figure.
void AddToRound(RepeatBet& round, std::string_view betUid, std::string_view localUid, std::string_view type,
                int64_t amount);

}  // namespace game::tiger_dragon
