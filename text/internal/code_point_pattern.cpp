/*
 * Compiles a subset of regular expressions and matches them over text held as one byte per code
 * point. PatternCompiler parses a pattern into a tree, checks and analyses it, then emits
 * instructions; whatever falls outside the subset makes Compile return nothing. The program first
 * holds code points, and Bind must turn them into the codes of a CodeMap before either matcher
 * runs. Bind also looks for a flat shape, which MatchShape runs with fixed arrays, while
 * MatchProgram interprets the instructions with an explicit backtracking stack. Both report groups
 * through caps, two slots per group.
 */
#include "text/internal/code_point_pattern.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

#include "engine/base/utf8.h"

// Contents:
//   [1] Codes: one byte per code point
//   [2] Reading a pattern into a tree (refusing what PCRE2 might read otherwise)
//   [3] What a match may begin with, whether it may be empty, where unnamed code points go
//   [4] The tree as a backtracking program, bound to codes
//   [5] Running the program

namespace text::internal {

// ---- [1] Codes ---------------------------------------------------------------------------------

CodeMap::CodeMap() {
    // No ASCII code point has a name at first; Add fills an entry only when it hands out a code,
    // which keeps this table in step with named_.
    std::fill(std::begin(ascii_), std::end(ascii_), kUnnamed);
}

// True means the code point has a code of its own: block code points need no entry, and a repeat
// is accepted without a second one. False means the codes from kFirstNamed to kUnnamed - 1 are
// used up; kUnnamed itself is held back for everything without a name.
bool CodeMap::Add(char32_t cp) {
    if (BlockWords::InBlock(cp) || Lookup(cp) != kUnnamed) return true;
    if (named_.size() == kUnnamed - kFirstNamed) return false;
    // The code is the position in named_ plus kFirstNamed, and Lookup derives it again from the
    // index, so entries must not be reordered or removed.
    const auto code = static_cast<std::uint8_t>(kFirstNamed + named_.size());
    named_.push_back(cp);
    if (cp < 0x80) ascii_[cp] = code;
    return true;
}

// Block code points are not kept in named_, so they come back as kUnnamed too; that is why Add
// tests InBlock before it asks here.
std::uint8_t CodeMap::Lookup(char32_t cp) const {
    for (std::size_t i = 0; i < named_.size(); ++i) {
        if (named_[i] == cp) return static_cast<std::uint8_t>(kFirstNamed + i);
    }
    return kUnnamed;
}

// ---- [2] Reading a pattern ---------------------------------------------------------------------

namespace {

constexpr std::uint32_t kUnbounded = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kMaxProgram = 4096;  // bounds what {m,n} copies of a group may cost
// Keeps the shift by a group number in PlaceUnnamed inside 64 bits. With 32 groups there are 66
// capture slots, so FindShape has to cope with slot numbers of 64 and more.
constexpr std::uint32_t kMaxGroups = 32;

// Which fields count depends on kind. The parser returns a lone child in place of its wrapper, so
// kConcat and kAlt have at least two kids; kGroup, kRepeat and kLook have exactly one.
struct Node {
    enum Kind { kEmpty, kChar, kClass, kConcat, kAlt, kGroup, kRepeat, kLook, kBackref } kind = kEmpty;
    char32_t cp = 0;          ///< kChar
    std::uint32_t index = 0;  ///< kClass: class; kGroup: capture number (0: not capturing); kBackref: group
    bool negated = false;     ///< kLook
    std::uint32_t min = 1;    ///< kRepeat
    std::uint32_t max = 1;    ///< kRepeat
    std::vector<Node> kids;
};

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Both escape forms and plain UTF-8 letters pass through this test, so no surrogate or value above
// 10FFFF reaches the tree, however it was written.
bool Acceptable(char32_t cp) {
    return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

}  // namespace

// A recursive descent parser followed by passes over the finished tree. pos_ only moves forward
// and a nullopt from any step is handed straight up, so there is no recovery or second attempt.
// Run moves its results out, so an object serves one pattern.
class PatternCompiler {
  public:
    explicit PatternCompiler(std::string_view p) : p_(p) {}

    std::optional<CodePointPattern> Run() {
        auto root = Alternation();
        // Alternation also stops at a ')' that no group opened, so leftover text means an
        // unbalanced pattern: "a)b" stops with pos_ at 1 of 3 and is refused.
        if (!root || pos_ != p_.size()) return std::nullopt;
        // Has to wait until the whole pattern is read, because hasBackref_ may be set by a
        // back-reference that comes after the loop it affects.
        if (!CheckLoops(*root)) return std::nullopt;
        const Info info = Analyse(*root);
        out_.groups_ = groups_;
        out_.nullable_ = info.nullable;
        out_.firstBlock_ = info.first;
        out_.firstOther_ = info.other;
        out_.unnamedOnlyInGroups_ = PlaceUnnamed(*root, false, false, false);
        out_.named_ = std::move(named_);
        if (!Emit(*root)) return std::nullopt;
        Push({CodePointPattern::kMatch});
        // Emit tests the size only on entering a node, so the last instructions pushed can still
        // go past the limit; this final test catches them.
        if (out_.program_.size() > kMaxProgram) return std::nullopt;
        return std::move(out_);
    }

  private:
    using Inst = CodePointPattern::Inst;
    using ClassSet = CodePointPattern::ClassSet;

