#include "text/internal/rule_program.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <bitset>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/base/utf8.h"
#include "engine/platform/log.h"
#include "text/internal/code_point_pattern.h"
#include "text/internal/utf8.h"

// Contents:
//   [1] Escapes: \uXXXX in patterns and replacements
//   [2] Letter sets: which letters any match of a pattern contains, and how it begins
//   [3] Replacement templates
//   [4] Compiling a rule list
//   [5] Applying it

namespace text::internal {
namespace {

// ---- [1] Escapes ------------------------------------------------------------------------------

constexpr char32_t kSetBase = 0x1000;  // the letter sets cover U+1000..U+109F
constexpr std::size_t kSetSize = 0xA0;
using LetterSet = std::bitset<kSetSize>;
// A LetterSet as plain words, for the test made before every rule.
struct Words {
    std::uint64_t w[3] = {0, 0, 0};
    Words() = default;
    explicit Words(const std::uint64_t (&words)[3]) : w{words[0], words[1], words[2]} {}
    Words(std::uint64_t w0, std::uint64_t w1, std::uint64_t w2) : w{w0, w1, w2} {}
    explicit Words(const LetterSet& set) {
        for (std::size_t i = 0; i < kSetSize; ++i) {
            if (set.test(i)) w[i >> 6] |= std::uint64_t{1} << (i & 63);
        }
    }
    bool Meets(const Words& o) const { return ((w[0] & o.w[0]) | (w[1] & o.w[1]) | (w[2] & o.w[2])) != 0; }
    void Add(const Words& o) {
        w[0] |= o.w[0];
        w[1] |= o.w[1];
        w[2] |= o.w[2];
    }
};
constexpr std::uint8_t kOtherCode = kSetSize;  // any code point outside U+1000..U+109F
constexpr std::size_t kCodes = kSetSize + 1;

bool InSet(char32_t cp) {
    return cp >= kSetBase && cp < kSetBase + kSetSize;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads the four hex digits of a \uXXXX escape starting at `at` (just past "\u").
std::optional<char32_t> ReadU4(std::string_view s, std::size_t at) {
    if (at + 4 > s.size()) return std::nullopt;
    char32_t cp = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const int v = HexValue(s[at + i]);
        if (v < 0) return std::nullopt;
        cp = cp * 16 + static_cast<char32_t>(v);
    }
    return cp;
}

// ---- [2] Letter sets --------------------------------------------------------------------------
//
// Two things are read from each pattern, both only ever necessary conditions for a match:
//  - `needs`: sets such that every match contains at least one letter of each. A rule whose sets do
//    not all meet the letters present in the text cannot match it and is skipped.
//  - `items`: how every match begins, one code point per item (a set of letters or its complement,
//    possibly optional). Only places where the text begins that way are handed to the (anchored)
//    matcher; in Burmese, where every letter starts with the byte E1, PCRE2's own start-up search
//    cannot rule places out cheaply.
// The reader understands the regular-expression forms the rule lists use; on anything else it
// gives up, and the rule then always runs an ordinary search, which is slower but never wrong.

struct Item {
    LetterSet set;
    bool negated = false;  ///< any code point but those of `set` (letters or not)
    bool optional = false;
    bool repeated = false;  ///< one code point or more (with `optional`: any number)
};

struct PatternLetters {
    std::vector<LetterSet> needs;  ///< every match holds a letter of each set
    std::vector<Item> items;       ///< every match begins with code points matching these in turn
};

class LetterSetReader {
  public:
    explicit LetterSetReader(std::string_view pattern) : p_(pattern) {}

    std::optional<PatternLetters> Read() {
        auto node = Alternation();
        if (!node || pos_ != p_.size()) return std::nullopt;
        PatternLetters letters{std::move(node->needs), std::move(node->items)};
        // Only a pattern whose every match consumes a letter is tried at candidates alone; one that
        // can match empty needs the empty-match steps of an ordinary search.
        const auto consumed = letters.items.begin() + static_cast<std::ptrdiff_t>(node->consumed);
        if (std::all_of(letters.items.begin(), consumed, [](const Item& i) { return i.optional; }))
            letters.items.clear();
        return letters;
    }

  private:
    enum class Kind { kSingle, kGroup, kLookahead, kOther };
    struct Node {
        Kind kind = Kind::kOther;
        std::vector<LetterSet> needs;
        std::vector<Item> items;   ///< how a match of the node begins
        std::size_t consumed = 0;  ///< leading items the node itself consumes (the rest are looked ahead at)
        bool complete = false;     ///< `items` describe the node's matches exactly
    };
    struct Repeat {
        unsigned min = 1;
        unsigned max = 1;  ///< UINT_MAX when unbounded
    };

    bool AtEnd() const { return pos_ >= p_.size(); }
    char Peek() const { return p_[pos_]; }

    static Node Single(const LetterSet& set, bool negated) {
        Node node;
        node.kind = Kind::kSingle;
        if (!negated) node.needs.push_back(set);
        node.items.push_back(Item{set, negated, false});
        node.consumed = 1;
        node.complete = true;
        return node;
    }

    static Node Letter(char32_t cp) {
        if (!InSet(cp)) return Node{};
        LetterSet one;
        one.set(cp - kSetBase);
        return Single(one, false);
    }

    std::optional<Node> Alternation() {
        std::vector<Node> branches;
        for (;;) {
            auto branch = Sequence();
            if (!branch) return std::nullopt;
            branches.push_back(std::move(*branch));
            if (AtEnd() || Peek() != '|') break;
            ++pos_;
        }
        if (branches.size() == 1) return std::move(branches.front());
        // A match takes one branch, so it holds a letter of some branch's first set.
        Node node;
        LetterSet any;
        for (const Node& b : branches) {
            if (b.needs.empty()) return node;
            any |= b.needs.front();
        }
        node.needs.push_back(any);
        return node;
    }

    std::optional<Node> Sequence() {
        Node seq;
        seq.kind = Kind::kGroup;
        bool open = true;  // every atom so far went into `items`
        while (!AtEnd() && Peek() != '|' && Peek() != ')') {
            auto atom = Atom();
            if (!atom) return std::nullopt;
            auto repeat = ReadRepeat();
            if (!repeat) return std::nullopt;
            if (repeat->min > 0) seq.needs.insert(seq.needs.end(), atom->needs.begin(), atom->needs.end());
            if (!open) continue;
            const bool once = repeat->min == 1 && repeat->max == 1;
            const bool maybe = repeat->min == 0 && repeat->max == 1;
            const bool loop = repeat->min <= 1 && repeat->max == UINT_MAX;  // * or +
            if (atom->kind == Kind::kSingle && (once || maybe || loop)) {
                Item item = atom->items.front();
                item.optional = repeat->min == 0;
                item.repeated = loop;
                seq.items.push_back(item);
                seq.consumed = seq.items.size();
            } else if (atom->kind == Kind::kGroup && once) {
                seq.consumed = seq.items.size() + atom->consumed;
                seq.items.insert(seq.items.end(), atom->items.begin(), atom->items.end());
                open = atom->complete;
            } else if (atom->kind == Kind::kGroup && maybe && atom->complete && atom->items.size() == 1) {
                // (x)? and (x*)? begin as x? and x* do.
                Item item = atom->items.front();
                item.optional = true;
                seq.items.push_back(item);
                seq.consumed = seq.items.size();
            } else if (atom->kind == Kind::kLookahead && once) {
                // What follows must also begin as the lookahead says; the two cannot both be followed.
                seq.items.insert(seq.items.end(), atom->items.begin(), atom->items.end());
                open = false;
            } else {
                open = false;
            }
        }
        seq.complete = open;
        return seq;
    }

    std::optional<Repeat> ReadRepeat() {
        Repeat r;
        if (AtEnd()) return r;
        const char c = Peek();
        auto number = [&](std::size_t& i) {
            unsigned v = 0;
            while (i < p_.size() && p_[i] >= '0' && p_[i] <= '9' && v < 100000)
                v = v * 10 + static_cast<unsigned>(p_[i++] - '0');
            return v;
        };
        if (c == '?') {
            r = {0, 1};
            ++pos_;
        } else if (c == '*') {
            r = {0, UINT_MAX};
            ++pos_;
        } else if (c == '+') {
            r = {1, UINT_MAX};
            ++pos_;
        } else if (c == '{') {
            std::size_t i = pos_ + 1;
            const std::size_t digits = i;
            r.min = number(i);
            if (i == digits || i >= p_.size()) return std::nullopt;
            r.max = r.min;
            if (p_[i] == ',') {
                const std::size_t more = ++i;
                r.max = number(i);
                if (i == more) r.max = UINT_MAX;
            }
            if (i >= p_.size() || p_[i] != '}') return std::nullopt;
            pos_ = i + 1;
        } else {
            return r;
        }
        if (!AtEnd() && (Peek() == '?' || Peek() == '+')) ++pos_;  // lazy or possessive: no new strings
        return r;
    }

    std::optional<Node> Atom() {
        const char c = p_[pos_++];
        switch (c) {
            case '\\': {
                auto cp = Escape();
                if (!cp) return std::nullopt;
                return *cp == kNoLetter ? Node{} : Letter(*cp);
            }
            case '[':
                return Class();
            case '(':
                return Group();
            case '.':
            case '^':
            case '$':
                return Node{};
            case ')':
            case '|':
            case '*':
            case '+':
            case '?':
            case '{':
            case ']':
            case '}':
                return std::nullopt;
            default: {
                --pos_;
                char32_t cp = 0;
                const std::size_t len = engine::utf8::Decode(p_.substr(pos_), cp);
                if (len == 0) return std::nullopt;
                pos_ += len;
                return Letter(cp);
            }
        }
    }

    static constexpr char32_t kNoLetter = 0xFFFFFFFF;  // an escape that matches no fixed letter

