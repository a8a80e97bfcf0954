// Figures as the player reads them: money and bet figures with thousands separators and no
// decimals, the one format every label, row and field of the game uses.
//
//   label.SetText(text::FormatMoney(1234567));   // "1,234,567"
//   text::FormatMoney(-1500);                     // "-1,500"
#pragma once

#include <cstdint>
#include <string>

namespace text {

/// Thousands separators, no decimals: 1234567 -> "1,234,567", -1500 -> "-1,500". Every 64-bit
/// value, the most negative one included.
std::string FormatMoney(int64_t value);

}  // namespace text
