#include "text/legacy_font.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <vector>

#include "engine/base/utf8.h"

namespace text {
namespace {

enum class Role : std::uint8_t {
    Copy,    ///< not a key of the layout: copied unchanged
    Letter,  ///< a consonant or independent vowel: starts a syllable
    Prefix,  ///< typed before its consonant (vowel sign E, medial RA)
    Sign,    ///< typed after its consonant
    Kinzi,   ///< typed after its consonant, stored before it
    Alone,   ///< digit or punctuation: a syllable of its own
    Zero,    ///< WA or the digit zero, by its neighbours
};

struct Key {
    Role role = Role::Copy;
    char32_t cp[3] = {};  ///< the code points the key stands for, 0-terminated when shorter
};

struct Entry {
    char key;
    Role role;
    char32_t a, b = 0, c = 0;
};

constexpr Entry kLayout[] = {
    // consonants
    {'u', Role::Letter, 0x1000},
    {'c', Role::Letter, 0x1001},
    {'*', Role::Letter, 0x1002},
    {'C', Role::Letter, 0x1003},
    {'i', Role::Letter, 0x1004},
    {'p', Role::Letter, 0x1005},
    {'q', Role::Letter, 0x1006},
    {'Z', Role::Letter, 0x1007},
    {'n', Role::Letter, 0x100A},
    {'#', Role::Letter, 0x100B},
    {'X', Role::Letter, 0x100C},
    {'!', Role::Letter, 0x100D},
    {'P', Role::Letter, 0x100F},
    {'w', Role::Letter, 0x1010},
    {'x', Role::Letter, 0x1011},
    {'\'', Role::Letter, 0x1012},
    {'"', Role::Letter, 0x1013},
    {'e', Role::Letter, 0x1014},
    {'E', Role::Letter, 0x1014},
    {'y', Role::Letter, 0x1015},
    {'z', Role::Letter, 0x1016},
    {'A', Role::Letter, 0x1017},
    {'b', Role::Letter, 0x1018},
    {'r', Role::Letter, 0x1019},
    {',', Role::Letter, 0x101A},
    {'&', Role::Letter, 0x101B},
    {'v', Role::Letter, 0x101C},
    {'o', Role::Letter, 0x101E},
    {'[', Role::Letter, 0x101F},
    {'V', Role::Letter, 0x1020},
    {'t', Role::Letter, 0x1021},
    // independent vowels
    {'O', Role::Letter, 0x1025},
    {'{', Role::Letter, 0x1027},
    // before the consonant: vowel sign E and the widths of medial RA (some with a sign below)
    {'a', Role::Prefix, 0x1031},
    {'j', Role::Prefix, 0x103C},
    {'B', Role::Prefix, 0x103C},
    {'M', Role::Prefix, 0x103C},
    {'N', Role::Prefix, 0x103C},
    {'`', Role::Prefix, 0x103C},
    {'~', Role::Prefix, 0x103C},
    {'<', Role::Prefix, 0x103C, 0x103D},
    {'>', Role::Prefix, 0x103C, 0x103D},
    // medials after the consonant, alone and combined
    {'s', Role::Sign, 0x103B},
    {'G', Role::Sign, 0x103D},
    {'S', Role::Sign, 0x103E},
    {'R', Role::Sign, 0x103B, 0x103D},
    {'Q', Role::Sign, 0x103B, 0x103E},
    {'W', Role::Sign, 0x103B, 0x103D, 0x103E},
    {'T', Role::Sign, 0x103D, 0x103E},
    {'I', Role::Sign, 0x103E, 0x102F},
    // vowel signs
    {'g', Role::Sign, 0x102B},
    {'m', Role::Sign, 0x102C},
    {'d', Role::Sign, 0x102D},
    {'D', Role::Sign, 0x102E},
    {'k', Role::Sign, 0x102F},
    {'K', Role::Sign, 0x102F},
    {'l', Role::Sign, 0x1030},
    {'L', Role::Sign, 0x1030},
    {'J', Role::Sign, 0x1032},
    {':', Role::Sign, 0x102B, 0x103A},
    // anusvara, dot below (three keys for its positions), asat, visarga
    {'H', Role::Sign, 0x1036},
    {'h', Role::Sign, 0x1037},
    {'Y', Role::Sign, 0x1037},
    {'U', Role::Sign, 0x1037},
    {'f', Role::Sign, 0x103A},
    {';', Role::Sign, 0x1038},
    {'F', Role::Kinzi, 0x1004, 0x103A, 0x1039},
    // digits and punctuation
    {'0', Role::Zero, 0x1040},
    {'1', Role::Alone, 0x1041},
    {'2', Role::Alone, 0x1042},
    {'3', Role::Alone, 0x1043},
    {'4', Role::Alone, 0x1044},
    {'5', Role::Alone, 0x1045},
    {'6', Role::Alone, 0x1046},
    {'7', Role::Alone, 0x1047},
    {'8', Role::Alone, 0x1048},
    {'9', Role::Alone, 0x1049},
    {'?', Role::Alone, 0x104A},
    {'/', Role::Alone, 0x104B},
    {'\\', Role::Alone, 0x104F},
};

constexpr std::array<Key, 128> MakeKeys() {
    std::array<Key, 128> keys{};
    for (const Entry& e : kLayout) {
        Key& k = keys[static_cast<unsigned char>(e.key)];
        k.role = e.role;
        k.cp[0] = e.a;
        k.cp[1] = e.b;
        k.cp[2] = e.c;
    }
    return keys;
}

constexpr std::array<Key, 128> kKeys = MakeKeys();

const Key& KeyOf(char c) {
    static constexpr Key kCopy{};
    const auto u = static_cast<unsigned char>(c);
    return u < kKeys.size() ? kKeys[u] : kCopy;
}

bool IsBurmeseKey(std::string_view text, std::size_t i) {
    if (i >= text.size()) return false;
    const Role r = KeyOf(text[i]).role;
    return r == Role::Letter || r == Role::Prefix || r == Role::Sign || r == Role::Kinzi;
}

/// Position of a sign in Unicode's storage order after its consonant: medials YA, RA, WA, HA, vowel
/// sign E, the vowels above, below and after, then anusvara, dot below, asat, visarga.
int Rank(char32_t cp) {
    constexpr char32_t kOrder[][3] = {
        {0x103B},         {0x103C},         {0x103D}, {0x103E}, {0x1031}, {0x102D, 0x102E, 0x1032},
        {0x102F, 0x1030}, {0x102B, 0x102C}, {0x1036}, {0x1037}, {0x103A}, {0x1038}};
    int rank = 0;
    for (const auto& group : kOrder) {
        if (std::find(std::begin(group), std::end(group), cp) != std::end(group)) return rank;
        ++rank;
    }
    return rank;
}


/// One syllable being gathered: its letter, the signs typed around it, and a kinzi.
class Syllable {
  public:
    bool HasLetter() const { return letter_ != 0; }
    void SetLetter(char32_t cp) { letter_ = cp; }
    void SetKinzi() { kinzi_ = true; }
    void AddSigns(const Key& k) {
        for (char32_t cp : k.cp)
            if (cp != 0) signs_.push_back(cp);
    }

