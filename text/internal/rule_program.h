// A rule list compiled for repeated use: each rule's pattern compiled by our own matcher (see
// code_point_pattern.h; the whole list, when it reads every pattern exactly as PCRE2 does and the
// list keeps the code points no rule names in order) or else by PCRE2 (UTF mode, JIT), its
// replacement split into literal text and group references, the letters any match of it must
// contain, so that a rule that cannot match a text is skipped without running it, and how every
// match begins, so that the (anchored) matcher runs only where a match can start.
//
//   const internal::RuleProgram program(rules);        // compiles every rule once
//   std::string out = program.Apply(wellFormedUtf8);   // thread-safe; const
//
// Result: exactly what applying the rules one after another gives, each replacing every
// non-overlapping match from left to right (a global substitute), empty matches included.
// A rule whose pattern or replacement is rejected is logged once and skipped.
//
// Internal to text/: no guarantee of stability.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "text/converter.h"

namespace text::internal {

/// The pattern with every \uXXXX escape written as \x{XXXX}, the form PCRE2 reads.
std::string TranslatePattern(std::string_view pattern);

class RuleProgram {
  public:
    explicit RuleProgram(std::span<const Rule> rules);
    ~RuleProgram();
    RuleProgram(const RuleProgram&) = delete;
    RuleProgram& operator=(const RuleProgram&) = delete;

    std::size_t RuleCount() const;
    /// False when rule `index` was rejected (its pattern does not compile, or its replacement names
    /// a group the pattern does not have) and is skipped.
    bool Compiled(std::size_t index) const;
    /// True when rule `index` needs at least one code point of U+1000..U+109F to match.
    bool NeedsMyanmarLetter(std::size_t index) const;
    /// True when every rule does, so that text without such a letter passes unchanged.
    bool NeedsMyanmar() const;

    /// Applies every rule in order. `text` must be well-formed UTF-8 (see internal/utf8.h).
    std::string Apply(std::string_view text) const;
    /// The same for any text: nothing when it is not well-formed UTF-8. Checks while it reads,
    /// where `Apply` after a separate check would read the text twice.
    std::optional<std::string> ApplyIfWellFormed(std::string_view text) const;
    /// `Apply(Sanitise(text))` for any text (see internal/utf8.h), reading it once where it can.
    std::string ApplyRepaired(std::string_view text) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace text::internal