    // Just past a backslash: the code point it stands for, kNoLetter for a back-reference or a
    // class such as \d, nothing for an escape this reader does not know.
    std::optional<char32_t> Escape() {
        if (AtEnd()) return std::nullopt;
        const char c = p_[pos_++];
        if (c == 'u') {
            auto cp = ReadU4(p_, pos_);
            if (cp) pos_ += 4;
            return cp;
        }
        if (c == 'x' && !AtEnd() && Peek() == '{') {
            char32_t cp = 0;
            std::size_t i = pos_ + 1;
            for (; i < p_.size() && p_[i] != '}'; ++i) {
                const int v = HexValue(p_[i]);
                if (v < 0 || cp > 0x10FFFF) return std::nullopt;
                cp = cp * 16 + static_cast<char32_t>(v);
            }
            if (i >= p_.size() || i == pos_ + 1) return std::nullopt;
            pos_ = i + 1;
            return cp;
        }
        if (c >= '1' && c <= '9') {  // a single-digit back-reference
            if (!AtEnd() && Peek() >= '0' && Peek() <= '9') return std::nullopt;
            return kNoLetter;
        }
        if (c != '\0' && std::strchr("dDsSwWbBhHvVR", c) != nullptr) return kNoLetter;
        if (c != '\0' && std::strchr("\\^$.|?*+()[]{}/- ", c) != nullptr) return static_cast<char32_t>(c);
        return std::nullopt;
    }

    // Just past '['.
    std::optional<Node> Class() {
        bool negated = false;
        if (!AtEnd() && Peek() == '^') {
            negated = true;
            ++pos_;
        }
        LetterSet members;
        bool outside = false;  // holds something the sets cannot express
        bool first = true;
        for (;;) {
            if (AtEnd()) return std::nullopt;
            if (Peek() == ']' && !first) {
                ++pos_;
                break;
            }
            first = false;
            auto lo = ClassMember();
            if (!lo) return std::nullopt;
            char32_t hi = *lo;
            if (pos_ + 1 < p_.size() && Peek() == '-' && p_[pos_ + 1] != ']') {
                ++pos_;
                auto end = ClassMember();
                if (!end || *end == kNoLetter || *lo == kNoLetter || *end < *lo) return std::nullopt;
                hi = *end;
            }
            if (*lo == kNoLetter) {
                outside = true;
                continue;
            }
            if (*lo < kSetBase || hi >= kSetBase + kSetSize) outside = true;
            for (char32_t cp = std::max(*lo, kSetBase); cp <= hi && InSet(cp); ++cp) members.set(cp - kSetBase);
        }
        if (outside) return Node{};
        if (!negated && members.none()) return Node{};
        return Single(members, negated);
    }

    std::optional<char32_t> ClassMember() {
        if (AtEnd()) return std::nullopt;
        const char c = Peek();
        if (c == '\\') {
            ++pos_;
            auto cp = Escape();
            if (cp && *cp == 'b') return std::nullopt;  // [\b] is a backspace
            return cp;
        }
        if (c == '[') return std::nullopt;  // POSIX classes: not used by the lists
        char32_t cp = 0;
        const std::size_t len = engine::utf8::Decode(p_.substr(pos_), cp);
        if (len == 0) return std::nullopt;
        pos_ += len;
        return cp;
    }

    // Just past '('. A positive lookaround's letters count (what it looks at is in the text); a
    // lookahead also tells how the text after it begins.
    std::optional<Node> Group() {
        Kind kind = Kind::kGroup;
        bool counts = true;
        if (!AtEnd() && Peek() == '?') {
            const std::string_view rest = p_.substr(pos_);
            if (rest.starts_with("?:")) {
                pos_ += 2;
            } else if (rest.starts_with("?=")) {
                pos_ += 2;
                kind = Kind::kLookahead;
            } else if (rest.starts_with("?!") || rest.starts_with("?<!")) {
                pos_ += rest[1] == '!' ? 2 : 3;
                counts = false;
            } else if (rest.starts_with("?<=")) {
                pos_ += 3;
                kind = Kind::kOther;
            } else {
                return std::nullopt;  // options, names, conditionals...
            }
        }
        auto inner = Alternation();
        if (!inner || AtEnd() || Peek() != ')') return std::nullopt;
        ++pos_;
        if (!counts) return Node{};
        inner->kind = kind;
        if (kind != Kind::kGroup) inner->consumed = 0;
        if (kind == Kind::kOther) inner->items.clear();
        return inner;
    }

    std::string_view p_;
    std::size_t pos_ = 0;
};

// The letters of well-formed text.
Words LettersOf(std::string_view text) {
    std::uint64_t words[3] = {0, 0, 0};
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        if (p[i] != 0xE1) continue;
        const std::size_t letter = ((p[i + 1] - 0x80u) << 6) | (p[i + 2] - 0x80u);
        if (letter < kSetSize) words[letter >> 6] |= std::uint64_t{1} << (letter & 63);
        i += 2;
    }
    return Words(words);
}

// ---- [3] Replacement templates ----------------------------------------------------------------

struct Piece {
    std::string text;  ///< literal text inserted before the group
    int group = -1;    ///< group inserted after `text`, or -1
};

// Splits a replacement into pieces; nothing when it uses a form of '$' that is not a group number.
std::optional<std::vector<Piece>> ParseReplacement(std::string_view to) {
    std::vector<Piece> pieces(1);
    for (std::size_t i = 0; i < to.size();) {
        const char c = to[i];
        if (c == '\\' && i + 1 < to.size() && to[i + 1] == 'u') {
            if (auto cp = ReadU4(to, i + 2)) {
                engine::utf8::Append(pieces.back().text, *cp);
                i += 6;
                continue;
            }
        }
        if (c == '$') {
            std::size_t j = i + 1;
            const bool braced = j < to.size() && to[j] == '{';
            if (braced) ++j;
            if (j < to.size() && to[j] == '$' && !braced) {
                pieces.back().text += '$';
                i = j + 1;
                continue;
            }
            int group = 0;
            const std::size_t digits = j;
            while (j < to.size() && to[j] >= '0' && to[j] <= '9' && group < 100000)
                group = group * 10 + (to[j++] - '0');
            if (j == digits) return std::nullopt;
            if (braced) {
                if (j >= to.size() || to[j] != '}') return std::nullopt;
                ++j;
            }
            pieces.back().group = group;
            pieces.emplace_back();
            i = j;
            continue;
        }
        pieces.back().text += c;
        ++i;
    }
    return pieces;
}

// A pattern of plain letters only, as UTF-8: such a rule is a plain search and replace.
std::optional<std::string> PlainLetters(std::string_view pattern) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '\\') {
            if (i + 1 < pattern.size() && pattern[i + 1] == 'u') {
                if (auto cp = ReadU4(pattern, i + 2)) {
                    engine::utf8::Append(out, *cp);
                    i += 6;
                    continue;
                }
            }
            return std::nullopt;
        }
        if (std::strchr("^$.|?*+()[]{}", c) != nullptr || c == '\0') return std::nullopt;
        out += c;
        ++i;
    }
    if (out.empty()) return std::nullopt;
    return out;
}

// ---- [4] Compiling a rule list ----------------------------------------------------------------

struct CompiledRule {
    bool ok = false;
    pcre2_code* code = nullptr;
    bool jit = false;
    std::optional<std::string> plain;  ///< the pattern when it is plain letters
    std::vector<Piece> pieces;
    bool hasGroups = false;
    // How every match begins, as a small automaton over code points: bit j of a state means "item
    // j is next"; bit `accept` means the items are matched.
    pcre2_code* anchored = nullptr;  ///< the pattern compiled to match only at a given place
    bool anchoredJit = false;
    // Per code (see `TextIndex`; our own matcher's codes past kOtherCode are all "other"), the items it matches.
    std::array<std::uint32_t, 256> itemsMatching{};
    // Per code: bit 0, a match may begin with it; bit 1, a match's second code point may be it;
    // bit 2, its third; bit 3, a match may end with it as its second.
    std::array<std::uint8_t, 256> place{};
    bool twoOrMore = false;  ///< every match of the items is two code points or more
    // `place` bits 1 and 2 as nibble tables (see PlacePairs): per low nibble, the high nibbles
    // 0-7 and 8-15 whose code has the bit.
    std::array<std::uint8_t, 16> firstLow{}, firstHigh{}, secondLow{}, secondHigh{};
    // The tests of the 32-place scan (Places32), every code passing each when a match may be one
    // code point: the second code point's set, the third's unless the match may end with the
    // second (`ends`), where the fixed letter is (anchorPass 0xFF when there is none).
    struct Wide {
        std::array<std::uint8_t, 16> secondLow{}, secondHigh{}, thirdLow{}, thirdHigh{}, endsLow{}, endsHigh{};
        std::size_t anchorAt = 0;
        std::uint8_t anchorPass = 0xFF;
    } wide;
    Words adds;  ///< letters the replacement's own text brings in
    std::uint32_t optionalItems = 0;
    std::uint32_t repeatedItems = 0;
    std::uint32_t startState = 0;
    std::uint32_t accept = 0;  ///< 0: no items, search everywhere
    // A single letter every match holds at a fixed distance from its start, found by memchr.
    std::uint8_t anchorCode = 0;
    int anchorOffset = -1;  ///< -1: none
    mutable std::atomic<bool> failureLogged{false};
};

}  // namespace

std::string TranslatePattern(std::string_view pattern) {
    std::string out;
    out.reserve(pattern.size() + 8);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\\' && i + 1 < pattern.size()) {
            if (pattern[i + 1] == 'u' && ReadU4(pattern, i + 2)) {
                out += "\\x{";
                out.append(pattern.substr(i + 2, 4));
                out += '}';
                i += 5;
            } else {
                out += c;
                out += pattern[++i];  // keeps "\\u" an escaped backslash followed by 'u'
            }
            continue;
        }
        out += c;
    }
    return out;
}

