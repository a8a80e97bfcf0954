/*
 * Runs an ordered list of regex replacements over a text with PCRE2, and separately checks and
 * repairs UTF-8 from a table of lead bytes. The constructor rewrites the escapes of each rule and
 * compiles it once; Apply then feeds the output of one rule to the next, so the order of the rules
 * is part of the result. A rule that cannot run is counted and passed over, and the text goes on
 * unchanged. Apply is const but works in scratch storage held by Impl, so calls on one converter
 * must not overlap.
 */
#include "text/testing/reference_converter.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace text::testing {
namespace {

// On false, cp may hold a partly built value, so callers read it only after true.
bool Hex4(std::string_view s, std::size_t at, std::uint32_t& cp) {
    if (at + 4 > s.size()) return false;
    cp = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const char c = s[i];
        int v = -1;
        if (c >= '0' && c <= '9') v = c - '0';
        if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        if (v < 0) return false;
        // "1031" runs through 1, 16, 259 and 4145, which is 0x1031.
        cp = cp * 16 + static_cast<std::uint32_t>(v);
    }
    return true;
}

// Replacements get their escapes as the UTF-8 letters themselves (pcre2_substitute reads "$1").
std::string LettersFromEscapes(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        std::uint32_t cp = 0;
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'u' && Hex4(s, i + 2, cp)) {
            if (cp < 0x80) {
                out += static_cast<char>(cp);
            } else if (cp < 0x800) {
                out += static_cast<char>(0xC0 | (cp >> 6));
                out += static_cast<char>(0x80 | (cp & 0x3F));
            } else {
                // Four hex digits end at 0xFFFF, so three bytes are the longest form needed:
                // 0x1031 becomes E1 80 B1.
                out += static_cast<char>(0xE0 | (cp >> 12));
                out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (cp & 0x3F));
            }
            // The escape is six characters long; the loop's own ++i takes the sixth.
            i += 5;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Patterns get the \x{XXXX} form PCRE2 reads.
std::string PcreEscapes(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        std::uint32_t cp = 0;
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'u' && Hex4(s, i + 2, cp)) {
            out += "\\x{" + std::string(s.substr(i + 2, 4)) + "}";
            i += 5;
        } else if (s[i] == '\\' && i + 1 < s.size()) {
            out += s[i];
            out += s[++i];
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

struct ReferenceConverter::Impl {
    struct Compiled {
        pcre2_code* code = nullptr;
        std::string to;
    };
    // One entry per rule, in the given order and with a null code where compiling failed, so that
    // indexes match the caller's list.
    std::vector<Compiled> rules;
    // Made once: pcre2_substitute without a match data block allocates one, with its backtracking
    // frames, for every call, 79 a text; under a sanitizer that was most of a fuzz input's time.
    pcre2_match_data* matchData = nullptr;
    std::vector<PCRE2_UCHAR> buffer;
    std::string current;
};

ReferenceConverter::ReferenceConverter(std::span<const Rule> rules) : impl_(std::make_unique<Impl>()) {
    std::uint32_t pairs = 1;
    for (const Rule& rule : rules) {
        const std::string pattern = PcreEscapes(rule.From);
        int error = 0;
        PCRE2_SIZE offset = 0;
        Impl::Compiled compiled;
        compiled.code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), PCRE2_UTF, &error,
                                      &offset, nullptr);
        compiled.to = LettersFromEscapes(rule.To);
        if (compiled.code != nullptr) {
            std::uint32_t captures = 0;
            pcre2_pattern_info(compiled.code, PCRE2_INFO_CAPTURECOUNT, &captures);
            // One pair for the whole match plus one per group: a rule with two groups needs three.
            // The block is shared, so the largest need wins.
            pairs = std::max(pairs, captures + 1);
        }
        impl_->rules.push_back(std::move(compiled));
    }
    impl_->matchData = pcre2_match_data_create(pairs, nullptr);
}

ReferenceConverter::~ReferenceConverter() {
    for (auto& rule : impl_->rules) pcre2_code_free(rule.code);
    pcre2_match_data_free(impl_->matchData);
}

// An index past the last rule throws std::out_of_range.
bool ReferenceConverter::Compiled(std::size_t index) const {
    return impl_->rules.at(index).code != nullptr;
}

