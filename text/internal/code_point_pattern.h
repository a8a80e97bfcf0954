// A regular-expression matcher of our own over decoded code points, for the forms rule lists are
// written in: literal code points (\uXXXX, \x{...}, escaped punctuation, plain UTF-8), classes with
// ranges and negation, capturing and non-capturing groups, alternation, greedy quantifiers (?, *, +,
// {m}, {m,}, {m,n}), positive and negative lookahead and back-references \1..\9.
//
//   auto pattern = internal::CodePointPattern::Compile(R"((\u1064)([\u1000-\u1021])\u102d)");
//   if (pattern && pattern->MatchAt(text, 3, false, caps, scratch)) { /* caps[0], caps[1]: the match */ }
//
// It matches as PCRE2 does (leftmost, greedy first, alternatives in order, lookahead atomic, an
// unset group's back-reference failing), so that the converter may run the rules on it instead of
// PCRE2 and give the same text. `Compile` refuses anything outside those forms, and anything PCRE2
// itself might read differently or reject (lazy and possessive quantifiers, lookbehind, '.', '^',
// '$', \d and other class escapes, options, a loop over a group that can match empty...): such a
// list is run by PCRE2 instead. Matching keeps its backtracking on a heap stack of its own, so a long
// text cannot overflow the thread's stack.
//
// Internal to text/: no guarantee of stability.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace text::internal {

/// Code points U+1000..U+109F as three 64-bit words: the letters a rule looks at or a text holds.
struct BlockWords {
    static constexpr char32_t kBase = 0x1000;
    static constexpr std::size_t kSize = 0xA0;
    std::uint64_t w[3] = {0, 0, 0};

    static bool InBlock(char32_t cp) { return cp - kBase < kSize; }
    void Set(char32_t cp) { w[(cp - kBase) >> 6] |= std::uint64_t{1} << ((cp - kBase) & 63); }
    bool Has(char32_t cp) const { return (w[(cp - kBase) >> 6] >> ((cp - kBase) & 63)) & 1; }
    bool Meets(const BlockWords& o) const { return ((w[0] & o.w[0]) | (w[1] & o.w[1]) | (w[2] & o.w[2])) != 0; }
    void Add(const BlockWords& o) {
        w[0] |= o.w[0];
        w[1] |= o.w[1];
        w[2] |= o.w[2];
    }
};

/// The letters of the block that `text` holds.
BlockWords BlockLettersOf(std::u32string_view text);

/// Well-formed UTF-8 to code points and back; the decoder also gives the block letters it saw.
void DecodeUtf8(std::string_view wellFormed, std::u32string& out, BlockWords& letters);
void EncodeUtf8(std::u32string_view text, std::string& out);

class CodePointPattern {
  public:
    static constexpr std::size_t kUnset = static_cast<std::size_t>(-1);
    /// Backtracking state, kept by the caller between matches so that matching allocates nothing.
    struct Scratch {
        struct Frame {
            std::uint32_t kind;
            std::uint32_t pc;
            std::size_t sp;
            std::size_t aux;
        };
        std::vector<Frame> stack;
    };

    /// Nothing when the pattern is not one this matcher reads exactly as PCRE2 does.
    static std::optional<CodePointPattern> Compile(std::string_view pattern);

    /// Capturing groups of the pattern; a match fills 2 * (GroupCount() + 1) offsets.
    std::uint32_t GroupCount() const { return groups_; }
    /// True when some match may be empty; then every place must be tried.
    bool Nullable() const { return nullable_; }
    /// False only where no match can begin with `cp` (always true for a nullable pattern).
    bool MayBeginWith(char32_t cp) const {
        return nullable_ || (BlockWords::InBlock(cp) ? first_.Has(cp) : firstOther_);
    }

    /// The code point when the pattern is that one code point alone.
    std::optional<char32_t> SingleCodePoint() const {
        if (program_.size() == 2 && program_[0].op == kChar) return static_cast<char32_t>(program_[0].a);
        return std::nullopt;
    }

    /// Tries a match beginning exactly at `start`. On success `caps` (at least 2 * (GroupCount() + 1)
    /// entries) holds the match in [0], [1] and each group's bounds after it, kUnset where a group
    /// took no part. `notEmpty` refuses an empty match, as PCRE2_NOTEMPTY_ATSTART does.
    bool MatchAt(std::u32string_view text, std::size_t start, bool notEmpty, std::span<std::size_t> caps,
                 Scratch& scratch) const;

  private:
    struct ClassSet {
        BlockWords block;
        std::vector<std::pair<char32_t, char32_t>> others;  ///< ranges outside the block
        bool negated = false;
        bool Has(char32_t cp) const;
    };
    enum Op : std::uint8_t { kChar, kClass, kRepeat, kSplit, kJmp, kSave, kBackref, kLook, kLookEnd, kMatch };
    struct Inst {
        Op op;
        bool negated = false;     ///< kLook: negative lookahead; kRepeat: `a` names a class
        std::uint32_t a = 0;      ///< code point, class index, target, capture slot or group
        std::uint32_t b = 0;      ///< kSplit: the other target; kLook: where the text after it goes on
        std::uint32_t min = 0;    ///< kRepeat
        std::uint32_t max = 0;    ///< kRepeat (UINT32_MAX when unbounded)
    };
    friend class PatternCompiler;

    std::vector<Inst> program_;
    std::vector<ClassSet> classes_;
    std::uint32_t groups_ = 0;
    bool nullable_ = true;
    BlockWords first_;
    bool firstOther_ = true;
};

}  // namespace text::internal