namespace {

// Items that may come next once those of `state` are: an optional item may be passed over.
// Adding `optional` to the bits of `state` inside it carries each through the rest of its run of
// optional items to the item after the run; the bits the carry went through, and where it landed,
// are those that changed.
std::uint32_t PassOptional(std::uint32_t state, std::uint32_t optional) {
    return state | (((state & optional) + optional) ^ optional);
}

// `pattern` is compiled anchored for PCRE2; empty when the rule runs on our own matcher.
void SetUpItems(CompiledRule& rule, const std::string& pattern, std::vector<Item> items) {
    constexpr std::size_t kMaxItems = 30;
    if (items.size() > kMaxItems) items.resize(kMaxItems);  // a shorter beginning still holds
    if (std::all_of(items.begin(), items.end(), [](const Item& i) { return i.optional; })) return;
    if (!pattern.empty()) {
        int error = 0;
        PCRE2_SIZE offset = 0;
        rule.anchored = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                      PCRE2_UTF | PCRE2_ANCHORED, &error, &offset, nullptr);
        if (rule.anchored == nullptr) return;
        rule.anchoredJit = pcre2_jit_compile(rule.anchored, PCRE2_JIT_COMPLETE) == 0;
    }
    for (std::size_t j = 0; j < items.size(); ++j) {
        const std::uint32_t bit = 1u << j;
        for (std::size_t letter = 0; letter < kSetSize; ++letter) {
            if (items[j].set.test(letter) != items[j].negated) rule.itemsMatching[letter] |= bit;
        }
        if (items[j].negated) rule.itemsMatching[kOtherCode] |= bit;
        if (items[j].optional) rule.optionalItems |= bit;
        if (items[j].repeated) rule.repeatedItems |= bit;
    }
    rule.accept = 1u << items.size();
    rule.startState = PassOptional(1, rule.optionalItems);
    std::uint32_t afterOne = 0;  // states possible after any first code point
    for (std::size_t code = 0; code < kCodes; ++code) {
        const std::uint32_t matched = rule.startState & rule.itemsMatching[code];
        if (matched != 0) rule.place[code] |= 1;
        afterOne |= PassOptional((matched << 1) | (matched & rule.repeatedItems), rule.optionalItems);
    }
    rule.twoOrMore = (afterOne & rule.accept) == 0;
    std::uint32_t afterTwo = 0;  // and after any second one
    for (std::size_t code = 0; code < kCodes; ++code) {
        const std::uint32_t matched = afterOne & rule.itemsMatching[code];
        if (matched != 0) rule.place[code] |= 2;
        const std::uint32_t next = PassOptional((matched << 1) | (matched & rule.repeatedItems), rule.optionalItems);
        if (next & rule.accept) rule.place[code] |= 8;
        afterTwo |= next;
    }
    for (std::size_t code = 0; code < kCodes; ++code) {
        if ((afterTwo & rule.itemsMatching[code]) != 0) rule.place[code] |= 4;
    }
    for (std::size_t code = kCodes; code < 256; ++code) {
        rule.itemsMatching[code] = rule.itemsMatching[kOtherCode];
        rule.place[code] = rule.place[kOtherCode];
    }
    for (std::size_t code = 0; code < 256; ++code) {
        const auto bit = static_cast<std::uint8_t>(1u << ((code >> 4) & 7));
        auto& first = code < 128 ? rule.firstLow : rule.firstHigh;
        auto& second = code < 128 ? rule.secondLow : rule.secondHigh;
        if (rule.place[code] & 1) first[code & 15] |= bit;
        if (rule.place[code] & 2) second[code & 15] |= bit;
        auto& wideSecond = code < 128 ? rule.wide.secondLow : rule.wide.secondHigh;
        auto& wideThird = code < 128 ? rule.wide.thirdLow : rule.wide.thirdHigh;
        auto& wideEnds = code < 128 ? rule.wide.endsLow : rule.wide.endsHigh;
        if (!rule.twoOrMore || (rule.place[code] & 2)) wideSecond[code & 15] |= bit;
        if (!rule.twoOrMore || (rule.place[code] & 4)) wideThird[code & 15] |= bit;
        if (!rule.twoOrMore || (rule.place[code] & 8)) wideEnds[code & 15] |= bit;
    }
    // Items after an optional or repeated one are at no fixed distance from the start.
    for (std::size_t j = 0; j < items.size() && !items[j].optional; ++j) {
        if (!items[j].negated && items[j].set.count() == 1) {
            for (std::size_t letter = 0; letter < kSetSize; ++letter) {
                if (items[j].set.test(letter)) rule.anchorCode = static_cast<std::uint8_t>(letter);
            }
            rule.anchorOffset = static_cast<int>(j);
            rule.wide.anchorAt = j;
            rule.wide.anchorPass = 0;
            break;
        }
        if (items[j].repeated) break;
    }
}

}  // namespace

// The test made for every rule before it runs, kept apart from the rules and small, so that the
// walk through the list stays in the cache.
struct RuleFilter {
    static constexpr std::size_t kMaxNeeds = 3;  // more would only rule out a little more
    std::array<Words, kMaxNeeds> needs{};
    std::uint8_t count = 0;
    bool ok = false;

    // All three slots tested, without a branch a need (their number varies from rule to rule,
    // which the branch predictor cannot follow): the slots past `count` repeat the first need.
    bool MayMatch(const Words& present) const {
        const bool first = needs[0].Meets(present), second = needs[1].Meets(present), third = needs[2].Meets(present);
        return ok & ((first & second & third) | (count == 0));
    }
    // Fills the slots past `count`, once the needs are set.
    void Seal() {
        for (std::size_t i = count; i < kMaxNeeds; ++i) needs[i] = count > 0 ? needs[0] : Words();
    }
};

namespace {

// A rule run by our own matcher, over codes (see CodeMap): its pattern, and its replacement as codes
// and the groups inserted between them.
struct NativeRule {
    CodePointPattern pattern;
    struct Piece {
        std::string codes;  ///< inserted before the group
        int group = -1;     ///< or -1
    };
    std::vector<Piece> pieces;
    std::size_t literalCodes = 0;  ///< codes of all the pieces together
    std::size_t groupWrites = 0;   ///< groups the replacement writes, each as often as it does
    // A run of rules that each replace one code point by fixed text acts on every code point alone,
    // so the run is one map, held by its first rule (the others are `folded`): what each code
    // becomes once the rules have run in turn.
    bool isMap = false;
    bool folded = false;
    bool mapSameLength = true;
    std::bitset<256> mapped;
    std::array<std::uint8_t, 256> mapOne{};  ///< when `mapSameLength`: every code, unmapped ones to themselves
    std::vector<std::uint8_t> mapFrom;       ///< the mapped codes
    std::vector<std::string> mapTo;          ///< otherwise, 256 entries
    // When `mapSameLength` and the mapped codes lie within 16 of each other (the medials and the
    // asat of the Burmese list): what codes mapLow.. become, for a 16-entry shuffle table.
    bool mapNarrow = false;
    std::uint8_t mapLow = 0;
    std::array<std::uint8_t, 16> mapShuffle{};
};

struct NativeList {
    CodeMap map;
    std::vector<NativeRule> rules;
    struct alignas(8) Utf8 {  // eight bytes, so that a code's entry is one scaled index away
        char bytes[4];
        std::uint32_t length;
    };
    std::array<Utf8, 256> utf8{};  ///< each named code written out (the unnamed code excepted)
};

// The rule's one code and its fixed replacement, when it is such a rule.
std::optional<std::pair<std::uint8_t, std::string>> SingleCodeRule(const NativeRule& rule, const CodeMap& map) {
    auto from = rule.pattern.SingleCodePoint();
    if (!from) return std::nullopt;
    std::string to;
    for (const NativeRule::Piece& piece : rule.pieces) {
        if (piece.group >= 0) return std::nullopt;
        to += piece.codes;
    }
    return std::make_pair(map.Code(*from), to);
}

void FuseSingleCodeRuns(std::vector<NativeRule>& rules, const CodeMap& map) {
    for (std::size_t r = 0; r < rules.size();) {
        std::vector<std::pair<std::uint8_t, std::string>> run;
        while (r + run.size() < rules.size()) {
            auto single = SingleCodeRule(rules[r + run.size()], map);
            if (!single) break;
            run.push_back(std::move(*single));
        }
        if (run.size() < 2) {
            r += std::max<std::size_t>(run.size(), 1);
            continue;
        }
        NativeRule& first = rules[r];
        first.isMap = true;
        for (unsigned c = 0; c < 256; ++c) first.mapOne[c] = static_cast<std::uint8_t>(c);
        first.mapTo.assign(256, {});
        for (const auto& [source, unused] : run) {
            if (first.mapped.test(source)) continue;
            std::string text(1, static_cast<char>(source));
            for (const auto& [from, to] : run) {
                std::string next;
                for (char c : text) {
                    if (static_cast<std::uint8_t>(c) == from) {
                        next += to;
                    } else {
                        next += c;
                    }
                }
                text = std::move(next);
            }
            first.mapped.set(source);
            first.mapSameLength &= text.size() == 1;
            first.mapFrom.push_back(source);
            if (text.size() == 1) first.mapOne[source] = static_cast<std::uint8_t>(text[0]);
            first.mapTo[source] = std::move(text);
        }
        if (first.mapSameLength) {
            const auto [low, high] = std::minmax_element(first.mapFrom.begin(), first.mapFrom.end());
            first.mapNarrow = *high - *low < 16;
            first.mapLow = *low;
            for (unsigned i = 0; i < 16 && *low + i < 256; ++i) first.mapShuffle[i] = first.mapOne[*low + i];
        }
        for (std::size_t i = 1; i < run.size(); ++i) rules[r + i].folded = true;
        r += run.size();
    }
}

// Whether the replacement keeps the code points no pattern names as the match held them: each
// group that may capture them written exactly once, in their order (see UnnamedGroups).
bool KeepsUnnamed(const CodePointPattern& pattern, const std::vector<Piece>& pieces) {
    if (!pattern.UnnamedOnlyInGroups()) return false;
    const std::uint64_t groups = pattern.UnnamedGroups();
    std::uint64_t written = 0;
    int last = -1;
    for (const Piece& piece : pieces) {
        if (piece.group < 0 || (groups >> piece.group & 1) == 0) continue;
        if (piece.group <= last) return false;
        last = piece.group;
        written |= std::uint64_t{1} << piece.group;
    }
    return written == groups;
}

// Every rule of the list on our own matcher, or nothing when one of them is outside its forms (or is
// rejected): then the whole list runs on PCRE2, which also logs what it rejects.
std::optional<NativeList> CompileNative(std::span<const Rule> rules) {
    NativeList list;
    std::vector<std::vector<Piece>> replacements;
    std::vector<std::u32string> texts;  // each piece's text as code points, in order
    for (const Rule& rule : rules) {
        auto pattern = CodePointPattern::Compile(rule.From);
        if (!pattern) return std::nullopt;
        auto pieces = ParseReplacement(rule.To);
        if (!pieces) return std::nullopt;
        for (const Piece& piece : *pieces) {
            if (piece.group > static_cast<int>(pattern->GroupCount())) return std::nullopt;
            std::u32string cps;
            for (std::size_t i = 0; i < piece.text.size();) {
                char32_t cp = 0;
                const std::size_t len = engine::utf8::Decode(std::string_view(piece.text).substr(i), cp);
                if (len == 0) return std::nullopt;
                cps += cp;
                i += len;
            }
            for (char32_t cp : cps) {
                if (!list.map.Add(cp)) return std::nullopt;
            }
            texts.push_back(std::move(cps));
        }
        if (!KeepsUnnamed(*pattern, *pieces)) return std::nullopt;
        for (char32_t cp : pattern->Named()) {
            if (!list.map.Add(cp)) return std::nullopt;
        }
        list.rules.push_back({std::move(*pattern), {}});
        replacements.push_back(std::move(*pieces));
    }
    std::size_t text = 0;
    for (std::size_t r = 0; r < list.rules.size(); ++r) {
        NativeRule& native = list.rules[r];
        native.pattern.Bind(list.map);
        for (const Piece& piece : replacements[r]) {
            NativeRule::Piece p;
            for (char32_t cp : texts[text]) p.codes += static_cast<char>(list.map.Code(cp));
            ++text;
            p.group = piece.group;
            native.literalCodes += p.codes.size();
            if (p.group >= 0) ++native.groupWrites;
            native.pieces.push_back(std::move(p));
        }
    }
    FuseSingleCodeRuns(list.rules, list.map);
    for (unsigned c = 0; c < CodeMap::kFirstNamed + list.map.NamedCount(); ++c) {
        std::string bytes;
        engine::utf8::Append(bytes, list.map.CodePoint(static_cast<std::uint8_t>(c)));
        NativeList::Utf8& out = list.utf8[c];
        std::copy(bytes.begin(), bytes.end(), out.bytes);
        out.length = static_cast<std::uint8_t>(bytes.size());
    }
    return list;
}

}  // namespace

