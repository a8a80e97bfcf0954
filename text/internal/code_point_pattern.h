// A regular-expression matcher of our own for the forms rule lists are written in: literal code points
// (\uXXXX, \x{...}, escaped punctuation, plain UTF-8), classes with ranges and negation, capturing and
// non-capturing groups, alternation, greedy quantifiers (?, *, +, {m}, {m,}, {m,n}), positive and
// negative lookahead and back-references \1..\9. It matches over one byte per code point (`CodeMap`):
// the letters of U+1000..U+109F, each other code point a list names, and one code for every code
// point no pattern names, which no pattern can tell apart.
//
//   auto pattern = internal::CodePointPattern::Compile(R"((\u1064)([\u1000-\u1021])\u102d)");
//   CodeMap map;  map.AddAll(pattern->Named());     // with every other rule's code points
//   pattern->Bind(map);
//   if (pattern->MatchAt(codes, n, 3, false, caps, scratch)) { /* caps[0], caps[1]: the match */ }
//
// It matches as PCRE2 does (leftmost, greedy first, alternatives in order, lookahead atomic, an
// unset group's back-reference failing), so that the converter may run the rules on it instead of
// PCRE2 and give the same text. `Compile` refuses anything outside those forms, and anything PCRE2
// itself might read differently or reject (lazy and possessive quantifiers, lookbehind, '.', '^',
// '$', \d and other class escapes, options, a loop over a group that can match empty...), and class
// ranges outside the block: such a list is run by PCRE2 instead. Matching keeps its backtracking on a
// heap stack of its own, so a long text cannot overflow the thread's stack.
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

/// One byte per code point: U+1000 + c for c < kFirstNamed; each other code point the rules name
/// (in a pattern or a replacement) from kFirstNamed on; kUnnamed for every other code point.
class CodeMap {
  public:
    static constexpr std::uint8_t kFirstNamed = BlockWords::kSize;
    static constexpr std::uint8_t kUnnamed = 255;

    CodeMap();
    /// False when the map is full (more than 95 named code points).
    bool Add(char32_t cp);
    std::uint8_t Code(char32_t cp) const {
        if (BlockWords::InBlock(cp)) return static_cast<std::uint8_t>(cp - BlockWords::kBase);
        if (cp < 0x80) return ascii_[cp];
        return Lookup(cp);
    }
    std::size_t NamedCount() const { return named_.size(); }
    /// The code point of a code below kFirstNamed + NamedCount().
    char32_t CodePoint(std::uint8_t code) const {
        return code < kFirstNamed ? BlockWords::kBase + code : named_[code - kFirstNamed];
    }

