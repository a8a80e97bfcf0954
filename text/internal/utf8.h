// UTF-8 checks for the converter: one pass that tells whether a text is well formed and whether it
// holds any Myanmar code point, and the repair of ill-formed text.
//
//   const internal::TextScan scan = internal::ScanText(text);
//   std::string clean = scan.valid ? std::string(text) : internal::Sanitise(text);
//
// Internal to text/: no guarantee of stability.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text::internal {

struct TextScan {
    bool valid = true;        ///< well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF)
    bool hasMyanmar = false;  ///< some code point in U+1000..U+109F or U+AA60..U+AA7F
};

TextScan ScanText(std::string_view text);

/// Replaces every ill-formed part of `text` by U+FFFD, one per maximal ill-formed subpart (the
/// practice the Unicode standard recommends), and keeps every well-formed sequence as it is.
std::string Sanitise(std::string_view text);

/// Length in bytes of the well-formed sequence at the start of `text`, or 0 when it does not start
/// with one. `text` must not be empty.
std::size_t WellFormedLength(std::string_view text);

}  // namespace text::internal