struct RuleProgram::Impl {
    explicit Impl(std::size_t n) : rules(n), filters(n) {}
    std::vector<CompiledRule> rules;
    std::vector<RuleFilter> filters;
    std::optional<NativeList> native;  ///< every rule, when the list runs on our own matcher
    // For our own matcher, the rules in blocks of kBlockRules as bit sets (bit r: rule r of the
    // block): per block and letter, the rules whose first (narrowest), second and third need holds
    // it (the slots past a rule's last need repeat its first), side by side, so that a letter's
    // rows are one short read; `always`, the rules with no need. Only rules whose every need some
    // letter of the text met can match, so the walk through the list visits those alone.
    static constexpr std::size_t kBlockWords = 2;
    static constexpr std::size_t kBlockRules = 64 * kBlockWords;
    struct NeedRows {
        std::uint64_t first[kBlockWords] = {};
        std::uint64_t second[kBlockWords] = {};
        std::uint64_t third[kBlockWords] = {};
        void Add(const NeedRows& o) {
            for (std::size_t k = 0; k < kBlockWords; ++k) {
                first[k] |= o.first[k];
                second[k] |= o.second[k];
                third[k] |= o.third[k];
            }
        }
        std::uint64_t AllMet(std::size_t k) const { return first[k] & second[k] & third[k]; }
    };
    std::size_t blocks = 0;
    std::vector<NeedRows> needRows;  ///< kSetSize a block
    std::vector<NeedRows> always;    ///< one a block, in `first`
    std::size_t captureSlots = 2;    ///< of the rule with the most groups
    std::uint32_t ovectorPairs = 1;
    bool needsMyanmar = true;

    // `pattern`: the PCRE2 form of `from`, or empty for our own matcher.
    void SetUpFilter(std::size_t i, std::string_view from, CompiledRule* rule, const std::string& pattern) {
        if (auto letters = LetterSetReader(from).Read()) {
            RuleFilter& filter = filters[i];
            // The narrowest sets rule out the most.
            std::sort(letters->needs.begin(), letters->needs.end(),
                      [](const LetterSet& a, const LetterSet& b) { return a.count() < b.count(); });
            for (const LetterSet& need : letters->needs) {
                if (filter.count == RuleFilter::kMaxNeeds) break;
                filter.needs[filter.count++] = Words(need);
            }
            if (!rule->plain && !letters->items.empty()) SetUpItems(*rule, pattern, letters->items);
        }
        if (filters[i].count == 0) needsMyanmar = false;
        filters[i].ok = true;
        filters[i].Seal();
    }
    /// Nothing when `text` is not well-formed UTF-8, unless `kRepair` (see ApplyRepaired).
    template <bool kRepair>
    std::optional<std::string> ApplyNative(std::string_view text) const;
};

RuleProgram::RuleProgram(std::span<const Rule> rules) : impl_(std::make_unique<Impl>(rules.size())) {
    if ((impl_->native = CompileNative(rules))) {
        const std::vector<NativeRule>& native = impl_->native->rules;
        for (const NativeRule& rule : native)
            impl_->captureSlots = std::max<std::size_t>(impl_->captureSlots, 2 * (rule.pattern.GroupCount() + 1));
        for (std::size_t i = 0; i < rules.size(); ++i) {
            impl_->rules[i].ok = true;
            impl_->SetUpFilter(i, rules[i].From, &impl_->rules[i], {});
        }
        // A fused run may act when any of its code points is present.
        for (std::size_t i = 0; i < rules.size(); ++i) {
            if (!native[i].isMap) continue;
            RuleFilter& filter = impl_->filters[i];
            filter.count = 1;
            filter.needs[0] = Words();
            for (unsigned c = 0; c < 256; ++c) {
                if (!native[i].mapped.test(c)) continue;
                if (c >= kSetSize) filter.count = 0;
                if (c < kSetSize) filter.needs[0].w[c >> 6] |= std::uint64_t{1} << (c & 63);
            }
            filter.Seal();
        }
        impl_->blocks = (rules.size() + Impl::kBlockRules - 1) / Impl::kBlockRules;
        impl_->needRows.assign(impl_->blocks * kSetSize, {});
        impl_->always.assign(impl_->blocks, {});
        for (std::size_t i = 0; i < rules.size(); ++i) {
            const RuleFilter& filter = impl_->filters[i];
            if (native[i].folded || !filter.ok) continue;
            const std::size_t block = i / Impl::kBlockRules;
            const std::size_t word = i / 64 % Impl::kBlockWords;
            const std::uint64_t bit = std::uint64_t{1} << (i & 63);
            if (filter.count == 0) {
                impl_->always[block].first[word] |= bit;
                continue;
            }
            for (std::size_t c = 0; c < kSetSize; ++c) {
                Impl::NeedRows& rows = impl_->needRows[block * kSetSize + c];
                if (filter.needs[0].w[c >> 6] >> (c & 63) & 1) rows.first[word] |= bit;
                if (filter.needs[1].w[c >> 6] >> (c & 63) & 1) rows.second[word] |= bit;
                if (filter.needs[2].w[c >> 6] >> (c & 63) & 1) rows.third[word] |= bit;
            }
        }
        return;
    }
    for (std::size_t i = 0; i < rules.size(); ++i) {
        CompiledRule& rule = impl_->rules[i];
        const std::string number = std::to_string(i + 1);
        const std::string pattern = TranslatePattern(rules[i].From);
        int error = 0;
        PCRE2_SIZE offset = 0;
        rule.code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), PCRE2_UTF, &error,
                                  &offset, nullptr);
        if (rule.code == nullptr) {
            PCRE2_UCHAR message[256];
            pcre2_get_error_message(error, message, sizeof message);
            engine::log::Error("Text rule " + number + " does not compile (" + reinterpret_cast<const char*>(message) +
                               " at offset " + std::to_string(offset) + "); the rule is skipped");
            continue;
        }
        rule.jit = pcre2_jit_compile(rule.code, PCRE2_JIT_COMPLETE) == 0;
        std::uint32_t captures = 0;
        pcre2_pattern_info(rule.code, PCRE2_INFO_CAPTURECOUNT, &captures);

        auto pieces = ParseReplacement(rules[i].To);
        bool groupsOk = pieces.has_value();
        if (pieces) {
            for (const Piece& piece : *pieces) {
                if (piece.group > static_cast<int>(captures)) groupsOk = false;
                if (piece.group >= 0) rule.hasGroups = true;
            }
        }
        if (!groupsOk) {
            engine::log::Error("Text rule " + number +
                               " has a replacement that names a group its pattern does not have; the rule is skipped");
            continue;
        }
        rule.pieces = std::move(*pieces);
        for (const Piece& piece : rule.pieces) rule.adds.Add(LettersOf(piece.text));
        if (!rule.hasGroups) rule.plain = PlainLetters(rules[i].From);
        impl_->SetUpFilter(i, rules[i].From, &rule, pattern);
        impl_->ovectorPairs = std::max(impl_->ovectorPairs, captures + 1);
        rule.ok = true;
    }
}