    bool AtEnd() const { return pos_ >= p_.size(); }
    char Peek() const { return p_[pos_]; }

    // Reads branches up to the end or a ')', which it leaves for Group to consume. An empty branch
    // is valid: "a|" yields two kids, the second of kind kEmpty.
    std::optional<Node> Alternation() {
        Node alt;
        alt.kind = Node::kAlt;
        for (;;) {
            auto seq = Sequence();
            if (!seq) return std::nullopt;
            alt.kids.push_back(std::move(*seq));
            if (AtEnd() || Peek() != '|') break;
            ++pos_;
        }
        if (alt.kids.size() == 1) return std::move(alt.kids.front());
        return alt;
    }

    // Each atom takes its quantifier at once, so in "ab*" the repeat wraps only the b.
    std::optional<Node> Sequence() {
        Node seq;
        seq.kind = Node::kConcat;
        while (!AtEnd() && Peek() != '|' && Peek() != ')') {
            auto atom = Atom();
            if (!atom) return std::nullopt;
            auto quantified = Quantifier(std::move(*atom));
            if (!quantified) return std::nullopt;
            seq.kids.push_back(std::move(*quantified));
        }
        if (seq.kids.empty()) return Node{};
        if (seq.kids.size() == 1) return std::move(seq.kids.front());
        return seq;
    }

    std::optional<std::uint32_t> Number() {
        const std::size_t from = pos_;
        std::uint32_t v = 0;
        while (!AtEnd() && Peek() >= '0' && Peek() <= '9') {
            v = v * 10 + static_cast<std::uint32_t>(Peek() - '0');
            // Tested after each digit, so v never exceeds 655359 before the refusal and cannot
            // wrap, however many digits follow.
            if (v > 65535) return std::nullopt;
            ++pos_;
        }
        if (pos_ == from) return std::nullopt;
        return v;
    }

    // Wraps the atom in a kRepeat, or returns it unchanged when no quantifier follows. "{3}" gives
    // 3 and 3, "{2,}" gives 2 and kUnbounded, while "{3,2}" and "{,5}" are refused. A second
    // quantifier, as in "a**", is left for Atom, which refuses to start on one.
    std::optional<Node> Quantifier(Node atom) {
        if (AtEnd()) return atom;
        std::uint32_t min = 1;
        std::uint32_t max = 1;
        const char c = Peek();
        if (c == '?') {
            min = 0;
        } else if (c == '*') {
            min = 0;
            max = kUnbounded;
        } else if (c == '+') {
            max = kUnbounded;
        } else if (c == '{') {
            ++pos_;
            auto lo = Number();
            if (!lo || AtEnd()) return std::nullopt;
            min = max = *lo;
            if (Peek() == ',') {
                ++pos_;
                max = kUnbounded;
                if (!AtEnd() && Peek() != '}') {
                    auto hi = Number();
                    if (!hi || *hi < min) return std::nullopt;
                    max = *hi;
                }
            }
            if (AtEnd() || Peek() != '}') return std::nullopt;
        } else {
            return atom;
        }
        ++pos_;
        // Lazy and possessive forms, and quantified assertions or back-references, are left to PCRE2.
        if (!AtEnd() && (Peek() == '?' || Peek() == '+')) return std::nullopt;
        if (atom.kind == Node::kLook || atom.kind == Node::kBackref || atom.kind == Node::kEmpty) return std::nullopt;
        Node repeat;
        repeat.kind = Node::kRepeat;
        repeat.min = min;
        repeat.max = max;
        repeat.kids.push_back(std::move(atom));
        return repeat;
    }

    // Just past a backslash, outside or inside a class: a code point, or nothing.
    std::optional<char32_t> EscapedLetter() {
        if (AtEnd()) return std::nullopt;
        const char c = p_[pos_++];
        if (c == 'u') {  // \uXXXX, the form the lists are written in
            if (pos_ + 4 > p_.size()) return std::nullopt;
            char32_t cp = 0;
            for (int i = 0; i < 4; ++i) {
                const int v = Hex(p_[pos_ + i]);
                if (v < 0) return std::nullopt;
                cp = cp * 16 + static_cast<char32_t>(v);
            }
            pos_ += 4;
            return Acceptable(cp) ? std::optional<char32_t>(cp) : std::nullopt;
        }
        if (c == 'x') {  // \x{...}; the two-digit form is left to PCRE2
            if (AtEnd() || Peek() != '{') return std::nullopt;
            char32_t cp = 0;
            std::size_t i = pos_ + 1;
            for (; i < p_.size() && p_[i] != '}'; ++i) {
                const int v = Hex(p_[i]);
                // Testing cp before the next multiplication keeps it within 32 bits for any number
                // of digits; the last digit may still take it out of range, which Acceptable then
                // refuses.
                if (v < 0 || cp > 0x10FFFF) return std::nullopt;
                cp = cp * 16 + static_cast<char32_t>(v);
            }
            // Refuses a missing closing brace and the empty form "\x{}", where i has not moved
            // past the first position inside the braces.
            if (i >= p_.size() || i == pos_ + 1 || !Acceptable(cp)) return std::nullopt;
            pos_ = i + 1;
            return cp;
        }
        // Only escaped punctuation stands for itself; "\d" or "\n" finds no match here and is
        // refused. The NUL test is needed because strchr would find the string's own terminator.
        if (c != '\0' && std::strchr("\\^$.|?*+()[]{}/- ", c) != nullptr) return static_cast<char32_t>(c);
        return std::nullopt;
    }

