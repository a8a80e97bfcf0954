// Money and count figures read from the server's texts. One rule for every text the server sends
// as a number ("coins": "12500", "bet_amount": "300.0"): blanks around it are ignored, a sign may
// lead, the integer part counts and a decimal fraction is dropped; anything else is not a number.
// Arithmetic on figures is done in 64 bits and limited to 32 bits where the client keeps a 32-bit
// figure, so a huge server figure never wraps round to a negative one.
//
//   int32_t coins = ParseFigure(gamer.Coins);          // 0 when not a number
//   int32_t sum = ClampFigure(int64_t(bet) * factor);
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

/// The text as a 64-bit integer by the rule above (saturated at the 64-bit limits); none when it
/// is not a number.
std::optional<int64_t> ParseInteger(std::string_view text);
/// `value` limited to the 32-bit range.
int32_t ClampFigure(int64_t value);
/// ParseInteger limited to 32 bits; `fallback` when the text is not a number.
int32_t ParseFigure(std::string_view text, int32_t fallback = 0);

}  // namespace game