RuleProgram::~RuleProgram() {
    for (CompiledRule& rule : impl_->rules) {
        pcre2_code_free(rule.code);
        pcre2_code_free(rule.anchored);
    }
}

std::size_t RuleProgram::RuleCount() const {
    return impl_->rules.size();
}
bool RuleProgram::Compiled(std::size_t index) const {
    return impl_->rules.at(index).ok;
}
bool RuleProgram::NeedsMyanmarLetter(std::size_t index) const {
    return impl_->filters.at(index).count > 0;
}
bool RuleProgram::NeedsMyanmar() const {
    return impl_->needsMyanmar;
}

// ---- [5] Applying it --------------------------------------------------------------------------

namespace {

// The text as one code per code point (its letter's index, or kOtherCode) with byte offsets, and
// the letters it holds; rebuilt after every rule that changed the text.
struct TextIndex {
    std::vector<std::uint8_t> codes;
    std::vector<std::uint32_t> offsets;  ///< one more than codes: the text's length last
    Words present;

    void Build(std::string_view text) {
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        const std::size_t n = text.size();
        // Sized once to the largest text seen; `codes` is then cut to the code point count.
        if (offsets.size() < n + 1) offsets.resize(n + 1);
        codes.resize(n);
        std::uint8_t* code = codes.data();
        std::uint32_t* offset = offsets.data();
        std::uint64_t words[3] = {0, 0, 0};
        std::size_t m = 0;
        for (std::size_t i = 0; i < n; ++m) {
            offset[m] = static_cast<std::uint32_t>(i);
            const unsigned char lead = p[i];
            std::uint8_t c = kOtherCode;
            if (lead == 0xE1) {
                const std::size_t letter = ((p[i + 1] - 0x80u) << 6) | (p[i + 2] - 0x80u);
                if (letter < kSetSize) {
                    c = static_cast<std::uint8_t>(letter);
                    words[letter >> 6] |= std::uint64_t{1} << (letter & 63);
                }
            }
            code[m] = c;
            i += engine::utf8::LengthFromLead(lead);
        }
        offset[m] = static_cast<std::uint32_t>(n);
        codes.resize(m);
        present = Words(words);
    }
};

// Whether the text from code point `k` on begins as the rule's matches begin.
bool BeginsMatch(const CompiledRule& rule, const std::uint8_t* codes, std::size_t m, std::size_t k) {
    std::uint32_t state = rule.startState;
    if ((rule.optionalItems | rule.repeatedItems) == 0) {
        for (std::size_t j = k; j < m; ++j) {
            state = (state & rule.itemsMatching[codes[j]]) << 1;
            if (state & rule.accept) return true;
            if (state == 0) return false;
        }
        return false;
    }
    for (std::size_t j = k; j < m; ++j) {
        const std::uint32_t matched = state & rule.itemsMatching[codes[j]];
        state = PassOptional((matched << 1) | (matched & rule.repeatedItems), rule.optionalItems);
        if (state & rule.accept) return true;
        if (state == 0) return false;
    }
    return false;
}

#if defined(__x86_64__)
bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

// The codes of 16 bytes that are in a set given as nibble tables (see CompiledRule::firstLow).
__attribute__((target("ssse3"))) inline __m128i InSet(__m128i codes, const std::array<std::uint8_t, 16>& low,
                                                      const std::array<std::uint8_t, 16>& high) {
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i lo = _mm_and_si128(codes, nibble);
    const __m128i hi = _mm_and_si128(_mm_srli_epi16(codes, 4), nibble);
    const __m128i rowLow = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low.data())), lo);
    const __m128i rowHigh = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(high.data())), lo);
    const __m128i upper = _mm_cmpgt_epi8(hi, _mm_set1_epi8(7));
    const __m128i row = _mm_or_si128(_mm_and_si128(upper, rowHigh), _mm_andnot_si128(upper, rowLow));
    const __m128i bits =
        _mm_shuffle_epi8(_mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128), hi);
    return _mm_cmpeq_epi8(_mm_and_si128(row, bits), bits);
}

// Of the 16 places from `codes`, those where a match may begin with that code and the next (17
// bytes are read): bit t for place t.
__attribute__((target("ssse3"))) std::uint32_t PlacePairs(const CompiledRule& rule, const std::uint8_t* codes) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(codes));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(codes + 1));
    const __m128i fits =
        _mm_and_si128(InSet(here, rule.firstLow, rule.firstHigh), InSet(next, rule.secondLow, rule.secondHigh));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(fits));
}
#endif

// The first code point at or after `k` where the text begins as the rule's matches begin.
std::size_t NextCandidate(const CompiledRule& rule, const std::uint8_t* codes, std::size_t m, std::size_t k) {
    const std::uint8_t* place = rule.place.data();
    if (rule.anchorOffset >= 0) {
        const auto offset = static_cast<std::size_t>(rule.anchorOffset);
        for (std::size_t j = k + offset; j < m; ++j) {
            const void* hit = std::memchr(codes + j, rule.anchorCode, m - j);
            if (hit == nullptr) break;
            j = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - codes);
            if (BeginsMatch(rule, codes, m, j - offset)) return j - offset;
        }
        return std::string_view::npos;
    }
    if (!rule.twoOrMore) {
        for (; k < m; ++k) {
            if ((place[codes[k]] & 1) && BeginsMatch(rule, codes, m, k)) return k;
        }
        return std::string_view::npos;
    }
    // One table look per code point rules out nearly every place before the automaton runs.
    if (k >= m) return std::string_view::npos;
#if defined(__x86_64__)
    if (HasSsse3()) {
        for (; k + 17 <= m; k += 16) {
            for (std::uint32_t fits = PlacePairs(rule, codes + k); fits != 0; fits &= fits - 1) {
                const std::size_t j = k + static_cast<std::size_t>(__builtin_ctz(fits));
                if (BeginsMatch(rule, codes, m, j)) return j;
            }
        }
    }
#endif
    std::uint8_t previous = place[codes[k]];
    for (std::size_t j = k + 1; j < m; ++j) {
        const std::uint8_t here = place[codes[j]];
        if ((previous & (here >> 1) & 1) && BeginsMatch(rule, codes, m, j - 1)) return j - 1;
        previous = here;
    }
    return std::string_view::npos;
}

// Bytes the wide scan below may read past the end of a text of codes: our own matcher's working
// texts always have this much room after their last code.
constexpr std::size_t kScanRoom = 64;

// A working text of codes for our own matcher, written through its pointer: sizing it fills
// nothing (a std::string would zero what it grows by on every call), and the kScanRoom bytes after
// its end are always there. What they hold is left over from earlier texts (copies write past a
// text's end): the scans mask every place past it, so it is never read as a code.
class CodeBuffer {
  public:
    char* Data() { return data_.get(); }
    const char* Data() const { return data_.get(); }
    const std::uint8_t* Codes() const { return reinterpret_cast<const std::uint8_t*>(data_.get()); }
    std::size_t Size() const { return size_; }
    std::string_view View() const { return {data_.get(), size_}; }
    /// At most the room last reserved.
    void SetSize(std::size_t n) { size_ = n; }
    /// Room for `n` codes, all written so far kept (also past Size(), as a writer goes).
    void Reserve(std::size_t n) {
        if (n + kScanRoom > capacity_) Grow(n);
    }

  private:
    void Grow(std::size_t n) {
        const std::size_t capacity = std::max(n + kScanRoom, 2 * capacity_);
        std::unique_ptr<char[]> data(new char[capacity]());
        if (capacity_ > 0) std::memcpy(data.get(), data_.get(), capacity_);
        data_ = std::move(data);
        capacity_ = capacity;
    }
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

#if defined(__x86_64__)
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

__attribute__((target("avx2"))) inline __m256i InSet32(__m256i codes, const std::array<std::uint8_t, 16>& low,
                                                       const std::array<std::uint8_t, 16>& high) {
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i lo = _mm256_and_si256(codes, nibble);
    const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(codes, 4), nibble);
    const __m256i tableLow = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low.data())));
    const __m256i tableHigh =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(high.data())));
    const __m256i row = _mm256_blendv_epi8(_mm256_shuffle_epi8(tableLow, lo), _mm256_shuffle_epi8(tableHigh, lo),
                                           _mm256_cmpgt_epi8(hi, _mm256_set1_epi8(7)));
    const __m256i bits =
        _mm256_shuffle_epi8(_mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16,
                                             32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128),
                            hi);
    return _mm256_cmpeq_epi8(_mm256_and_si256(row, bits), bits);
}

// Of the 32 places from `codes`, those that pass every test one look at a place can make: its
// code may begin a match, the next may follow it and either end the match or be followed by the
// third, the rule's fixed letter is where it must be. Reads up to kScanRoom bytes past them.
// Every test is made for every rule, without a branch on which of them it has (those it lacks pass
// every code: see CompiledRule::wide), since a rule's scans follow other rules' unpredictably.
__attribute__((target("avx2"))) std::uint32_t Places32(const CompiledRule& rule, const std::uint8_t* codes) {
    const CompiledRule::Wide& wide = rule.wide;
    __m256i fits = InSet32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(codes)), rule.firstLow, rule.firstHigh);
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(codes + 1));
    fits = _mm256_and_si256(fits, InSet32(next, wide.secondLow, wide.secondHigh));
    fits =
        _mm256_and_si256(fits, _mm256_or_si256(InSet32(next, wide.endsLow, wide.endsHigh),
                                               InSet32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(codes + 2)),
                                                       wide.thirdLow, wide.thirdHigh)));
    const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(codes + wide.anchorAt));
    const __m256i anchored =
        _mm256_or_si256(_mm256_cmpeq_epi8(at, _mm256_set1_epi8(static_cast<char>(rule.anchorCode))),
                        _mm256_set1_epi8(static_cast<char>(wide.anchorPass)));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(fits, anchored)));
}
#endif