    void FlushTo(std::string& out) {
        std::stable_sort(signs_.begin(), signs_.end(), [](char32_t a, char32_t b) { return Rank(a) < Rank(b); });
        FoldLetterForms();
        if (kinzi_) {
            for (char32_t cp : {U'\u1004', U'\u103A', U'\u1039'}) engine::utf8::Append(out, cp);
        }
        if (letter_ != 0) engine::utf8::Append(out, letter_);
        for (char32_t cp : signs_) engine::utf8::Append(out, cp);
        *this = Syllable{};
    }

  private:
    bool Take(char32_t sign) {
        const auto it = std::find(signs_.begin(), signs_.end(), sign);
        if (it == signs_.end()) return false;
        signs_.erase(it);
        return true;
    }

    // Letters the font draws as a consonant with a sign: stored as the one letter Unicode has.
    void FoldLetterForms() {
        if (letter_ == U'\u1005' && Take(U'\u103B')) {
            letter_ = U'\u1008';  // ZA KWE (SA with medial YA)
        } else if (letter_ == U'\u1025' && Take(U'\u102E')) {
            letter_ = U'\u1026';  // UU (U with vowel II)
        } else if (letter_ == U'\u101E' && Take(U'\u103C')) {
            const std::vector<char32_t> aw{U'\u1031', U'\u102C', U'\u103A'};
            if (signs_ == aw) {
                letter_ = U'\u102A';  // AU (O with E, AA and asat)
                signs_.clear();
            } else {
                letter_ = U'\u1029';  // O (THA drawn with medial RA)
            }
        }
    }

    char32_t letter_ = 0;
    bool kinzi_ = false;
    std::vector<char32_t> signs_;
};

}  // namespace

std::string LegacyToUnicode(std::string_view legacy) {
    std::string out;
    out.reserve(legacy.size() * 3);
    Syllable syllable;
    for (std::size_t i = 0; i < legacy.size(); ++i) {
        const Key& key = KeyOf(legacy[i]);
        Role role = key.role;
        char32_t letter = key.cp[0];
        if (role == Role::Zero) {
            const bool wa = (i > 0 && IsBurmeseKey(legacy, i - 1)) || IsBurmeseKey(legacy, i + 1);
            role = wa ? Role::Letter : Role::Alone;
            letter = wa ? U'\u101D' : U'\u1040';
        }
        switch (role) {
            case Role::Letter:
                if (syllable.HasLetter()) syllable.FlushTo(out);
                syllable.SetLetter(letter);
                break;
            case Role::Prefix:
                // A sign typed before a consonant opens that consonant's syllable.
                if (syllable.HasLetter()) syllable.FlushTo(out);
                syllable.AddSigns(key);
                break;
            case Role::Sign:
                syllable.AddSigns(key);
                break;
            case Role::Kinzi:
                syllable.SetKinzi();
                break;
            case Role::Alone:
                syllable.FlushTo(out);
                engine::utf8::Append(out, letter);
                break;
            case Role::Copy:
            case Role::Zero:
                syllable.FlushTo(out);
                out += legacy[i];
                break;
        }
    }
    syllable.FlushTo(out);
    return out;
}

}  // namespace text