    std::optional<char32_t> PlainLetter() {
        // Ill-formed UTF-8 (overlong forms, surrogates) is not text PCRE2 would accept.
        char32_t cp = 0;
        const std::size_t len = engine::utf8::Decode(p_.substr(pos_), cp);
        if (len == 0 || !Acceptable(cp)) return std::nullopt;
        pos_ += len;
        return cp;
    }

    std::optional<Node> Atom() {
        const char c = Peek();
        if (c == '\\') {
            ++pos_;
            if (!AtEnd() && Peek() >= '1' && Peek() <= '9') {
                const auto group = static_cast<std::uint32_t>(Peek() - '0');
                ++pos_;
                // Only a reference to a group already closed; "\12" and forward references are PCRE2's.
                if (!AtEnd() && Peek() >= '0' && Peek() <= '9') return std::nullopt;
                if (group >= closed_.size() || !closed_[group]) return std::nullopt;
                hasBackref_ = true;
                Node ref;
                ref.kind = Node::kBackref;
                ref.index = group;
                return ref;
            }
            auto cp = EscapedLetter();
            if (!cp) return std::nullopt;
            return Letter(*cp);
        }
        if (c == '[') {
            ++pos_;
            return Class();
        }
        if (c == '(') {
            ++pos_;
            return Group();
        }
        // Characters with a special meaning not handled above are refused rather than read as
        // letters. strchr also matches its terminator, so a NUL byte in the pattern is refused
        // here.
        if (std::strchr(".^$*+?{}]", c) != nullptr) return std::nullopt;
        auto cp = PlainLetter();
        if (!cp) return std::nullopt;
        return Letter(*cp);
    }

    // Collects, once each, the code points outside the block that the pattern mentions. They need
    // codes of their own in the CodeMap, or they would share kUnnamed and could not be told apart.
    void Name(char32_t cp) {
        if (!BlockWords::InBlock(cp) && std::find(named_.begin(), named_.end(), cp) == named_.end())
            named_.push_back(cp);
    }

    Node Letter(char32_t cp) {
        Name(cp);
        Node node;
        node.kind = Node::kChar;
        node.cp = cp;
        return node;
    }

    std::optional<char32_t> ClassMember() {
        if (AtEnd()) return std::nullopt;
        if (Peek() == '\\') {
            ++pos_;
            if (!AtEnd() && Peek() == 'b') return std::nullopt;  // a backspace in a class
            return EscapedLetter();
        }
        if (Peek() == '[') return std::nullopt;  // POSIX classes
        return PlainLetter();
    }

    // Just past '['.
    std::optional<Node> Class() {
        ClassSet set;
        if (!AtEnd() && Peek() == '^') {
            set.negated = true;
            ++pos_;
        }
        if (!AtEnd() && Peek() == ']') return std::nullopt;  // "[]...]": a literal ']' to PCRE2
        for (;;) {
            if (AtEnd()) return std::nullopt;
            if (Peek() == ']') {
                ++pos_;
                break;
            }
            auto lo = ClassMember();
            if (!lo) return std::nullopt;
            char32_t hi = *lo;
            // A '-' makes a range only when something other than ']' follows it. In "[a-]" it is
            // read as a member on the next round, and in "[-a]" ClassMember has already taken it
            // as a letter.
            if (pos_ + 1 < p_.size() && Peek() == '-' && p_[pos_ + 1] != ']') {
                ++pos_;
                auto end = ClassMember();
                if (!end || *end < *lo) return std::nullopt;
                hi = *end;
                // Refuses a '-' straight after a range, as in "[a-c-e]", instead of choosing a
                // meaning for it.
                if (pos_ + 1 < p_.size() && Peek() == '-' && p_[pos_ + 1] != ']') return std::nullopt;
            }
            // A range must lie wholly inside the block, where codes follow the order of code
            // points. Elsewhere codes are given out in order of arrival, so a span of code points
            // has no matching span of codes.
            if (!BlockWords::InBlock(*lo) || !BlockWords::InBlock(hi)) {
                // Outside the block only single code points: each takes a code of its own.
                if (hi != *lo) return std::nullopt;
                set.named.push_back(*lo);
                Name(*lo);
                continue;
            }
            for (char32_t cp = *lo; cp <= hi; ++cp) set.block.Set(cp);
        }
        Node node;
        node.kind = Node::kClass;
        // The node keeps an index, not the set, so copies made for "{m,n}" share one ClassSet and
        // Bind converts it once.
        node.index = static_cast<std::uint32_t>(out_.classes_.size());
        out_.classes_.push_back(std::move(set));
        return node;
    }

