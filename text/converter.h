// Burmese text conversion from the standard Unicode encoding to Zawgyi, the older encoding the
// client's fonts draw. Every Burmese text (names, server messages, notices) goes through
// `Uni2ZG` just before it is shown.
//
//   label.SetText(text::Converter::Uni2ZG(profile.nickname));
//
// The conversion is an ordered list of regular-expression rules (`UniRules`), each rewriting every
// non-overlapping match of the whole text before the next rule runs; the order matters throughout.
// The rules are compiled once per process (to our own matcher over one byte per code point, or to
// PCRE2 with JIT for patterns it does not read) and shared by all threads; rules that cannot match
// the text at hand (a letter they need does not occur in it) are skipped, and a text without any
// Myanmar letter is returned as it came.
//
// Input that is not well-formed UTF-8 is repaired first: each ill-formed part becomes U+FFFD
// (one per maximal ill-formed subpart), so the result is always well-formed UTF-8.
//
// Converting a converted text again may change it further: convert each text once.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace text {

/// One rewrite: every match of `From` becomes `To`. Both are written with Burmese code points as
/// \uXXXX escapes; "$1" ... "$9" in `To` insert the captured groups (an unmatched group inserts
/// nothing) and an empty `To` deletes the match.
struct Rule {
    std::string_view From;  ///< regular expression (lookahead, classes, back-references)
    std::string_view To;    ///< replacement text
};

class Converter {
  public:
    /// The Unicode-to-Zawgyi rule list: 79 rules in their fixed order.
    static std::span<const Rule> UniRules();

    /// Applies `rules` to `input` in order, compiling them for this call. For a one-off list; the
    /// Unicode-to-Zawgyi list has its compiled form cached behind `Uni2ZG`.
    static std::string Convert(std::span<const Rule> rules, std::string_view input);

    /// `Convert(UniRules(), uni)`, on the cached compiled list.
    static std::string Uni2ZG(std::string_view uni);
    static std::string ConvertUni2Zg(std::string_view str) { return Uni2ZG(str); }
};

}  // namespace text