std::string ReferenceConverter::Apply(std::string_view text) const {
    std::string& current = impl_->current;
    current.assign(text);
    std::vector<PCRE2_UCHAR>& buffer = impl_->buffer;
    // Only a first guess, 124 bytes for a text of 30; the buffer is kept between calls and never
    // shrinks.
    if (buffer.size() < current.size() * 2 + 64) buffer.resize(current.size() * 2 + 64);
    for (const auto& rule : impl_->rules) {
        if (rule.code == nullptr || impl_->matchData == nullptr) {
            ++failures_;
            continue;
        }
        // OVERFLOW_LENGTH makes a call that runs out of room report the size it needs, and
        // UNSET_EMPTY lets a group that took no part in the match insert nothing instead of
        // failing.
        const std::uint32_t options =
            PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH | PCRE2_SUBSTITUTE_UNSET_EMPTY;
        for (;;) {
            // PCRE2 overwrites length with the result's size, so each try must set it to the
            // capacity again.
            PCRE2_SIZE length = buffer.size();
            const int rc = pcre2_substitute(
                rule.code, reinterpret_cast<PCRE2_SPTR>(current.data()), current.size(), 0, options, impl_->matchData,
                nullptr, reinterpret_cast<PCRE2_SPTR>(rule.to.data()), rule.to.size(), buffer.data(), &length);
            if (rc == PCRE2_ERROR_NOMEMORY) {
                buffer.resize(length + 1);
                continue;
            }
            if (rc < 0) {
                // PCRE2 checks the subject's UTF-8 itself here, so an ill-formed text ends up in
                // this branch for each compiled rule and comes back unchanged.
                ++failures_;
            } else if (rc > 0) {
                current.assign(reinterpret_cast<const char*>(buffer.data()), length);
            }
            break;
        }
    }
    return current;
}

// Compiles the whole list for a single text; for many texts, keep one ReferenceConverter.
std::string ReferenceConvert(std::span<const Rule> rules, std::string_view text) {
    return ReferenceConverter(rules).Apply(text);
}

namespace {

// The bytes after a lead that make a well-formed sequence, as the Unicode standard tabulates them:
// the sequence's length (0: not a lead byte) and the range of its second byte; later ones are
// 80..BF.
struct SequenceForm {
    std::size_t length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
};

// E0 and ED are tested before the general three-byte case, and F0 before the four-byte one,
// because their second byte is narrower: E0 and F0 exclude overlong forms, ED surrogates, F4
// values past U+10FFFF.
SequenceForm FormOf(unsigned char lead) {
    if (lead < 0x80) return {1};
    if (lead < 0xC2) return {};
    if (lead < 0xE0) return {2};
    if (lead == 0xE0) return {3, 0xA0, 0xBF};
    if (lead == 0xED) return {3, 0x80, 0x9F};
    if (lead < 0xF0) return {3};
    if (lead == 0xF0) return {4, 0x90, 0xBF};
    if (lead < 0xF4) return {4};
    if (lead == 0xF4) return {4, 0x80, 0x8F};
    return {};
}

// Bytes at `at` of one well-formed sequence (`whole` set) or of the maximal ill-formed subpart.
std::size_t SequenceAt(std::string_view text, std::size_t at, bool& whole) {
    // `at` must lie inside the text. The result is at least 1, which keeps the callers' loops
    // moving. E1 80 before a letter gives 2 with `whole` false; ED A0 80 gives 1, as A0 is above
    // 9F, and the two bytes left then count as one each.
    const SequenceForm form = FormOf(static_cast<unsigned char>(text[at]));
    whole = false;
    if (form.length == 0) return 1;
    std::size_t k = 1;
    for (; k < form.length && at + k < text.size(); ++k) {
        const auto c = static_cast<unsigned char>(text[at + k]);
        const unsigned char low = k == 1 ? form.secondLow : 0x80;
        const unsigned char high = k == 1 ? form.secondHigh : 0xBF;
        if (c < low || c > high) break;
    }
    whole = k == form.length;
    return k;
}

}  // namespace

// Each ill-formed subpart becomes one U+FFFD whatever its length, so a lone FF grows from one byte
// to three while a cut-off F0 9F 98 keeps its size.
std::string RepairUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) {
        bool whole = false;
        const std::size_t length = SequenceAt(text, i, whole);
        if (whole) {
            out.append(text, i, length);
        } else {
            out += "\xEF\xBF\xBD";
        }
        i += length;
    }
    return out;
}

// Stops at the first ill-formed subpart; an empty text is well formed.
bool IsWellFormedUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        bool whole = false;
        i += SequenceAt(text, i, whole);
        if (!whole) return false;
    }
    return true;
}

}  // namespace text::testing