    // Just past '('.
    std::optional<Node> Group() {
        Node node;
        node.kind = Node::kGroup;
        if (!AtEnd() && Peek() == '?') {
            const std::string_view rest = p_.substr(pos_);
            if (rest.starts_with("?:")) {
                pos_ += 2;
            } else if (rest.starts_with("?=") || rest.starts_with("?!")) {
                node.kind = Node::kLook;
                node.negated = rest[1] == '!';
                pos_ += 2;
            } else {
                return std::nullopt;  // lookbehind, options, names, conditionals...
            }
        } else {
            if (groups_ == kMaxGroups) return std::nullopt;
            // The number is taken at the opening parenthesis, before the inside is read, so in
            // "((a)b)" the outer group is 1 and the inner one 2.
            node.index = ++groups_;
        }
        auto inner = Alternation();
        if (!inner || AtEnd() || Peek() != ')') return std::nullopt;
        ++pos_;
        if (node.index != 0) {
            // Groups close from the inside out. For "((a))" group 2 closes first, which grows the
            // vector to 3 entries and leaves entry 1 false until the outer parenthesis is read.
            if (closed_.size() <= node.index) closed_.resize(node.index + 1, false);
            closed_[node.index] = true;
        }
        node.kids.push_back(std::move(*inner));
        return node;
    }

    // ---- [3] What a match may begin with ------------------------------------------------------

    struct Info {
        // True until a node proves that it must consume something, which is the right answer for
        // zero-width nodes as they stand.
        bool nullable = true;
        // May hold more than can really begin a match, since lookaheads are not taken into
        // account, but must not miss one: Bind builds first_ from it.
        BlockWords first;
        bool other = false;  ///< a match may begin with a code point outside the block
    };

    static void AddAll(Info& info) {
        info.first.w[0] = info.first.w[1] = ~std::uint64_t{0};
        // The last word is only partly used, so just its kSize - 128 low bits are set; higher bits
        // would stand for code points outside the block.
        info.first.w[2] = (std::uint64_t{1} << (BlockWords::kSize - 128)) - 1;
        info.other = true;
    }

    // Computes bottom up what a match of the node can begin with and whether it can be empty. It
    // reads out_.classes_, so the classes must have been parsed already.
    Info Analyse(const Node& node) const {
        Info info;
        switch (node.kind) {
            case Node::kEmpty:
            case Node::kLook:  // zero-width: what follows it begins the match
                break;
            case Node::kChar:
                info.nullable = false;
                if (BlockWords::InBlock(node.cp)) {
                    info.first.Set(node.cp);
                } else {
                    info.other = true;
                }
                break;
            case Node::kClass: {
                const ClassSet& set = out_.classes_[node.index];
                info.nullable = false;
                if (set.negated) {
                    AddAll(info);
                    // Only block members are taken out. info.other stays true even if the class
                    // excludes some named code points, since one flag covers everything outside
                    // the block.
                    for (int i = 0; i < 3; ++i) info.first.w[i] &= ~set.block.w[i];
                } else {
                    info.first = set.block;
                    info.other = !set.named.empty();
                }
                break;
            }
            case Node::kConcat:
                // Each kid adds its beginnings until one must consume something. For "a?bc" the a
                // is optional, so the set is a and b, and c is never looked at.
                for (const Node& kid : node.kids) {
                    const Info k = Analyse(kid);
                    info.first.Add(k.first);
                    info.other |= k.other;
                    if (!k.nullable) {
                        info.nullable = false;
                        break;
                    }
                }
                break;
            case Node::kAlt:
                info.nullable = false;
                for (const Node& kid : node.kids) {
                    const Info k = Analyse(kid);
                    info.first.Add(k.first);
                    info.other |= k.other;
                    info.nullable |= k.nullable;
                }
                break;
            case Node::kGroup:
                info = Analyse(node.kids.front());
                break;
            case Node::kRepeat:
                // "{0}" matches nothing but the empty string, so the beginnings of its kid must
                // not be counted.
                if (node.max == 0) break;
                info = Analyse(node.kids.front());
                if (node.min == 0) info.nullable = true;
                break;
            case Node::kBackref:
                // The group's text is not known here, so anything may begin it, and the node stays
                // nullable because the group may have captured an empty string.
                AddAll(info);
                break;
        }
        return info;
    }

    // A loop over something that can match empty is where PCRE2 has rules of its own (it ends the
    // loop after an empty pass); such patterns are left to it. One optional pass is safe unless a
    // back-reference could tell an empty group from an unset one.
    bool CheckLoops(const Node& node) const {
        if (node.kind == Node::kRepeat) {
            const Node& kid = node.kids.front();
            // A letter or class always consumes one code, so it cannot make an empty pass and
            // needs no analysis.
            const bool single = kid.kind == Node::kChar || kid.kind == Node::kClass;
            if (!single && Analyse(kid).nullable) {
                // With "(a?)" as the kid, "*" and "{0,2}" are refused, while "{2}" passes and "?"
                // passes as long as the pattern has no back-reference.
                if (node.max == kUnbounded || node.max - node.min > 1) return false;
                if (node.max != node.min && hasBackref_) return false;
            }
        }
        return std::all_of(node.kids.begin(), node.kids.end(), [this](const Node& k) { return CheckLoops(k); });
    }

    // Whether a match of `node` may consume a code point no pattern names: only a negated class can.
    bool HoldsUnnamed(const Node& node) const {
        if (node.kind == Node::kClass) return out_.classes_[node.index].negated;
        if (node.kind == Node::kLook) return false;
        return std::any_of(node.kids.begin(), node.kids.end(), [this](const Node& k) { return HoldsUnnamed(k); });
    }