// The candidates (see NextCandidate) of a text with kScanRoom bytes of room after its `m` codes,
// in order: 32 places a step, with no scalar tail, since nearly every text is a step or two long.
// A step's places are kept, so that the candidates after a match or a failed try in the same 32
// cost no new scan.
class Candidates {
  public:
    Candidates(const CompiledRule& rule, const std::uint8_t* codes, std::size_t m)
        : rule_(rule), codes_(codes), m_(m), wide_(HasWideScan()) {}

    /// The first candidate at or after `k`, which never goes below one returned before.
    std::size_t Next(std::size_t k) {
#if defined(__x86_64__)
        if (wide_) {
            if (k < end_) {
                fits_ &= ~std::uint32_t{0} << (k - base_);
            } else {
                fits_ = 0;
                end_ = k;
            }
            for (;;) {
                for (; fits_ != 0; fits_ &= fits_ - 1) {
                    const std::size_t j = base_ + static_cast<std::size_t>(__builtin_ctz(fits_));
                    if (BeginsMatch(rule_, codes_, m_, j)) {
                        fits_ &= fits_ - 1;
                        return j;
                    }
                }
                if (end_ >= m_) return std::string_view::npos;
                base_ = end_;
                end_ = base_ + 32;
                const std::uint64_t left = std::min<std::size_t>(m_ - base_, 32);
                fits_ = Places32(rule_, codes_ + base_) & static_cast<std::uint32_t>((std::uint64_t{1} << left) - 1);
            }
        }
#endif
        return NextCandidate(rule_, codes_, m_, k);
    }

  private:
    static bool HasWideScan() {
#if defined(__x86_64__)
        return HasAvx2();
#else
        return false;
#endif
    }
    const CompiledRule& rule_;
    const std::uint8_t* codes_;
    std::size_t m_;
    bool wide_;
    std::size_t base_ = 0;  ///< the kept step's first place
    std::size_t end_ = 0;   ///< and the place after its last
    std::uint32_t fits_ = 0;
};

// One match data per thread, grown to the largest rule list seen, so Apply allocates none.
pcre2_match_data* ThreadMatchData(std::uint32_t pairs) {
    struct Holder {
        pcre2_match_data* data = nullptr;
        std::uint32_t pairs = 0;
        ~Holder() { pcre2_match_data_free(data); }
    };
    thread_local Holder holder;
    if (holder.pairs < pairs) {
        pcre2_match_data_free(holder.data);
        holder.data = pcre2_match_data_create(pairs, nullptr);
        holder.pairs = holder.data != nullptr ? pairs : 0;
    }
    return holder.data;
}

// Where `from` next occurs in `in` at or after `at`. Burmese letters all begin with the byte E1,
// so the search looks for the pattern's rarest-looking byte, the last of its first letter.
std::size_t FindPlain(std::string_view in, std::string_view from, std::size_t at) {
    const std::size_t key = std::max<std::size_t>(WellFormedLength(from), 1) - 1;  // that byte's index
    const auto keyByte = static_cast<unsigned char>(from[key]);
    while (at + from.size() <= in.size()) {
        const void* hit = std::memchr(in.data() + at + key, keyByte, in.size() - at - from.size() + 1);
        if (hit == nullptr) return std::string_view::npos;
        const std::size_t start = static_cast<std::size_t>(static_cast<const char*>(hit) - in.data()) - key;
        if (in.compare(start, from.size(), from) == 0) return start;
        at = start + 1;
    }
    return std::string_view::npos;
}

// Replaces every occurrence of the rule's plain pattern; false (and `out` untouched) if none.
bool ApplyPlain(const CompiledRule& rule, const std::string& in, std::string& out) {
    const std::string& from = *rule.plain;
    std::size_t at = FindPlain(in, from, 0);
    if (at == std::string::npos) return false;
    const std::string& to = rule.pieces.front().text;
    out.clear();
    std::size_t copied = 0;
    while (at != std::string::npos) {
        out.append(in, copied, at - copied);
        out += to;
        copied = at + from.size();
        at = FindPlain(in, from, copied);
    }
    out.append(in, copied);
    return true;
}

void LogMatchFailure(const CompiledRule& rule, int rc) {
    if (rule.failureLogged.exchange(true)) return;
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(rc, message, sizeof message);
    engine::log::Error(std::string("A text rule failed while matching (") + reinterpret_cast<const char*>(message) +
                       "); the rule leaves such texts unchanged");
}

void AppendReplacement(const CompiledRule& rule, const std::string& in, const PCRE2_SIZE* ov, int rc,
                       std::string& out) {
    for (const Piece& piece : rule.pieces) {
        out += piece.text;
        if (piece.group >= 0 && piece.group < rc && ov[2 * piece.group] != PCRE2_UNSET) {
            out.append(in, ov[2 * piece.group], ov[2 * piece.group + 1] - ov[2 * piece.group]);
        }
    }
}

// A global substitute, as pcre2_substitute does it: after an empty match, the next try is at the
// same place for a non-empty match, and failing that one character further on.
bool ApplyPattern(const CompiledRule& rule, const std::string& in, const TextIndex& index, std::string& out,
                  pcre2_match_data* md) {
    const auto* subject = reinterpret_cast<PCRE2_SPTR>(in.data());
    const std::size_t length = in.size();
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
    std::size_t start = 0;
    std::size_t copied = 0;
    std::uint32_t options = 0;
    bool any = false;
    if (rule.accept != 0) {
        // Anchored tries at the candidates only. The first item that is not optional makes every
        // match non-empty, so no empty-match steps are needed.
        std::size_t k = 0;
        while ((k = NextCandidate(rule, index.codes.data(), index.codes.size(), k)) != std::string_view::npos) {
            start = index.offsets[k];
            const int rc = rule.anchoredJit
                               ? pcre2_jit_match(rule.anchored, subject, length, start, 0, md, nullptr)
                               : pcre2_match(rule.anchored, subject, length, start, PCRE2_NO_UTF_CHECK, md, nullptr);
            if (rc == PCRE2_ERROR_NOMATCH) {
                ++k;
                continue;
            }
            if (rc <= 0 || ov[0] != start || ov[1] <= ov[0]) {
                LogMatchFailure(rule, rc <= 0 ? rc : PCRE2_ERROR_BADSUBSPATTERN);
                return false;
            }
            if (!any) {
                out.clear();
                any = true;
            }
            out.append(in, copied, ov[0] - copied);
            AppendReplacement(rule, in, ov, rc, out);
            copied = ov[1];
            while (index.offsets[k] < ov[1]) ++k;
        }
        if (!any) return false;
        out.append(in, copied);
        return true;
    }
    for (;;) {
        const int rc = options == 0 && rule.jit
                           ? pcre2_jit_match(rule.code, subject, length, start, 0, md, nullptr)
                           : pcre2_match(rule.code, subject, length, start, options | PCRE2_NO_UTF_CHECK, md, nullptr);
        if (rc == PCRE2_ERROR_NOMATCH) {
            if (options == 0 || start >= length) break;
            ++start;
            while (start < length && (in[start] & 0xC0) == 0x80) ++start;
            options = 0;
            continue;
        }
        if (rc <= 0 || ov[1] < ov[0] || ov[0] < start) {
            LogMatchFailure(rule, rc <= 0 ? rc : PCRE2_ERROR_BADSUBSPATTERN);
            return false;
        }
        if (!any) {
            out.clear();
            any = true;
        }
        out.append(in, copied, ov[0] - copied);
        AppendReplacement(rule, in, ov, rc, out);
        copied = ov[1];
        options = ov[0] == ov[1] ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
        start = ov[1];
    }
    if (!any) return false;
    out.append(in, copied);
    return true;
}

// How often each letter occurs in the text, kept as rules rewrite it, so that the letters present
// stay exact without a pass over the text after every change.
struct LetterCounts {
    std::array<std::uint32_t, 256> count{};  ///< every code, so that counting needs no test
    Words present;

    // For the first text: every code counted, the letters' bits set, without a branch.
    void Count(std::uint8_t c) {
        ++count[c];
        whole[c >> 6] |= std::uint64_t{1} << (c & 63);
    }
    void Counted() {
        present.w[0] = whole[0];
        present.w[1] = whole[1];
        present.w[2] = whole[2] & kLastWord;
        whole[0] = whole[1] = whole[2] = whole[3] = 0;
    }
    void Add(std::uint8_t c) {
        if (count[c]++ == 0 && c < kSetSize) present.w[c >> 6] |= std::uint64_t{1} << (c & 63);
    }
    void Add(std::string_view codes) {
        for (char c : codes) Add(static_cast<std::uint8_t>(c));
    }
    void Remove(std::uint8_t c) {
        if (--count[c] == 0 && c < kSetSize) present.w[c >> 6] &= ~(std::uint64_t{1} << (c & 63));
    }
    // All of code `c` taken out at once; how many there were.
    std::uint32_t Take(std::uint8_t c) {
        const std::uint32_t k = count[c];
        count[c] = 0;
        if (c < kSetSize) present.w[c >> 6] &= ~(std::uint64_t{1} << (c & 63));
        return k;
    }
    void Put(std::uint8_t c, std::uint32_t k) {
        if (k == 0) return;
        if (count[c] == 0 && c < kSetSize) present.w[c >> 6] |= std::uint64_t{1} << (c & 63);
        count[c] += k;
    }
    // Back to no letters, given the text they count.
    void Clear(std::string_view codes) {
        for (char c : codes) count[static_cast<std::uint8_t>(c)] = 0;
        present = Words();
    }

  private:
    static constexpr std::uint64_t kLastWord = (std::uint64_t{1} << (kSetSize - 128)) - 1;
    std::uint64_t whole[4] = {0, 0, 0, 0};
};

// Stands in the list of unnamed code points for a U+FFFD that repair put in: it has no place in
// the original text to be copied from.
constexpr std::uint32_t kRepaired = UINT32_MAX;

