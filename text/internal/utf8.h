// UTF-8 checks for the converter: one pass that tells whether a text is well formed and whether it
// holds any Myanmar code point, and the repair of ill-formed text.
//
//   const internal::TextScan scan = internal::ScanText(text);
//   std::string clean = scan.valid ? std::string(text) : internal::Sanitise(text);
//
// Internal to text/: no guarantee of stability.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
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

/// True when the eight bytes at `p` are all ASCII: one test for eight bytes of Latin text.
inline bool EightAscii(const unsigned char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return (word & 0x8080808080808080ULL) == 0;
}

/// How many bytes at the start of `text` are ASCII.
inline std::size_t AsciiPrefixLength(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = 0;
    while (i + 8 <= text.size() && EightAscii(p + i)) i += 8;
    while (i < text.size() && p[i] < 0x80) ++i;
    return i;
}

/// Length in bytes of the well-formed sequence at the start of `text`, or 0 when it does not start
/// with one. `text` must not be empty.
std::size_t WellFormedLength(std::string_view text);

}  // namespace text::internal