    // Marks the groups that may capture unnamed code points; false unless every negated class that
    // consumes lies in exactly one such group, which is neither repeated nor inside a lookahead,
    // and no back-reference compares such a group (codes cannot tell unnamed code points apart).
    bool PlaceUnnamed(const Node& node, bool inGroup, bool repeated, bool inLook) {
        switch (node.kind) {
            case Node::kClass:
                return !out_.classes_[node.index].negated || inGroup || inLook;
            case Node::kBackref:
                // Relies on kids being visited in pattern order: Atom accepts a reference only to
                // a closed group, so that group's bit has been decided by the time this runs.
                return (out_.unnamedGroups_ >> node.index & 1) == 0;
            case Node::kGroup:
                if (node.index != 0 && HoldsUnnamed(node.kids.front())) {
                    if (inGroup || repeated || inLook) return false;
                    out_.unnamedGroups_ |= std::uint64_t{1} << node.index;
                    return PlaceUnnamed(node.kids.front(), true, repeated, inLook);
                }
                return PlaceUnnamed(node.kids.front(), inGroup, repeated, inLook);
            case Node::kRepeat:
                // A maximum of 1 does not count as repeated, since the group is then captured at
                // most once; "([^a])?" is accepted and "([^a])+" is not.
                return PlaceUnnamed(node.kids.front(), inGroup, repeated || node.max > 1, inLook);
            case Node::kLook:
                return PlaceUnnamed(node.kids.front(), inGroup, repeated, true);
            default:
                return std::all_of(node.kids.begin(), node.kids.end(),
                                   [&](const Node& k) { return PlaceUnnamed(k, inGroup, repeated, inLook); });
        }
    }

    // ---- [4] The tree as a program -------------------------------------------------------------

    std::uint32_t Pc() const { return static_cast<std::uint32_t>(out_.program_.size()); }
    std::uint32_t Push(Inst inst) {
        out_.program_.push_back(inst);
        return Pc() - 1;
    }

    bool Emit(const Node& node) {
        // Tested at every node, so nested counts such as "((ab){100}){100}" stop soon after the
        // limit rather than growing to the full product.
        if (out_.program_.size() > kMaxProgram) return false;
        switch (node.kind) {
            case Node::kEmpty:
                return true;
            case Node::kChar:
                // Holds the last literal emitted through this case. A quantified literal becomes a
                // kRepeat instruction below and does not set it.
                out_.single_ = node.cp;
                Push({CodePointPattern::kChar, false, node.cp});
                return true;
            case Node::kClass:
                Push({CodePointPattern::kClass, false, node.index});
                return true;
            case Node::kConcat:
                for (const Node& kid : node.kids) {
                    if (!Emit(kid)) return false;
                }
                return true;
            case Node::kAlt: {
                std::vector<std::uint32_t> exits;
                for (std::size_t i = 0; i + 1 < node.kids.size(); ++i) {
                    // The argument is evaluated before the push, so Pc() is still the split's own
                    // position and a points just past it. "a|b" becomes 0 split to 1 or 3, 1
                    // letter a, 2 jump to 4, 3 letter b. Targets are patched by index because
                    // push_back can move the instructions.
                    const std::uint32_t split = Push({CodePointPattern::kSplit, false, Pc() + 1});
                    if (!Emit(node.kids[i])) return false;
                    exits.push_back(Push({CodePointPattern::kJmp}));
                    out_.program_[split].b = Pc();
                }
                if (!Emit(node.kids.back())) return false;
                for (std::uint32_t e : exits) out_.program_[e].a = Pc();
                return true;
            }
            case Node::kGroup:
                if (node.index == 0) return Emit(node.kids.front());
                Push({CodePointPattern::kSave, false, 2 * node.index});
                if (!Emit(node.kids.front())) return false;
                Push({CodePointPattern::kSave, false, 2 * node.index + 1});
                return true;
            case Node::kRepeat: {
                const Node& kid = node.kids.front();
                if (kid.kind == Node::kChar || kid.kind == Node::kClass) {
                    // One instruction covers the whole run of a single letter or class. Its
                    // negated field is used as a flag that a is a class index rather than a
                    // letter; Bind, FindShape and both matchers depend on that reading.
                    Inst inst{CodePointPattern::kRepeat, kid.kind == Node::kClass,
                              kid.kind == Node::kClass ? kid.index : static_cast<std::uint32_t>(kid.cp)};
                    inst.min = node.min;
                    inst.max = node.max;
                    Push(inst);
                    return true;
                }
                // Required passes are written out one after another. Each copy saves to the same
                // slots, so a repeated group ends up with the text of its last pass.
                for (std::uint32_t i = 0; i < node.min; ++i) {
                    if (!Emit(kid)) return false;
                }
                if (node.max == kUnbounded) {
                    // The body is tried before the exit, which makes the loop greedy. "(ab)*"
                    // takes six instructions: split, save, a, b, save and a jump back to 0, with
                    // the exit at 6.
                    const std::uint32_t loop = Push({CodePointPattern::kSplit, false, Pc() + 1});
                    if (!Emit(kid)) return false;
                    Push({CodePointPattern::kJmp, false, loop});
                    out_.program_[loop].b = Pc();
                    return true;
                }
                std::vector<std::uint32_t> splits;
                // Every optional pass begins with a split that leaves past all the remaining
                // copies, so a later pass is tried only after the earlier ones have matched.
                for (std::uint32_t i = node.min; i < node.max; ++i) {
                    splits.push_back(Push({CodePointPattern::kSplit, false, Pc() + 1}));
                    if (!Emit(kid)) return false;
                }
                for (std::uint32_t s : splits) out_.program_[s].b = Pc();
                return true;
            }
            case Node::kLook: {
                // b points past kLookEnd, where matching goes on from the original position once
                // the assertion holds.
                const std::uint32_t look = Push({CodePointPattern::kLook, node.negated});
                if (!Emit(node.kids.front())) return false;
                Push({CodePointPattern::kLookEnd});
                out_.program_[look].b = Pc();
                return true;
            }
            case Node::kBackref:
                Push({CodePointPattern::kBackref, false, node.index});
                return true;
        }
        return false;
    }