// The text as codes (see CodeMap), and where in the original text each unnamed code point was,
// since codes cannot tell them apart. The rules keep those code points in order (KeepsUnnamed).
// With `kRepair`, each maximal ill-formed subpart is read as one U+FFFD (as Sanitise writes it), so
// that ill-formed text is read once and not repaired into a copy first. Without it, kIllFormed, with
// nothing counted, when `s` is not well-formed UTF-8; well-formed text, nearly all there is, takes
// that form, which carries nothing of the repair.
enum class Decoded { kWellFormed, kRepaired, kIllFormed };
template <bool kRepair>
Decoded DecodeCodes(std::string_view s, const CodeMap& map, CodeBuffer& codes, std::vector<std::uint32_t>& unnamed,
                    LetterCounts& letters) {
    Decoded decoded = Decoded::kWellFormed;
    const std::size_t n = s.size();
    codes.Reserve(n);
    unnamed.clear();
    char* out = codes.Data();
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    std::size_t m = 0;
    for (std::size_t i = 0; i < n;) {
        // Burmese text is runs of the block's letters (E1 80..82 xx): read those eight bytes at a
        // time and one test for two letters, then four and one test a letter, without the general
        // path.
        while (std::endian::native == std::endian::little && i + 8 <= n) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            if ((w & 0xC0FCFFC0FCFFull) != 0x8080E18080E1ull) break;
            const auto first = static_cast<std::uint32_t>(((w >> 2) & 0xC0u) | ((w >> 16) & 0x3Fu));
            const auto second = static_cast<std::uint32_t>(((w >> 26) & 0xC0u) | ((w >> 40) & 0x3Fu));
            if ((first >= kSetSize) | (second >= kSetSize)) break;
            letters.Count(static_cast<std::uint8_t>(first));
            letters.Count(static_cast<std::uint8_t>(second));
            out[m] = static_cast<char>(first);
            out[m + 1] = static_cast<char>(second);
            m += 2;
            i += 6;
        }
        while (std::endian::native == std::endian::little && i + 4 <= n) {
            std::uint32_t w;
            std::memcpy(&w, p + i, 4);
            if ((w & 0x00C0FCFFu) != 0x008080E1u) break;  // E1, 80..83, a continuation byte
            const std::uint32_t code = ((w >> 2) & 0xC0u) | ((w >> 16) & 0x3Fu);
            if (code >= kSetSize) break;
            letters.Count(static_cast<std::uint8_t>(code));
            out[m++] = static_cast<char>(code);
            i += 3;
        }
        while (i + 3 <= n && p[i] == 0xE1 && p[i + 1] == 0x80 && (p[i + 2] & 0xC0) == 0x80) {
            const auto code = static_cast<std::uint8_t>(p[i + 2] - 0x80u);
            letters.Count(code);
            out[m++] = static_cast<char>(code);
            i += 3;
        }
        if (i >= n) break;
        const unsigned char lead = p[i];
        std::uint8_t code;
        std::size_t len;
        auto from = static_cast<std::uint32_t>(i);
        if (lead < 0x80) {
            code = map.Code(lead);
            len = 1;
        } else if (lead == 0xE1 && i + 2 < n && (p[i + 1] & 0xC0) == 0x80 && (p[i + 2] & 0xC0) == 0x80) {
            // E1 and two continuation bytes is always well formed: U+1000..U+1FFF.
            const std::size_t letter = ((p[i + 1] - 0x80u) << 6) | (p[i + 2] - 0x80u);
            len = 3;
            code = letter < kSetSize ? static_cast<std::uint8_t>(letter)
                                     : map.Code(static_cast<char32_t>(0x1000 + letter));
        } else if constexpr (kRepair) {
            const engine::utf8::Step step = engine::utf8::Next(s.substr(i));
            len = step.length;
            if (step.wellFormed) {
                code = map.Code(engine::utf8::DecodeChecked(p + i, len));
            } else {
                decoded = Decoded::kRepaired;
                code = map.Code(U'\uFFFD');
                from = kRepaired;
            }
        } else {
            len = WellFormedLength(s.substr(i));
            if (len == 0) {
                codes.SetSize(m);
                letters.Counted();
                letters.Clear(codes.View());
                return Decoded::kIllFormed;
            }
            code = map.Code(engine::utf8::DecodeChecked(p + i, len));
        }
        if (code == CodeMap::kUnnamed) unnamed.push_back(from);
        letters.Count(code);
        out[m++] = static_cast<char>(code);
        i += len;
    }
    letters.Counted();
    codes.SetSize(m);
    return decoded;
}

// Written into `bytes` (its length returned), so that the result is allocated once, at its length,
// and not filled. `letters`, which count `codes`, go back to none on the way: this is the last pass.
std::size_t EncodeCodes(const CodeBuffer& codes, const NativeList& list, std::string_view original,
                        const std::vector<std::uint32_t>& unnamed, CodeBuffer& bytes, LetterCounts& letters) {
    bytes.Reserve(codes.Size() * 4);
    char* o = bytes.Data();
    std::size_t m = 0;
    std::size_t next = 0;
    for (char ch : codes.View()) {
        const auto c = static_cast<std::uint8_t>(ch);
        letters.count[c] = 0;
        if (c != CodeMap::kUnnamed) {
            // Four bytes written, the code point's length kept: `bytes` has room for four a code.
            const NativeList::Utf8& u = list.utf8[c];
            std::memcpy(o + m, u.bytes, 4);
            m += u.length;
        } else {
            const std::uint32_t at = unnamed[next++];
            if (at == kRepaired) {
                std::memcpy(o + m, engine::utf8::kReplacement.data(), engine::utf8::kReplacement.size());
                m += engine::utf8::kReplacement.size();
                continue;
            }
            const std::size_t len = engine::utf8::LengthFromLead(static_cast<unsigned char>(original[at]));
            std::memcpy(o + m, original.data() + at, len);
            m += len;
        }
    }
    letters.present = Words();
    return m;
}

enum class Outcome { kUnchanged, kChangedInPlace, kWrittenToOut };

// Copies `count` codes from one working text to another that has room for them: up to 32 as one
// fixed-size copy, which the room after both allows, since most runs between matches are short.
void CopyCodes(std::uint8_t* to, const std::uint8_t* from, std::size_t count) {
    static_assert(kScanRoom >= 32);
    if (count <= 32) {
        std::memcpy(to, from, 32);
    } else {
        std::memcpy(to, from, count);
    }
}

// One rule over the whole text as a global substitute (see ApplyPattern), written into `out`.
Outcome Substitute(const NativeRule& rule, const CompiledRule& begins, const CodeBuffer& in, CodeBuffer& out,
                   LetterCounts& letters, std::size_t* caps, CodePointPattern::Scratch& scratch) {
    const CodePointPattern& pattern = rule.pattern;
    const std::uint8_t* text = in.Codes();
    const std::size_t n = in.Size();
    std::size_t start = 0;
    std::size_t copied = 0;
    std::size_t m = 0;  // codes written to `out`
    bool retryNotEmpty = false;
    bool any = false;
    auto replace = [&] {
        const std::size_t before = caps[0] - copied;
        // Room for the text before the match and the longest replacement it can have (a group in a
        // lookahead may reach past the match, never before it).
        out.Reserve(m + before + rule.literalCodes + rule.groupWrites * (n - caps[0]));
        auto* o = reinterpret_cast<std::uint8_t*>(out.Data());
        CopyCodes(o + m, text + copied, before);
        m += before;
        // Counted in as written, before the match's own are taken out: a letter the match moves
        // never reaches zero, so it does not come back in as a new one.
        for (const NativeRule::Piece& piece : rule.pieces) {
            for (char c : piece.codes) {
                const auto code = static_cast<std::uint8_t>(c);
                letters.Add(code);
                o[m++] = code;
            }
            if (piece.group < 0) continue;
            const std::size_t from = caps[2 * static_cast<std::size_t>(piece.group)];
            const std::size_t to = caps[2 * static_cast<std::size_t>(piece.group) + 1];
            if (from == CodePointPattern::kUnset || to == CodePointPattern::kUnset) continue;
            for (std::size_t i = from; i < to; ++i) {
                letters.Add(text[i]);
                o[m++] = text[i];
            }
        }
        for (std::size_t i = caps[0]; i < caps[1]; ++i) letters.Remove(text[i]);
        copied = caps[1];
        any = true;
    };
    auto finish = [&] {
        out.Reserve(m + n - copied);
        CopyCodes(reinterpret_cast<std::uint8_t*>(out.Data()) + m, text + copied, n - copied);
        out.SetSize(m + n - copied);
        return Outcome::kWrittenToOut;
    };
    if (begins.accept != 0) {
        // Tries at the candidates only; every match is non-empty.
        Candidates candidates(begins, text, n);
        std::size_t k = 0;
        while ((k = candidates.Next(k)) != std::string_view::npos) {
            if (!pattern.MatchAt(text, n, k, false, caps, scratch)) {
                ++k;
                continue;
            }
            replace();
            k = caps[1];
        }
        return any ? finish() : Outcome::kUnchanged;
    }
    for (;;) {
        if (retryNotEmpty) {
            if (!pattern.MatchAt(text, n, start, true, caps, scratch)) {
                if (start >= n) break;
                ++start;
                retryNotEmpty = false;
                continue;
            }
        } else if (pattern.Nullable()) {
            std::size_t p = start;
            while (p <= n && !pattern.MatchAt(text, n, p, false, caps, scratch)) ++p;
            if (p > n) break;
        } else {
            std::size_t p = start;
            while (p < n && !(pattern.MayBeginWith(text[p]) && pattern.MatchAt(text, n, p, false, caps, scratch))) ++p;
            if (p >= n) break;
        }
        replace();
        retryNotEmpty = caps[0] == caps[1];
        start = caps[1];
    }
    return any ? finish() : Outcome::kUnchanged;
}

