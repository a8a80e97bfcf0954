#include "text/testing/reference_converter.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Must stand before the include: it makes the generic pcre2_ names stand for the 8-bit functions,
// which UTF-8 needs.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "text/internal/utf8.h"

namespace text::testing {
namespace {

// Reads exactly four hex digits. On false, cp may hold the digits read so far and must not be
// used.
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
                out += static_cast<char>(0xE0 | (cp >> 12));
                out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (cp & 0x3F));
            }
            // The loop adds one more, which passes the six characters of the escape.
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
            // Other escapes are copied as a pair. In an escaped backslash followed by u1031, the
            // second backslash would otherwise be taken for the start of a code point.
            out += s[i];
            out += s[++i];
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

// Keeps the PCRE2 types out of the header. The raw handles are owned here but freed by
// ReferenceConverter's destructor.
struct ReferenceConverter::Impl {
    struct Compiled {
        pcre2_code* code = nullptr;
        std::string to;
    };
    std::vector<Compiled> rules;
    // Made once: pcre2_substitute without a match data block allocates one, with its backtracking
    // frames, for every call, 79 a text; under a sanitizer that was most of a fuzz input's time.
    pcre2_match_data* matchData = nullptr;
    std::vector<PCRE2_UCHAR> buffer;
    std::string current;
};

ReferenceConverter::ReferenceConverter(std::span<const Rule> rules) : impl_(std::make_unique<Impl>()) {
    // One pair for the whole match, plus one for each capture group of the rule that has the most:
    // three groups need four pairs.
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
            pairs = std::max(pairs, captures + 1);
        }
        // Rules that failed to compile are stored too, so an index into the caller's list stays
        // valid for Compiled.
        impl_->rules.push_back(std::move(compiled));
    }
    impl_->matchData = pcre2_match_data_create(pairs, nullptr);
}

ReferenceConverter::~ReferenceConverter() {
    for (auto& rule : impl_->rules) pcre2_code_free(rule.code);
    pcre2_match_data_free(impl_->matchData);
}

bool ReferenceConverter::Compiled(std::size_t index) const {
    return impl_->rules.at(index).code != nullptr;
}

std::string ReferenceConverter::Apply(std::string_view text) const {
    std::string& current = impl_->current;
    current.assign(text);
    std::vector<PCRE2_UCHAR>& buffer = impl_->buffer;
    // A first guess at twice the text plus 64 bytes, so 100 bytes get 264. The buffer is never
    // shrunk, which spares later calls the allocation.
    if (buffer.size() < current.size() * 2 + 64) buffer.resize(current.size() * 2 + 64);
    for (const auto& rule : impl_->rules) {
        if (rule.code == nullptr || impl_->matchData == nullptr) {
            // Counted on every call, so one bad rule adds one failure for each text.
            ++failures_;
            continue;
        }
        // Replace every match, report the needed size when the buffer is too small, and treat a
        // group that took no part in the match as empty instead of as an error.
        const std::uint32_t options =
            PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH | PCRE2_SUBSTITUTE_UNSET_EMPTY;
        for (;;) {
            // Set anew in each round, because the call overwrites it with the length written or
            // needed.
            PCRE2_SIZE length = buffer.size();
            const int rc = pcre2_substitute(
                rule.code, reinterpret_cast<PCRE2_SPTR>(current.data()), current.size(), 0, options, impl_->matchData,
                nullptr, reinterpret_cast<PCRE2_SPTR>(rule.to.data()), rule.to.size(), buffer.data(), &length);
            if (rc == PCRE2_ERROR_NOMEMORY) {
                // length now holds the size the result needs. current has not been touched, so the
                // same rule can simply run again.
                buffer.resize(length + 1);
                continue;
            }
            // rc is the number of replacements. At zero the text is already right and the copy is
            // saved.
            if (rc < 0) {
                ++failures_;
            } else if (rc > 0) {
                current.assign(reinterpret_cast<const char*>(buffer.data()), length);
            }
            break;
        }
    }
    return current;
}

// Compiles the whole list on each call; for many texts, keep one ReferenceConverter instead.
std::string ReferenceConvert(std::span<const Rule> rules, std::string_view text) {
    return ReferenceConverter(rules).Apply(text);
}

std::string RepairUtf8(std::string_view text) {
    return internal::Sanitise(text);
}
bool IsWellFormedUtf8(std::string_view text) {
    return internal::ScanText(text).valid;
}

}  // namespace text::testing