    std::string_view p_;
    std::size_t pos_ = 0;
    std::uint32_t groups_ = 0;
    // Indexed by group number. An entry turns true at the closing parenthesis, so a group cannot
    // refer to itself from inside.
    std::vector<bool> closed_;
    bool hasBackref_ = false;
    std::vector<char32_t> named_;
    CodePointPattern out_;
};

std::optional<CodePointPattern> CodePointPattern::Compile(std::string_view pattern) {
    return PatternCompiler(pattern).Run();
}

// Converts the program and classes to codes, then derives first_ and the shape from them. The map
// should already hold every code point the pattern names, since Lookup gives one shared code to
// all that were not added.
void CodePointPattern::Bind(const CodeMap& map) {
    for (Inst& in : program_) {
        // Overwrites the code point in place, so a pattern already bound no longer holds the code
        // points that a second Bind would need. Class indexes are left as they are.
        if (in.op == kChar || (in.op == kRepeat && !in.negated)) in.a = map.Code(static_cast<char32_t>(in.a));
    }
    codeClasses_.clear();
    for (const ClassSet& set : classes_) {
        CodeSet codes;
        // Codes below kFirstNamed are offsets from kBase, so block membership carries over without
        // asking the map.
        for (std::uint8_t c = 0; c < CodeMap::kFirstNamed; ++c) {
            if (set.block.Has(BlockWords::kBase + c)) codes.Set(c);
        }
        for (char32_t cp : set.named) codes.Set(map.Code(cp));
        if (set.negated) {
            // Inverting all the bits also admits kUnnamed and the named codes the class does not
            // list, which is how "[^a]" accepts code points no pattern mentions.
            for (std::uint64_t& w : codes.w) w = ~w;
        }
        codeClasses_.push_back(codes);
    }
    first_ = CodeSet{};
    // A nullable pattern can match in front of any code, so its set is full. Named codes and
    // kUnnamed share the single answer in firstOther_.
    for (unsigned c = 0; c < 256; ++c) {
        const auto code = static_cast<std::uint8_t>(c);
        const bool may =
            nullable_ || (c < CodeMap::kFirstNamed ? firstBlock_.Has(BlockWords::kBase + code) : firstOther_);
        if (may) first_.Set(code);
    }
    FindShape();
}

// Recognises programs that are a plain row of items, each a set taken at most once or without
// limit, with saves between them. An early return leaves shaped_ false, and the partly filled
// vectors then mean nothing. Codes and class sets must be ready before it runs.
void CodePointPattern::FindShape() {
    shaped_ = false;
    shapeItems_.clear();
    shapeSaves_.clear();
    auto item = [&](const Inst& in) -> std::optional<ShapeItem> {
        ShapeItem it;
        if (in.op == kChar || (in.op == kRepeat && !in.negated)) {
            it.set.Set(static_cast<std::uint8_t>(in.a));
        } else if (in.op == kClass || in.op == kRepeat) {
            it.set = codeClasses_[in.a];
        } else {
            return std::nullopt;
        }
        if (in.op == kRepeat) {
            it.min = in.min;
            it.max = in.max;
        }
        // Only the counts of "x", "x?", "x*" and "x+" fit. "x{2}" or "x{0,3}" would need a count
        // limit that MatchShape does not keep.
        if (it.min > 1 || it.max == 0 || (it.max != 1 && it.max != UINT32_MAX)) return std::nullopt;
        return it;
    };
    for (std::size_t pc = 0; pc < program_.size();) {
        const Inst& in = program_[pc];
        // MatchShape sizes its array of positions by kMaxShapeItems, so a longer row must not be
        // accepted as a shape.
        if (shapeItems_.size() > kMaxShapeItems) return;
        if (in.op == kMatch) {
            shaped_ = pc + 1 == program_.size();
            // When the saves write each group slot once, every slot is written, set or unset, and none
            // need be unset first.
            std::uint64_t slots = 0;
            bool once = true;
            for (const ShapeSave& save : shapeSaves_) {
                if (save.slot >= 64 || (slots >> save.slot & 1)) once = false;
                if (save.slot < 64) slots |= std::uint64_t{1} << save.slot;
            }
            // For one group count is 4 and the mask is 1100 in binary: slots 2 and 3, without the
            // two for the whole match. A count of 64 is treated apart because shifting a 64-bit
            // value by 64 is undefined. "(a){2}" writes its slots twice and "(a){0}" never, so
            // both need the fill.
            const std::size_t count = 2 * (static_cast<std::size_t>(groups_) + 1);
            shapeFills_ = !once || count > 64 ||
                          slots != (((count == 64 ? 0 : std::uint64_t{1} << count) - 1) & ~std::uint64_t{3});
            return;
        }
        if (in.op == kSave) {
            // The boundary is the number of items so far, which is the index in at of the place
            // where the next item begins.
            shapeSaves_.push_back({in.a, static_cast<std::uint32_t>(shapeItems_.size())});
            ++pc;
            continue;
        }
        if (in.op == kSplit) {
            // (x)?, (x*)?, (x+)?: a split past one group of one item. Taking the group is tried
            // first; passing it over comes last and, with nothing taken, is tried at the same place
            // as taking nothing, so it is the item with a minimum of 0, its group unset when the item
            // itself needed one and took none.
            if (in.a != pc + 1 || in.b != pc + 4 || pc + 4 > program_.size()) return;
            const Inst& open = program_[pc + 1];
            const Inst& close = program_[pc + 3];
            if (open.op != kSave || close.op != kSave || close.a != open.a + 1 || open.a % 2 != 0) return;
            auto it = item(program_[pc + 2]);
            if (!it) return;
            const auto index = static_cast<std::uint32_t>(shapeItems_.size());
            // Where no x follows, "(x*)?" still enters its group and captures an empty string, so
            // its slots are set, while "(x)?" skips the group and leaves them unset.
            const std::uint32_t unset = it->min == 1 ? index : kAlwaysTakes;
            it->min = 0;
            shapeItems_.push_back(*it);
            shapeSaves_.push_back({open.a, index, unset});
            shapeSaves_.push_back({close.a, index + 1, unset});
            pc += 4;
            continue;
        }
        auto it = item(in);
        if (!it) return;
        shapeItems_.push_back(*it);
        ++pc;
    }
}

// Backtracks by giving items back, with no stack: took and at describe the whole state. For "a*ab"
// on "aaab", a* takes three, the next item fails at the b, a* drops to two, and the rest matches
// up to 4. caps is written only on success.
bool CodePointPattern::MatchShape(const std::uint8_t* text, std::size_t n, std::size_t start, bool notEmpty,
                                  std::size_t* caps) const {
    const ShapeItem* items = shapeItems_.data();
    const std::size_t count = shapeItems_.size();
    std::size_t at[kMaxShapeItems + 2];  // where item i begins
    std::uint32_t took[kAlwaysTakes + 1];
    // Saves that depend on no item point at this extra entry, so the test for a skipped group
    // works for them without a special case.
    took[kAlwaysTakes] = 1;
    at[0] = start;
    std::size_t i = 0;
    for (;;) {
        if (i == count) {
            // When an empty match is not wanted, falling through here asks an earlier item for
            // another split of the text.
            if (!notEmpty || at[count] != start) break;
        } else {
            // Greedy: as many as the item may take here, fewer only when what follows fails.
            const ShapeItem& it = items[i];
            const std::size_t from = at[i];
            std::uint32_t k = 0;
            // With a maximum of 1 the comparison itself gives the count, 0 or 1.
            if (it.max == 1) {
                k = from < n && it.set.Has(text[from]);
            } else {
                while (from + k < n && it.set.Has(text[from + k])) ++k;  // the other maximum is none
            }
            if (k >= it.min) {
                took[i] = k;
                at[i + 1] = from + k;
                ++i;
                continue;
            }
        }
        // Back to the latest item that can give one back.
        for (;;) {
            // Every item is down to its minimum, so this start has no match left.
            if (i == 0) return false;
            --i;
            if (took[i] > items[i].min) {
                --took[i];
                // The item keeps its beginning and only its end moves back by one; the items after
                // it are then matched afresh from there.
                at[i + 1] = at[i] + took[i];
                ++i;
                break;
            }
        }
    }
    const std::size_t slots = 2 * (static_cast<std::size_t>(groups_) + 1);
    caps[0] = start;
    caps[1] = at[count];
    // Filling first matters when a slot is written twice or not at all: a skipped save then leaves
    // an earlier value alone, and untouched slots read as unset.
    if (shapeFills_) {
        std::fill(caps + 2, caps + slots, kUnset);
        for (const ShapeSave& save : shapeSaves_) {
            if (took[save.unsetIfNone] != 0) caps[save.slot] = at[save.boundary];
        }
    } else {
        for (const ShapeSave& save : shapeSaves_)
            caps[save.slot] = took[save.unsetIfNone] != 0 ? at[save.boundary] : kUnset;
    }
    return true;
}

// ---- [5] Running the program -------------------------------------------------------------------

namespace {
// The kind decides how the other frame fields are read. kBranch holds a place to resume; kStar the
// current end of a run, with its shortest end in aux; kRestore a capture slot in pc and its old
// value in sp; kBarrier the start of a lookahead, with aux set to 1 if negated.
enum FrameKind : std::uint32_t { kBranch, kStar, kRestore, kBarrier };
}

// caps needs room for two slots per group plus two for the whole match. Groups tried on the way
// may leave values behind, so caps has meaning only when the result is true. The stack lives in
// scratch and is cleared here, so its memory can be used again.
bool CodePointPattern::MatchProgram(const std::uint8_t* text, std::size_t n, std::size_t start, bool notEmpty,
                                    std::size_t* caps, Scratch& scratch) const {
    using Frame = Scratch::Frame;
    const std::size_t slots = 2 * (static_cast<std::size_t>(groups_) + 1);
    std::fill(caps, caps + slots, kUnset);
    std::vector<Frame>& stack = scratch.stack;
    stack.clear();
    const Inst* program = program_.data();
    std::uint32_t pc = 0;
    std::size_t sp = start;
    for (;;) {
        const Inst& in = program[pc];
        // In every case, continue goes on with the next instruction, while break leaves the switch
        // and drops into the backtracking loop below.
        switch (in.op) {
            case kChar:
                if (sp < n && text[sp] == in.a) {
                    ++sp;
                    ++pc;
                    continue;
                }
                break;
            case kClass:
                if (sp < n && codeClasses_[in.a].Has(text[sp])) {
                    ++sp;
                    ++pc;
                    continue;
                }
                break;
            case kRepeat: {
                std::size_t count = 0;
                if (in.negated) {
                    const CodeSet& set = codeClasses_[in.a];
                    while (count < in.max && sp + count < n && set.Has(text[sp + count])) ++count;
                } else {
                    while (count < in.max && sp + count < n && text[sp + count] == in.a) ++count;
                }
                if (count < in.min) break;
                // One frame stands for all the shorter runs. "a{1,3}" on "aaa" pushes an end of 3
                // and a shortest end of 1, and later failures resume at 2 and then at 1.
                if (count > in.min) stack.push_back({kStar, pc + 1, sp + count, sp + in.min});
                sp += count;
                ++pc;
                continue;
            }
            case kSplit:
                stack.push_back({kBranch, in.b, sp, 0});
                pc = in.a;
                continue;
            case kJmp:
                pc = in.a;
                continue;
            case kSave:
                // Only a way back to an earlier place needs the old value; with none, failing ends it.
                if (!stack.empty()) stack.push_back({kRestore, in.a, caps[in.a], 0});
                caps[in.a] = sp;
                ++pc;
                continue;
            case kBackref: {
                const std::size_t from = caps[2 * in.a];
                const std::size_t to = caps[2 * in.a + 1];
                // A group that took no part in the match makes the reference fail; it does not
                // match as an empty string.
                if (from == kUnset || to == kUnset) break;
                const std::size_t len = to - from;
                if (len > n - sp || std::memcmp(text + sp, text + from, len) != 0) break;
                sp += len;
                ++pc;
                continue;
            }
            case kLook:
                // The barrier marks where the frames of the lookahead's body begin and keeps the
                // position to return to, since an assertion consumes nothing.
                stack.push_back({kBarrier, in.b, sp, in.negated ? 1u : 0u});
                ++pc;
                continue;
            case kLookEnd: {
                std::size_t barrier = stack.size();
                // The nearest barrier belongs to this lookahead, because a nested one that has
                // finished took its own off the stack. One is certain to be there, as kLookEnd is
                // reached only through kLook.
                while (stack[--barrier].kind != kBarrier) {
                }
                const Frame look = stack[barrier];
                if (look.aux == 0) {
                    // A lookahead is atomic: its other ways are dropped, the groups it set are kept.
                    std::size_t kept = barrier;
                    // Restore frames move down over the barrier in their old order, so a failure
                    // further on still undoes the captures made inside the lookahead.
                    for (std::size_t i = barrier + 1; i < stack.size(); ++i) {
                        if (stack[i].kind == kRestore) stack[kept++] = stack[i];
                    }
                    stack.resize(kept);
                    sp = look.sp;
                    pc = look.pc;
                    continue;
                }
                // The negative lookahead's body matched: the assertion fails.
                while (stack.size() > barrier + 1) {
                    if (stack.back().kind == kRestore) caps[stack.back().pc] = stack.back().sp;
                    stack.pop_back();
                }
                stack.pop_back();
                break;
            }
            case kMatch:
                // Breaking here backtracks in search of another way that consumes something,
                // instead of giving up on this start.
                if (notEmpty && sp == start) break;
                caps[0] = start;
                caps[1] = sp;
                return true;
        }
        // Backtrack to the latest way not yet tried.
        for (;;) {
            if (stack.empty()) return false;
            Frame& f = stack.back();
            if (f.kind == kRestore) {
                // Old values come back newest first, so a slot saved several times ends with the
                // value it had when the resumed branch was pushed.
                caps[f.pc] = f.sp;
                stack.pop_back();
                continue;
            }
            if (f.kind == kBranch) {
                pc = f.pc;
                sp = f.sp;
                stack.pop_back();
                break;
            }
            if (f.kind == kStar) {
                // Gives up one more code of the run. The frame stays until the shortest end has
                // been handed out, so it is popped on its last use.
                sp = --f.sp;
                pc = f.pc;
                if (f.sp == f.aux) stack.pop_back();
                break;
            }
            // A barrier reached by failing: the lookahead's body found no match.
            const bool negated = f.aux != 0;
            // Copied before the pop, since f refers into the stack. For a negated lookahead this
            // failure means the assertion holds, so matching goes on after it; for a positive one
            // the loop keeps unwinding.
            pc = f.pc;
            sp = f.sp;
            stack.pop_back();
            if (negated) break;
        }
    }
}

}  // namespace text::internal
