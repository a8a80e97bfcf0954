// UTF-8, the one encoding of every text in the program: stepping through it, checking and
// repairing it, decoding and encoding code points, and the lengths the game counts in.
//
//   for (std::size_t i = 0; i < s.size();) {
//       const utf8::Step step = utf8::Next(s.substr(i));   // a whole sequence, or an ill-formed part
//       i += step.length;
//   }
//   std::string clean = utf8::Repair(untrusted);           // U+FFFD for every ill-formed part
//
// Well formed means what the Unicode standard says: no overlong forms, no surrogates, nothing past
// U+10FFFF. The counting helpers (CodePoints, PrefixBytes, Utf16Units) count lead bytes and so are
// exact on well-formed text and never read past the end of any other.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

inline constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

inline bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

/// Bytes of the sequence that `lead` starts, in text already known to be well formed.
inline std::size_t LengthFromLead(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

/// The code point of the `length` bytes at `p`, a sequence already known to be well formed: the
/// converter's inner loops, which checked their text once, decode with this.
inline char32_t DecodeChecked(const unsigned char* p, std::size_t length) {
    char32_t cp = length == 1 ? p[0] : p[0] & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) cp = (cp << 6) | (p[i] & 0x3F);
    return cp;
}

struct Step {
    std::size_t length = 0;   ///< bytes to step over (1 at least)
    bool wellFormed = false;  ///< those bytes are one whole well-formed sequence
};

/// The sequence at the start of `text`, which must not be empty: a whole well-formed sequence, or
/// else its maximal ill-formed subpart (the lead byte and the continuation bytes still acceptable
/// after it), the part the Unicode standard replaces by one U+FFFD.
Step Next(std::string_view text);

/// Decodes the well-formed sequence at the start of `text` into `cp` and returns its length in
/// bytes; 0 (and `cp` unchanged) when `text` is empty or does not start with one.
std::size_t Decode(std::string_view text, char32_t& cp);

/// Appends the UTF-8 form of `cp`; a surrogate or a value past U+10FFFF appends U+FFFD.
void Append(std::string& out, char32_t cp);

bool IsWellFormed(std::string_view text);

/// `text` with every maximal ill-formed subpart replaced by U+FFFD; well-formed text unchanged.
std::string Repair(std::string_view text);

/// Number of code points (lead bytes).
std::size_t CodePoints(std::string_view text);

/// Bytes of the first `count` code points (all of `text` when it has fewer).
std::size_t PrefixBytes(std::string_view text, std::size_t count);

/// Length in UTF-16 code units: a code point past the BMP counts two.
std::size_t Utf16Units(std::string_view text);

/// The largest position at or before `cut` (clamped to the size) that does not split a sequence.
std::size_t BoundaryAtOrBefore(std::string_view text, std::size_t cut);

}  // namespace engine::utf8