#if defined(__x86_64__)
// A narrow map (see NativeRule::mapNarrow) over `n` codes with kScanRoom bytes of room after them,
// 32 a step; the room is written back as it was.
__attribute__((target("avx2"))) void MapNarrow32(const NativeRule& rule, char* codes, std::size_t n) {
    const __m256i table =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rule.mapShuffle.data())));
    const __m256i low = _mm256_set1_epi8(static_cast<char>(rule.mapLow));
    const __m256i fifteen = _mm256_set1_epi8(15);
    const __m256i lane = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                          22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    for (std::size_t i = 0; i < n; i += 32) {
        auto* at = reinterpret_cast<__m256i*>(codes + i);
        const __m256i c = _mm256_loadu_si256(at);
        const __m256i index = _mm256_sub_epi8(c, low);
        __m256i mapped = _mm256_cmpeq_epi8(_mm256_min_epu8(index, fifteen), index);
        if (n - i < 32) {
            mapped = _mm256_and_si256(mapped, _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(n - i)), lane));
        }
        _mm256_storeu_si256(at, _mm256_blendv_epi8(c, _mm256_shuffle_epi8(table, index), mapped));
    }
}
#endif

// A fused run of single code point rules (see NativeRule) in one pass.
Outcome ApplyMap(const NativeRule& rule, CodeBuffer& in, CodeBuffer& out, LetterCounts& letters) {
    const std::size_t n = in.Size();
    char* codes = in.Data();
    bool any = false;
    if (rule.mapSameLength) {
        // Every code through the table, and the counts moved over in bulk (the old counts of all
        // sources first: a run may map a code to another that it maps on in turn).
        std::array<std::uint32_t, 256> moved;
        for (std::uint8_t c : rule.mapFrom) {
            moved[c] = letters.Take(c);
            any |= moved[c] != 0;
        }
        if (!any) return Outcome::kUnchanged;
        for (std::uint8_t c : rule.mapFrom) letters.Put(rule.mapOne[c], moved[c]);
#if defined(__x86_64__)
        if (rule.mapNarrow && HasAvx2()) {
            MapNarrow32(rule, codes, n);
            return Outcome::kChangedInPlace;
        }
#endif
        for (std::size_t i = 0; i < n; ++i)
            codes[i] = static_cast<char>(rule.mapOne[static_cast<std::uint8_t>(codes[i])]);
        return Outcome::kChangedInPlace;
    }
    std::size_t copied = 0;
    std::size_t m = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<std::uint8_t>(codes[i]);
        if (!rule.mapped.test(c)) continue;
        any = true;
        const std::string& to = rule.mapTo[c];
        out.Reserve(m + (i - copied) + to.size());
        std::memcpy(out.Data() + m, codes + copied, i - copied);
        m += i - copied;
        std::memcpy(out.Data() + m, to.data(), to.size());
        m += to.size();
        letters.Add(to);
        letters.Remove(c);
        copied = i + 1;
    }
    if (!any) return Outcome::kUnchanged;
    out.Reserve(m + n - copied);
    std::memcpy(out.Data() + m, codes + copied, n - copied);
    out.SetSize(m + n - copied);
    return Outcome::kWrittenToOut;
}

// Working texts, counts and matcher state, kept per thread for their buffers; one object, so that
// a conversion looks up its thread's storage once.
struct NativeScratch {
    CodeBuffer bufferA, bufferB;
    CodeBuffer bytes;  ///< the result as UTF-8, before it is copied out
    std::vector<std::uint32_t> unnamed;
    std::vector<std::size_t> caps;
    CodePointPattern::Scratch scratch;
    LetterCounts letters;
};

// Both forms of ApplyNative share their thread's.
NativeScratch& ThreadScratch() {
    thread_local NativeScratch local;
    return local;
}

}  // namespace

template <bool kRepair>
std::optional<std::string> RuleProgram::Impl::ApplyNative(std::string_view text) const {
    NativeScratch& local = ThreadScratch();
    LetterCounts& letters = local.letters;
    if (local.caps.size() < captureSlots) local.caps.resize(captureSlots);
    std::size_t* caps = local.caps.data();
    CodeBuffer* current = &local.bufferA;
    CodeBuffer* next = &local.bufferB;
    const Decoded decoded = DecodeCodes<kRepair>(text, native->map, *current, local.unnamed, letters);
    if (decoded == Decoded::kIllFormed) return std::nullopt;
    if (needsMyanmar && decoded == Decoded::kWellFormed && letters.present.w[0] == 0 && letters.present.w[1] == 0 &&
        letters.present.w[2] == 0) {
        // No rule can match: the text is returned as it came.
        letters.Clear(current->View());
        return std::optional<std::string>(std::in_place, text);
    }
    // The rules whose every need the letters the text has held meet, visited in order (each need
    // tested again when the rule is reached, since letters also go); the sets of rules that each
    // need admits grow as letters come in, so that the walk does not stop at every rule that a
    // letter present but another one missing lets through. `seen`: the letters whose rows are in.
    const std::vector<NativeRule>& list = native->rules;
    Words seen = letters.present;
    for (std::size_t b = 0; b < blocks; ++b) {
        const NeedRows* rows = needRows.data() + b * kSetSize;
        NeedRows met;
        auto meet = [&](const Words& in) {
            for (std::size_t w = 0; w < 3; ++w) {
                for (std::uint64_t bits = in.w[w]; bits != 0; bits &= bits - 1)
                    met.Add(rows[w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits))]);
            }
        };
        meet(seen);
        std::uint64_t pending[kBlockWords];
        for (std::size_t k = 0; k < kBlockWords; ++k) pending[k] = always[b].first[k] | met.AllMet(k);
        for (std::size_t w = 0; w < kBlockWords; ++w) {
            while (pending[w] != 0) {
                const auto bit = static_cast<unsigned>(__builtin_ctzll(pending[w]));
                pending[w] &= pending[w] - 1;
                const std::size_t r = (b * kBlockWords + w) * 64 + bit;
                if (!filters[r].MayMatch(letters.present)) continue;
                const NativeRule& rule = list[r];
                const Outcome outcome = rule.isMap
                                            ? ApplyMap(rule, *current, *next, letters)
                                            : Substitute(rule, rules[r], *current, *next, letters, caps, local.scratch);
                if (outcome == Outcome::kUnchanged) continue;
                if (outcome == Outcome::kWrittenToOut) std::swap(current, next);
                const Words added(letters.present.w[0] & ~seen.w[0], letters.present.w[1] & ~seen.w[1],
                                  letters.present.w[2] & ~seen.w[2]);
                if ((added.w[0] | added.w[1] | added.w[2]) == 0) continue;
                seen.Add(added);
                meet(added);
                // Rules up to r are behind: only the later ones of what the new letters admit.
                pending[w] |= met.AllMet(w) & ~((std::uint64_t{2} << bit) - 1);
                for (std::size_t k = w + 1; k < kBlockWords; ++k) pending[k] |= met.AllMet(k);
            }
        }
    }
    const std::size_t length = EncodeCodes(*current, *native, text, local.unnamed, local.bytes, letters);
    return std::optional<std::string>(std::in_place, local.bytes.Data(), length);
}

std::optional<std::string> RuleProgram::ApplyIfWellFormed(std::string_view text) const {
    if (impl_->native) {
        // Text without a byte past ASCII holds no letter and needs no decoding.
        if (impl_->needsMyanmar && AsciiPrefixLength(text) == text.size()) return std::string(text);
        return impl_->ApplyNative<false>(text);
    }
    const TextScan scan = ScanText(text);
    if (!scan.valid) return std::nullopt;
    // Every rule of the list needs a Myanmar letter, so such a text cannot change.
    if (!scan.hasMyanmar && impl_->needsMyanmar) return std::string(text);
    return Apply(text);
}

std::string RuleProgram::ApplyRepaired(std::string_view text) const {
    // Our own matcher reads ill-formed parts as U+FFFD while it decodes; its list of unnamed code
    // points holds 32-bit offsets.
    if (impl_->native && text.size() < kRepaired) {
        if (impl_->needsMyanmar && AsciiPrefixLength(text) == text.size()) return std::string(text);
        return *impl_->ApplyNative<true>(text);
    }
    if (auto out = ApplyIfWellFormed(text)) return std::move(*out);
    return Apply(Sanitise(text));
}

std::string RuleProgram::Apply(std::string_view text) const {
    if (impl_->native) {
        if (auto out = impl_->ApplyNative<false>(text)) return std::move(*out);
        engine::log::Error("Text conversion was handed ill-formed UTF-8; the text is repaired first");
        return Apply(Sanitise(text));
    }
    pcre2_match_data* md = ThreadMatchData(impl_->ovectorPairs);
    if (md == nullptr) {
        engine::log::Error("Text conversion is out of memory; the text is shown unconverted");
        return std::string(text);
    }
    thread_local TextIndex index;  // kept for its buffers
    index.Build(text);
    bool indexCurrent = true;
    // Between rebuilds of the index, `present` may hold letters a rule took out, never lack one.
    Words present = index.present;
    // The working texts are kept per thread for their buffers; only the result is allocated.
    thread_local std::string bufferA, bufferB;
    std::string* current = &bufferA;
    std::string* next = &bufferB;
    current->assign(text);
    for (std::size_t r = 0; r < impl_->rules.size(); ++r) {
        if (!impl_->filters[r].MayMatch(present)) continue;
        const CompiledRule& rule = impl_->rules[r];
        bool changed = false;
        if (rule.plain) {
            changed = ApplyPlain(rule, *current, *next);
        } else {
            if (!indexCurrent && rule.accept != 0) {
                index.Build(*current);
                indexCurrent = true;
                present = index.present;
                if (!impl_->filters[r].MayMatch(present)) continue;
            }
            changed = ApplyPattern(rule, *current, index, *next, md);
        }
        if (changed) {
            std::swap(current, next);
            indexCurrent = false;
            present.Add(rule.adds);
        }
    }
    return *current;
}

}  // namespace text::internal