  private:
    std::uint8_t Lookup(char32_t cp) const;
    std::vector<char32_t> named_;
    std::uint8_t ascii_[128];
};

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

    /// The code points outside the block the pattern names; each needs a code of its own.
    const std::vector<char32_t>& Named() const { return named_; }
    /// Turns the pattern's code points into codes of `map`, which must hold Named(). Once only,
    /// before matching.
    void Bind(const CodeMap& map);

    /// Capturing groups of the pattern; a match fills 2 * (GroupCount() + 1) offsets.
    std::uint32_t GroupCount() const { return groups_; }
    /// True when some match may be empty; then every place must be tried.
    bool Nullable() const { return nullable_; }
    /// False only where no match can begin with `code` (always true for a nullable pattern).
    bool MayBeginWith(std::uint8_t code) const { return first_.Has(code); }

    /// Groups that may capture a code point no pattern names (bit g for group g), and whether
    /// every such code point a match consumes is captured by exactly one of them, so that a
    /// replacement writing each of them once, in order, keeps those code points as they came.
    std::uint64_t UnnamedGroups() const { return unnamedGroups_; }
    bool UnnamedOnlyInGroups() const { return unnamedOnlyInGroups_; }

    /// The code point when the pattern is that one code point alone.
    std::optional<char32_t> SingleCodePoint() const {
        if (program_.size() == 2 && program_[0].op == kChar) return single_;
        return std::nullopt;
    }

    /// Tries a match beginning exactly at `start` of the `n` codes at `text`. On success `caps` (at
    /// least 2 * (GroupCount() + 1) entries) holds the match in [0], [1] and each group's bounds
    /// after it, kUnset where a group took no part. `notEmpty` refuses an empty match, as
    /// PCRE2_NOTEMPTY_ATSTART does.
    bool MatchAt(const std::uint8_t* text, std::size_t n, std::size_t start, bool notEmpty, std::size_t* caps,
                 Scratch& scratch) const {
        // Here, so that a shaped match does not pay for the program's frame.
        return shaped_ ? MatchShape(text, n, start, notEmpty, caps)
                       : MatchProgram(text, n, start, notEmpty, caps, scratch);
    }

  private:
    // A class as written: letters of the block, named code points outside it.
    struct ClassSet {
        BlockWords block;
        std::vector<char32_t> named;
        bool negated = false;
    };
    // A class over codes.
    struct CodeSet {
        std::uint64_t w[4] = {0, 0, 0, 0};
        bool Has(std::uint8_t c) const { return (w[c >> 6] >> (c & 63)) & 1; }
        void Set(std::uint8_t c) { w[c >> 6] |= std::uint64_t{1} << (c & 63); }
    };
    enum Op : std::uint8_t { kChar, kClass, kRepeat, kSplit, kJmp, kSave, kBackref, kLook, kLookEnd, kMatch };
    struct Inst {
        Op op;
        bool negated = false;   ///< kLook: negative lookahead; kRepeat: `a` names a class
        std::uint32_t a = 0;    ///< code point (code once bound), class index, target, capture slot or group
        std::uint32_t b = 0;    ///< kSplit: the other target; kLook: where the text after it goes on
        std::uint32_t min = 0;  ///< kRepeat
        std::uint32_t max = 0;  ///< kRepeat (UINT32_MAX when unbounded)
    };
    friend class PatternCompiler;

    // A pattern that is a plain sequence of single code points, each once, optional or repeated,
    // with groups around them (an optional group around one of them) is matched by a loop over
    // that sequence instead of the program: most rules of a list are of that shape.
    struct ShapeItem {
        CodeSet set;
        std::uint32_t min = 1;
        std::uint32_t max = 1;
    };
    static constexpr std::size_t kMaxShapeItems = 8;
    static constexpr std::uint32_t kAlwaysTakes = kMaxShapeItems + 1;  ///< an item index that never took nothing
    struct ShapeSave {
        std::uint32_t slot;      ///< capture slot
        std::uint32_t boundary;  ///< set to where item `boundary` begins (the match's end past the last)
        /// An optional group's item: when it took nothing, the slot is unset.
        std::uint32_t unsetIfNone = kAlwaysTakes;
    };
    void FindShape();
    bool MatchProgram(const std::uint8_t* text, std::size_t n, std::size_t start, bool notEmpty, std::size_t* caps,
                      Scratch& scratch) const;
    bool MatchShape(const std::uint8_t* text, std::size_t n, std::size_t start, bool notEmpty, std::size_t* caps) const;
    bool shaped_ = false;
    bool shapeFills_ = true;  ///< some capture slot is in no ShapeSave, so all are unset first
    std::vector<ShapeItem> shapeItems_;
    std::vector<ShapeSave> shapeSaves_;

    std::vector<Inst> program_;
    std::vector<ClassSet> classes_;
    std::vector<CodeSet> codeClasses_;  ///< `classes_` over codes, once bound
    std::vector<char32_t> named_;
    std::uint32_t groups_ = 0;
    bool nullable_ = true;
    BlockWords firstBlock_;
    bool firstOther_ = true;  ///< a match may begin with a code point outside the block
    CodeSet first_;           ///< codes a match may begin with, once bound
    char32_t single_ = 0;
    std::uint64_t unnamedGroups_ = 0;
    bool unnamedOnlyInGroups_ = false;
};

}  // namespace text::internal
